// The records behind the header list: one ArticleSummary per article file
// of the shown group, and the rows made over them. A row keeps only where
// its record is; the controller asks the model (RecordOf) for the record of
// a row and never reads text back from the list.
#pragma once

#include <climits>
#include <ctime>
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

  // Takes the group's records; `now` decides how dates are shown. Rows
  // made before stand for nothing any more: empty the list first.
  void Reset(std::vector<ArticleSummary> articles, time_t now);
  // One row per record in the order chosen; the caller owns them.
  std::vector<CLVListItem*> MakeRows();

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

  int32 Count() const { return int32(articles_.size()); }
  const ArticleSummary& At(int32 record) const { return articles_[size_t(record)]; }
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
  std::vector<CLVListItem*> RowsOf(const std::vector<ThreadOrder::Row>& places);
  bool Hidden(size_t record) const { return !showKilled_ && IsKilled(articles_[record]); }

  std::vector<ArticleSummary> articles_;
  time_t now_ = 0;
  Order order_;
  std::string filter_;  // folded
  bool bySubject_ = true;
  // Each record's subject and author, folded, made when first filtered.
  mutable std::vector<std::string> folded_;
  // The records shown as threads (killed ones left out unless shown),
  // made when first shown so.
  mutable std::vector<ThreadOrder::Row> arranged_;
  std::vector<BinarySet> binaries_;
  // For each record, the binary it is a part of; -1 for none.
  std::vector<int32> binaryOf_;
  mutable bool arrangedValid_ = false;
  int32 killLevel_ = INT32_MIN;
  int32 watchLevel_ = INT32_MAX;
  bool showKilled_ = false;
};
