#include "reader/HeaderModel.h"

#include <strings.h>

#include <algorithm>

#include "attachments/GroupBinary.h"

#include "reader/HeaderRow.h"
#include "reader/ReaderLayout.h"
#include "store/SearchFold.h"

void HeaderModel::Reset(std::vector<ArticleSummary> articles, time_t now) {
  articles_ = std::move(articles);
  now_ = now;
  folded_.clear();
  arranged_.clear();
  arrangedValid_ = false;
  GatherBinaries();
}

void HeaderModel::GatherBinaries() {
  std::vector<const ArticleRecord*> records;
  records.reserve(articles_.size());
  for (const ArticleSummary& article : articles_) records.push_back(&article);
  binaries_ = group_binary::Gather(records);
  binaryOf_.assign(articles_.size(), -1);
  for (size_t set = 0; set < binaries_.size(); ++set)
    for (const auto& [part, article] : binaries_[set].parts) binaryOf_[article] = int32(set);
}

void HeaderModel::SetLevels(int32 kill, int32 watch) {
  if (kill == killLevel_ && watch == watchLevel_) return;
  killLevel_ = kill;
  watchLevel_ = watch;
  arrangedValid_ = false;
}

void HeaderModel::SetShowKilled(bool show) {
  if (show == showKilled_) return;
  showKilled_ = show;
  arrangedValid_ = false;
}

namespace {
// The columns of the keys, as the header list shows them.
struct KeyColumn {
  int column;
  HeaderModel::SortRole role;
};
constexpr KeyColumn kKeyColumns[] = {
    {reader_layout::kStatusCell, HeaderModel::SortRole::kThread},
    {reader_layout::kLinesCell, HeaderModel::SortRole::kLines},
    {reader_layout::kSubjectCell, HeaderModel::SortRole::kSubject},
    {reader_layout::kAuthorCell, HeaderModel::SortRole::kAuthor},
    {reader_layout::kDateCell, HeaderModel::SortRole::kDate},
    {reader_layout::kScoreCell, HeaderModel::SortRole::kScore},
};

// A thread's rows: where they start in the arranged rows, and how many.
struct Thread {
  size_t first;
  size_t count;
  int64 key;
};
}  // namespace

std::vector<CLVListItem*> HeaderModel::MakeRows() {
  return RowsOf(order_.role == SortRole::kThread ? Threads() : ByKey());
}

std::vector<CLVListItem*> HeaderModel::RowsOf(const std::vector<ThreadOrder::Row>& places) {
  std::vector<CLVListItem*> rows;
  rows.reserve(places.size());
  // Below a part left out, its answers up by its depth and one.
  uint32 cutAt = 0, shift = 0;
  for (const ThreadOrder::Row& place : places) {
    if (shift > 0 && place.depth <= cutAt) shift = 0;
    uint32 depth = place.depth - std::min(shift, place.depth);
    int32 set = binaryOf_[place.article];
    if (set < 0) {
      rows.push_back(new HeaderRow(depth, place.hasAnswers, &articles_[place.article], this));
    } else if (binaries_[size_t(set)].Lead() == place.article) {
      rows.push_back(new BinaryRow(depth, place.hasAnswers, &articles_[place.article], this, &binaries_[size_t(set)]));
    } else if (shift == 0) {
      cutAt = place.depth;
      shift = place.depth + 1;
    }
  }
  return rows;
}

std::vector<ThreadOrder::Row> HeaderModel::Threads() const {
  // Threading is done once per group, not at every keystroke. A hidden
  // article is left out as if it was not there: its answers go where
  // they would without it.
  if (!arrangedValid_) {
    std::vector<size_t> shown;
    std::vector<ThreadOrder::Article> keys;
    keys.reserve(articles_.size());
    for (size_t i = 0; i < articles_.size(); ++i) {
      if (Hidden(i)) continue;
      const ArticleSummary& article = articles_[i];
      shown.push_back(i);
      keys.push_back({article.messageId, article.references, article.sortTime, article.fileName, article.subject});
    }
    arranged_ = ThreadOrder::Arrange(keys, bySubject_);
    for (ThreadOrder::Row& row : arranged_) row.article = shown[row.article];
    arrangedValid_ = true;
  }
  const std::vector<ThreadOrder::Row>& arranged = arranged_;
  // Arranged, threads come by their first article; by their newest, each
  // moves to where its latest answer puts it.
  std::vector<Thread> threads;
  std::vector<bool> shown;
  for (size_t i = 0; i < arranged.size(); ++i) {
    int64 time = articles_[arranged[i].article].sortTime;
    bool matches = Matches(arranged[i].article);
    if (arranged[i].depth == 0) {
      threads.push_back({i, 1, time});
      shown.push_back(matches);
      continue;
    }
    Thread& thread = threads.back();
    ++thread.count;
    thread.key = order_.threadsByNewest ? std::max(thread.key, time) : std::min(thread.key, time);
    if (matches) shown.back() = true;
  }
  // A thread stays whole when one of its articles matches.
  size_t kept = 0;
  for (size_t t = 0; t < threads.size(); ++t)
    if (shown[t]) threads[kept++] = threads[t];
  threads.resize(kept);
  std::stable_sort(threads.begin(), threads.end(), [](const Thread& a, const Thread& b) { return a.key < b.key; });
  if (order_.descending) std::reverse(threads.begin(), threads.end());
  std::vector<ThreadOrder::Row> rows;
  rows.reserve(arranged.size());
  for (const Thread& thread : threads)
    rows.insert(rows.end(), arranged.begin() + long(thread.first), arranged.begin() + long(thread.first + thread.count));
  return rows;
}

std::vector<ThreadOrder::Row> HeaderModel::ByKey() const {
  std::vector<size_t> order;
  order.reserve(articles_.size());
  for (size_t i = 0; i < articles_.size(); ++i)
    if (!Hidden(i) && Matches(i)) order.push_back(i);
  // Equal keys keep the order of time, then of file name, either way round.
  auto before = [this](size_t a, size_t b) {
    const ArticleSummary& x = articles_[a];
    const ArticleSummary& y = articles_[b];
    if (int key = Compare(x, y, order_.role)) return key < 0;
    if (int time = Compare(x, y, SortRole::kDate)) return time < 0;
    return x.fileName < y.fileName;
  };
  std::sort(order.begin(), order.end(), before);
  if (order_.descending) std::reverse(order.begin(), order.end());
  std::vector<ThreadOrder::Row> rows;
  rows.reserve(order.size());
  for (size_t article : order) rows.push_back({article, 0, false});
  return rows;
}

bool HeaderModel::ClickColumn(int column) {
  for (const KeyColumn& key : kKeyColumns) {
    if (key.column != column) continue;
    if (order_.role == key.role)
      order_.descending = !order_.descending;
    else
      order_ = {key.role, false, order_.threadsByNewest};
    return true;
  }
  return false;
}

void HeaderModel::SetFilter(const std::string& text) { filter_ = SearchFold(text); }

void HeaderModel::SetThreadsBySubject(bool bySubject) {
  if (bySubject == bySubject_) return;
  bySubject_ = bySubject;
  arranged_.clear();
  arrangedValid_ = false;
}

// A file posted in parts matches when one of its parts does.
bool HeaderModel::Matches(size_t record) const {
  if (filter_.empty()) return true;
  if (binaryOf_[record] < 0) return MatchesOne(record);
  for (const auto& [part, article] : binaries_[size_t(binaryOf_[record])].parts)
    if (MatchesOne(article)) return true;
  return false;
}

bool HeaderModel::MatchesOne(size_t record) const {
  if (folded_.size() != articles_.size()) {
    folded_.clear();
    folded_.reserve(articles_.size());
    // One text, so one search: a tab is typed into neither field.
    for (const ArticleSummary& article : articles_) folded_.push_back(SearchFold(article.subject + '\t' + article.author));
  }
  return folded_[record].find(filter_) != std::string::npos;
}

int HeaderModel::SortColumn() const {
  for (const KeyColumn& key : kKeyColumns)
    if (key.role == order_.role) return key.column;
  return -1;
}

GroupCounts HeaderModel::Counts() const {
  GroupCounts counts;
  for (const ArticleSummary& article : articles_) {
    ++counts.all;
    if (article.state != ArticleSummary::State::kUnread) continue;
    ++counts.unread;
    if (IsWatched(article)) ++counts.watched;
  }
  return counts;
}

ArticleSummary* HeaderModel::RecordOf(CLVListItem* row) {
  auto* header = dynamic_cast<HeaderRow*>(row);
  return header ? &header->Record() : nullptr;
}

const BinarySet* HeaderModel::BinaryOf(CLVListItem* row) {
  auto* binary = dynamic_cast<BinaryRow*>(row);
  return binary ? &binary->Binary() : nullptr;
}

int HeaderModel::Compare(const ArticleSummary& a, const ArticleSummary& b, SortRole role) {
  auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (role) {
    case SortRole::kThread:
    case SortRole::kDate: return order(a.sortTime, b.sortTime);
    case SortRole::kSubject: return strcasecmp(a.subject.c_str(), b.subject.c_str());
    case SortRole::kAuthor: return strcasecmp(a.author.c_str(), b.author.c_str());
    case SortRole::kLines: return order(a.lines, b.lines);
    case SortRole::kScore: return order(a.score, b.score);
  }
  return 0;
}
