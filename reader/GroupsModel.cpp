// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/GroupsModel.h"

#include <algorithm>
#include <optional>

#include "kit/storage/Directory.h"
#include "reader/GroupRow.h"
#include "store/GroupFolder.h"
#include "store/GroupIndex.h"
#include "store/NewsDirs.h"

namespace {
// Holds the records the rows point at, and decides when a group needs counting again. Reset()
// builds the records, MakeRows() hands out their addresses, and both forms of CountFetched() end
// in Recount(), which changes a record in place so that its row stays valid. The last article
// stored in a record marks how far it has been counted.
int32 LastOf(const BDirectory& news, const std::string& group) { return GroupFolder(news, group).LastArticle(); }
}  // namespace

void GroupsModel::Reset(const BDirectory& news, const std::vector<SubscribedGroup>& groups) {
  records_.clear();
  std::string previous;
  for (const SubscribedGroup& group : groups) {
    // A server's record goes in when the name differs from the group before, so the groups have to
    // come with those of one server together; a server met again later would get a second heading.
    if (group.server != previous) records_.push_back({group.server, "", {}});
    previous = group.server;
    records_.push_back({group.server, group.group, GroupCounts::Of(news, group.group, watchLevel_), LastOf(news, group.group)});
  }
}

std::vector<CLVListItem*> GroupsModel::MakeRows() {
  std::vector<CLVListItem*> rows;
  rows.reserve(records_.size());
  for (GroupRecord& record : records_) rows.push_back(new GroupRow(&record));
  return rows;
}

GroupRecord* GroupsModel::RecordOf(CLVListItem* row) {
  auto* group = dynamic_cast<GroupRow*>(row);
  return group ? &group->Record() : nullptr;
}

const GroupRecord* GroupsModel::NextWithUnread(const GroupRecord* after) const {
  size_t start = 0;
  for (size_t i = 0; after && i < records_.size(); ++i)
    if (&records_[i] == after) start = i + 1;
  for (size_t step = 0; step < records_.size(); ++step) {
    // With five records and `after` at position 3, start is 4 and the walk goes 4, 0, 1, 2, 3.
    // When `after` is the last record the remainder brings start back to 0.
    const GroupRecord& record = records_[(start + step) % records_.size()];
    if (&record != after && !record.IsServer() && record.counts.unread > 0) return &record;
  }
  return nullptr;
}

GroupRecord* GroupsModel::Find(const std::string& group) {
  // Servers' records have an empty group, so an empty name would find the first server.
  if (group.empty()) return nullptr;
  for (GroupRecord& record : records_)
    if (record.group == group) return &record;
  return nullptr;
}

std::vector<GroupRecord*> GroupsModel::CountFetched(const BDirectory& news, std::vector<Arrival>* arrivals,
                                                    int32 watchLevel) {
  std::vector<GroupRecord*> changed;
  for (GroupRecord& record : records_)
    if (!record.IsServer() && Recount(news, &record, arrivals, watchLevel, nullptr)) changed.push_back(&record);
  return changed;
}

GroupRecord* GroupsModel::CountFetched(const BDirectory& news, const std::string& group, std::vector<Arrival>* arrivals,
                                       int32 watchLevel, const GroupIndex* index) {
  GroupRecord* record = Find(group);
  return record && Recount(news, record, arrivals, watchLevel, index) ? record : nullptr;
}

bool GroupsModel::Recount(const BDirectory& news, GroupRecord* record, std::vector<Arrival>* arrivals,
                          int32 watchLevel, const GroupIndex* index) {
  int32 last = LastOf(news, record->group);
  // An index handed in is counted even when the last article has not moved, as read states may
  // have.
  if (last == record->lastArticle && !index) return false;
  std::optional<GroupIndex> own;
  if (!index) {
    own.emplace(alldirs ? alldirs->Index() : BDirectory(), news, record->group);
    if (own->Update() == B_OK) index = &*own;
  }
  // Without a usable index the counts fall to zero, as in Reset(). They use the model's own watch
  // level; the argument goes to ArrivalsIn().
  record->counts = index ? GroupCounts::Of(*index, watchLevel_) : GroupCounts();
  if (arrivals && index) {
    std::vector<Arrival> came = ArrivalsIn(*index, record->lastArticle, watchLevel);
    // Stored before the last article was moved on: not told twice.
    for (const Arrival& arrival : came) last = std::max(last, arrival.number);
    arrivals->insert(arrivals->end(), came.begin(), came.end());
  }
  // Moved on only now, because ArrivalsIn() above needs the old value.
  record->lastArticle = last;
  return true;
}
