#include "reader/GroupCounts.h"

#include <cstring>

#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "kit/storage/Node.h"
#include "store/NewsFile.h"

namespace {
bool IsUnread(const BDirectory& folder, const char* name) {
  BNode node(&folder, name);
  char state[NewsFile::kStateSize] = {};
  ssize_t got = node.ReadAttr(NewsFile::kAttrState, B_STRING_TYPE, 0, state, sizeof state - 1);
  return got > 0 && std::strcmp(state, NewsFile::kStateUnread) == 0;
}
}  // namespace

GroupCounts GroupCounts::Of(const BDirectory& folder) {
  GroupCounts counts;
  BDirectory listing(folder);
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  listing.Rewind();
  while (listing.GetNextEntry(&entry, false) == B_OK) {
    if (!entry.IsFile() || entry.GetName(name) != B_OK) continue;
    ++counts.all;
    if (IsUnread(folder, name)) ++counts.unread;
  }
  return counts;
}
