#include "reader/GroupCounts.h"

#include "kit/storage/Directory.h"
#include "store/GroupIndex.h"
#include "store/NewsDirs.h"

GroupCounts GroupCounts::Of(const BDirectory& news, const std::string& group) {
  GroupIndex index(alldirs ? alldirs->Index() : BDirectory(), news, group);
  if (index.Update() != B_OK) return GroupCounts();
  return Of(index);
}

GroupCounts GroupCounts::Of(const GroupIndex& index) {
  GroupCounts counts;
  // A file that can not be read is an article still, only not an unread one.
  counts.all = index.Count() + index.Unreadable();
  counts.unread = index.Unread();
  return counts;
}
