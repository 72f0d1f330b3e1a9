// The records behind the header list: one ArticleSummary per article file
// of the shown group, and the rows made over them. A row keeps only where
// its record is; the controller asks the model (RecordOf) for the record of
// a row and never reads text back from the list.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "reader/ArticleSummary.h"
#include "reader/GroupCounts.h"

class CLVListItem;

class HeaderModel {
 public:
  // What a row can be ordered by.
  enum class SortRole { kThread, kDate, kSubject, kAuthor, kLines };

  // Takes the group's records; `now` decides how dates are shown. Rows
  // made before stand for nothing any more: empty the list first.
  void Reset(std::vector<ArticleSummary> articles, time_t now);
  // One row per record, as threads (answers below what they answer, by
  // date); the caller owns them.
  std::vector<CLVListItem*> MakeRows();

  int32 Count() const { return int32(articles_.size()); }
  const ArticleSummary& At(int32 record) const { return articles_[size_t(record)]; }
  time_t Now() const { return now_; }
  GroupCounts Counts() const;

  // The record a row of this model stands for; null for any other row.
  static ArticleSummary* RecordOf(CLVListItem* row);

  // The key of a sort role, compared by Compare: < 0, 0 or > 0.
  static int Compare(const ArticleSummary& a, const ArticleSummary& b, SortRole role);

 private:
  std::vector<ArticleSummary> articles_;
  time_t now_ = 0;
};
