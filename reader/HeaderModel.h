// SPDX-License-Identifier: GPL-3.0-or-later
// The records behind the header list: one ArticleSummary per article file
// of the shown group, and the rows made over them. A row keeps only where
// its record is; the controller asks the model (RecordOf) for the record of
// a row and never reads text back from the list. The records' texts stay
// in the group's index, which the model keeps: after a fetch it follows
// the folder through it, and a record that did not change stays where it
// is, so its row can stay too.
#pragma once

#include <climits>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "attachments/BinarySet.h"
#include "reader/ArticleSummary.h"
#include "reader/GroupCounts.h"
#include "reader/ThreadOrder.h"

class CLVListItem;

class HeaderModel {
 public:
  // What a row can be ordered by.
  enum class SortRole { kThread, kDate, kSubject, kAuthor, kLines, kScore };

  // How the rows are made: as threads (ordered by their first or their
  // newest article), or one row per article by a key; either way round.
  struct Order {
    SortRole role = SortRole::kThread;
    bool descending = false;
    bool threadsByNewest = false;
  };

  // Takes the group's index, brought up to date, and its records; `now`
  // decides how dates are shown. Rows made before stand for nothing any
  // more: empty the list first.
  void Reset(std::unique_ptr<GroupIndex> index, time_t now);
  // The same over records of the caller's own, which the model keeps.
  void Reset(std::vector<ArticleRecord> records, time_t now);
  // The index's group; "" when the records are no group's.
  std::string Group() const;
  // The group's index, as the last Reset or Update left it; null for
  // records of the caller's.
  const GroupIndex* Index() const { return index_.get(); }

  // What Update found.
  struct Changes {
    int32 added = 0;
    int32 changed = 0;
    int32 removed = 0;
    bool Any() const { return added + changed + removed > 0; }
  };
  // Brings the records up to date with the group's folder through the
  // index: only files that changed are read. B_OK, or why the folder can
  // not be read (the records stay as they were).
  status_t Update(time_t now, Changes* changes);
  // Plain files that could not be read and entries that are no plain file,
  // as the index's last look at the folder found them.
  int32 Unreadable() const;

  // One row per record in the order chosen; the caller owns them. A row of
  // `reuse` whose record is shown again is taken, at its new place, in
  // place of a new one; the caller deletes the rest.
  std::vector<CLVListItem*> MakeRows(const std::vector<CLVListItem*>& reuse = {});

  const Order& CurrentOrder() const { return order_; }
  void SetOrder(const Order& order) { order_ = order; }
  // A click on a column's label: that column's key, or the other way
  // round when it is the key already. False for a column with no key.
  bool ClickColumn(int column);
  // The column that shows the present key.
  int SortColumn() const;

  // Rows made from now on are only those whose subject or author holds
  // the text (case and accents aside), with the rest of their thread when
  // shown as threads; "" shows every record.
  void SetFilter(const std::string& text);
  const std::string& Filter() const { return filter_; }

  // Whether an article without references goes under the article whose
  // subject its "Re: " subject answers (ThreadOrder); on unless turned off.
  void SetThreadsBySubject(bool bySubject);
  bool ThreadsBySubject() const { return bySubject_; }
  // What the scores mean: at or below `kill` an article is killed (hidden
  // unless killed ones are shown), at or above `watch` it is watched.
  void SetLevels(int32 kill, int32 watch);
  void SetShowKilled(bool show);
  bool ShowsKilled() const { return showKilled_; }
  bool IsKilled(const ArticleSummary& article) const { return article.score <= killLevel_; }
  bool IsWatched(const ArticleSummary& article) const { return article.score >= watchLevel_; }
  bool HasLevels(int32 kill, int32 watch) const { return kill == killLevel_ && watch == watchLevel_; }
  int32 WatchLevel() const { return watchLevel_; }

  int32 Count() const { return int32(records_.size()); }
  const ArticleSummary& At(int32 record) const { return *records_[size_t(record)]; }
  time_t Now() const { return now_; }
  GroupCounts Counts() const;

  // The record a row of this model stands for; null for any other row.
  // The row of a file posted in parts stands for the article of its
  // first part present.
  static ArticleSummary* RecordOf(CLVListItem* row);
  // The file posted in parts that a row stands for; null for any other.
  static const BinarySet* BinaryOf(CLVListItem* row);
  // The files posted in parts among the records: each is one row.
  const std::vector<BinarySet>& Binaries() const { return binaries_; }

  // The key of a sort role, compared by Compare: < 0, 0 or > 0.
  static int Compare(const ArticleSummary& a, const ArticleSummary& b, SortRole role);

 private:
  std::vector<ThreadOrder::Row> Threads() const;
  std::vector<ThreadOrder::Row> ByKey() const;
  bool Matches(size_t record) const;
  bool MatchesOne(size_t record) const;
  void GatherBinaries();
  // The rows without the parts of files posted in parts but the first,
  // which stands for its file; answers to a part left out move up.
  std::vector<CLVListItem*> RowsOf(const std::vector<ThreadOrder::Row>& places, const std::vector<CLVListItem*>& reuse);
  bool Hidden(size_t record) const { return !showKilled_ && IsKilled(*records_[record]); }

  void TakeRecords();
  void Forget();

  // Where the texts are: the group's index, or records of the caller's.
  std::unique_ptr<GroupIndex> index_;
  std::vector<ArticleRecord> owned_;
  // Every summary made since the last Reset, at a place that does not
  // move; records_ are the present ones, in folder order.
  std::deque<ArticleSummary> summaries_;
  std::vector<ArticleSummary*> records_;
  time_t now_ = 0;
  Order order_;
  std::string filter_;  // folded
  bool bySubject_ = true;
  // Each record's subject and author, folded, made when first filtered.
  mutable std::vector<std::string> folded_;
  // The records shown as threads (killed ones left out unless shown),
  // made when first shown so.
  mutable std::vector<ThreadOrder::Row> arranged_;
  mutable bool arrangedValid_ = false;
  std::vector<BinarySet> binaries_;
  // For each record, the binary it is a part of; -1 for none.
  std::vector<int32> binaryOf_;
  int32 killLevel_ = INT32_MIN;
  int32 watchLevel_ = INT32_MAX;
  bool showKilled_ = false;
};
