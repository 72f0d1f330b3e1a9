// SPDX-License-Identifier: GPL-3.0-or-later
// The records behind the groups pane: each server, then its subscribed
// groups with their counts. The pane's rows keep only where their record
// is; counts change in the record and the row shows them when redrawn.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "reader/GroupCounts.h"
#include "reader/NewArrivals.h"
#include "reader/SubscribedGroups.h"

class BDirectory;
class CLVListItem;

struct GroupRecord {
  std::string server;
  std::string group;  // empty on a server's row
  GroupCounts counts;
  // The folder's last fetched article when it was counted.
  int32 lastArticle = -1;

  bool IsServer() const { return group.empty(); }
};

class GroupsModel {
 public:
  // Takes the subscribed groups, counting each group's folder once.
  // Rows made before stand for nothing any more: empty the pane first.
  void Reset(const BDirectory& news, const std::vector<SubscribedGroup>& groups);
  // Every server's row followed by its groups' rows; the caller owns them.
  std::vector<CLVListItem*> MakeRows();

  // The record a row of this model stands for; null for any other row.
  static GroupRecord* RecordOf(CLVListItem* row);
  // The group's record; null when no row shows that group.
  GroupRecord* Find(const std::string& group);
  const std::deque<GroupRecord>& Records() const { return records_; }
  // The first group after `after` (a record of this model, or null for
  // the start) that has unread articles, going round to the first group
  // again; never `after` itself. Null when no other group has any.
  const GroupRecord* NextWithUnread(const GroupRecord* after) const;
  // Counts again the groups whose folder got articles since they were
  // counted (a fetch moved its last article); the others stay as they
  // are. Returns the records it changed; what came to them is added to
  // `arrivals` when given (`watchLevel`: the score of a watched article).
  std::vector<GroupRecord*> CountFetched(const BDirectory& news, std::vector<Arrival>* arrivals = nullptr,
                                         int32 watchLevel = 0);
  // The same for one group, the record of which it returns when it changed
  // (null otherwise). With `index`, the group's index just brought up to
  // date by whoever shows the group, nothing else is looked at but where
  // its fetches have got to.
  GroupRecord* CountFetched(const BDirectory& news, const std::string& group, std::vector<Arrival>* arrivals,
                            int32 watchLevel, const GroupIndex* index = nullptr);
  // The score from which an unread article counts as watched; counts
  // made from now on use it.
  void SetWatchLevel(int32 level) { watchLevel_ = level; }

 private:
  bool Recount(const BDirectory& news, GroupRecord* record, std::vector<Arrival>* arrivals, int32 watchLevel,
               const GroupIndex* index);

  // A deque: rows point into it.
  std::deque<GroupRecord> records_;
  int32 watchLevel_ = ScoreRules::kDefaultWatchLevel;
};
