// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/GroupCounts.h"

#include "kit/storage/Directory.h"
#include "store/GroupIndex.h"
#include "store/NewsDirs.h"

GroupCounts GroupCounts::Of(const BDirectory& news, const std::string& group, int32 watchLevel) {
  GroupIndex index(alldirs ? alldirs->Index() : BDirectory(), news, group);
  if (index.Update() != B_OK) return GroupCounts();
  return Of(index, watchLevel);
}

GroupCounts GroupCounts::Of(const GroupIndex& index, int32 watchLevel) {
  GroupCounts counts;
  // A file that can not be read is an article still, only not an unread one.
  counts.all = index.Count() + index.Unreadable();
  counts.unread = index.Unread();
  counts.watched = index.UnreadWatched(watchLevel);
  return counts;
}
