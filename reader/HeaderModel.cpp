#include "reader/HeaderModel.h"

#include <strings.h>

#include "reader/HeaderRow.h"
#include "reader/ThreadOrder.h"

void HeaderModel::Reset(std::vector<ArticleSummary> articles, time_t now) {
  articles_ = std::move(articles);
  now_ = now;
}

std::vector<CLVListItem*> HeaderModel::MakeRows() {
  std::vector<ThreadOrder::Article> keys;
  keys.reserve(articles_.size());
  for (const ArticleSummary& article : articles_)
    keys.push_back({article.messageId, article.parentKey, article.sortTime, article.fileName});
  std::vector<CLVListItem*> rows;
  rows.reserve(articles_.size());
  for (const ThreadOrder::Row& place : ThreadOrder::Arrange(keys))
    rows.push_back(new HeaderRow(place.depth, place.hasAnswers, &articles_[place.article], this));
  return rows;
}

GroupCounts HeaderModel::Counts() const {
  GroupCounts counts;
  for (const ArticleSummary& article : articles_) {
    ++counts.all;
    if (article.state == ArticleSummary::State::kUnread) ++counts.unread;
  }
  return counts;
}

ArticleSummary* HeaderModel::RecordOf(CLVListItem* row) {
  auto* header = dynamic_cast<HeaderRow*>(row);
  return header ? &header->Record() : nullptr;
}

int HeaderModel::Compare(const ArticleSummary& a, const ArticleSummary& b, SortRole role) {
  auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (role) {
    case SortRole::kThread:
    case SortRole::kDate: return order(a.sortTime, b.sortTime);
    case SortRole::kSubject: return strcasecmp(a.subject.c_str(), b.subject.c_str());
    case SortRole::kAuthor: return strcasecmp(a.author.c_str(), b.author.c_str());
    case SortRole::kLines: return order(a.lines, b.lines);
  }
  return 0;
}
