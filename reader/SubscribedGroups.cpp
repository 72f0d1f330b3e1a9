// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/SubscribedGroups.h"

#include <algorithm>
#include <cstring>

#include "core/PLException.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "kit/support/Translation.h"
#include "store/GroupFolder.h"

namespace {
int CompareText(const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()); }

// The server of a group folder; empty for a folder that is no group.
std::string ServerOf(const BDirectory& news, const char* name) {
  BNode node(&news, name);
  if (node.InitCheck() != B_OK)
    throw PLNodeError(translation::Said("Reader", PARCH_TRANSLATE_NOOP("Reader", "Could not get BNode for group")));
  return GroupFolder(news, name).Server();
}
}  // namespace

int CompareByServer_Group(const SubscribedGroup* a, const SubscribedGroup* b) {
  static const SubscribedGroup kNone;
  const SubscribedGroup& left = a ? *a : kNone;
  const SubscribedGroup& right = b ? *b : kNone;
  if (int order = CompareText(left.server, right.server); order != 0) return order;
  return CompareText(left.group, right.group);
}

std::vector<SubscribedGroup> ReadSubscribedGroups(const BDirectory& news) {
  BDirectory listing(news);
  std::vector<SubscribedGroup> groups;
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  listing.Rewind();
  while (listing.GetNextEntry(&entry, false) == B_OK) {
    // A stray file or link in the news folder is no group and must not
    // hide the real ones.
    if (!entry.IsDirectory() || entry.GetName(name) != B_OK) continue;
    std::string server = ServerOf(news, name);
    if (!server.empty()) groups.push_back({server, name});
  }
  std::sort(groups.begin(), groups.end(), [](const SubscribedGroup& a, const SubscribedGroup& b) {
    return CompareByServer_Group(&a, &b) < 0;
  });
  return groups;
}
