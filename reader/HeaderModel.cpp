// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/HeaderModel.h"

#include <algorithm>
#include <unordered_map>

#include "attachments/GroupBinary.h"

#include "reader/HeaderRow.h"
#include "reader/ReaderLayout.h"
#include "store/SearchFold.h"

// Keeps the articles of one group as summaries and turns them into list rows, threaded or sorted
// by one key, and filtered by a typed text. Either Reset() empties the model, fills summaries_ and
// points records_ into it; Update() later brings the records in line with the index. A position in
// records_ is the article number that binaryOf_, folded_ and arranged_ work with, so these have to
// be redone when the list changes. MakeRows() gets places from Threads() or ByKey(), and RowsOf()
// makes rows that hold pointers into the model.
void HeaderModel::Reset(std::unique_ptr<GroupIndex> index, time_t now) {
  Forget();
  index_ = std::move(index);
  now_ = now;
  TakeRecords();
  GatherBinaries();
}

void HeaderModel::Reset(std::vector<ArticleRecord> records, time_t now) {
  Forget();
  owned_ = std::move(records);
  now_ = now;
  records_.reserve(owned_.size());
  // Records point into summaries_ while it still grows, so its container must not move its
  // elements when one is added.
  for (const ArticleRecord& record : owned_) records_.push_back(&summaries_.emplace_back(record));
  GatherBinaries();
}

void HeaderModel::SetLevels(int32 kill, int32 watch) {
  if (kill == killLevel_ && watch == watchLevel_) return;
  killLevel_ = kill;
  watchLevel_ = watch;
  // Threads() leaves hidden articles out before it arranges, so its stored result depends on the
  // levels. ByKey() asks Hidden() afresh and stores nothing.
  arrangedValid_ = false;
}

void HeaderModel::SetShowKilled(bool show) {
  if (show == showKilled_) return;
  showKilled_ = show;
  arrangedValid_ = false;
}

void HeaderModel::Forget() {
  // The pointers go before the summaries they point at, and those before the records or index they
  // were made from.
  records_.clear();
  summaries_.clear();
  owned_.clear();
  index_.reset();
  folded_.clear();
  arranged_.clear();
  arrangedValid_ = false;
  binaries_.clear();
  binaryOf_.clear();
}

void HeaderModel::GatherBinaries() {
  std::vector<const GroupIndex::View*> records(records_.begin(), records_.end());
  binaries_ = group_binary::Gather(records);
  // Minus one marks an article that belongs to no set. With six records and one set whose parts
  // are articles 3 and 5, binaryOf_ becomes -1, -1, -1, 0, -1, 0. This has to run after each
  // change of records_, and it replaces the sets that earlier file rows point at.
  binaryOf_.assign(records_.size(), -1);
  for (size_t set = 0; set < binaries_.size(); ++set)
    for (const auto& [part, article] : binaries_[set].parts) binaryOf_[article] = int32(set);
}

void HeaderModel::TakeRecords() {
  records_.reserve(size_t(index_->Count()));
  for (int32 i = 0; i < index_->Count(); ++i) records_.push_back(&summaries_.emplace_back(index_->At(i)));
}

std::string HeaderModel::Group() const { return index_ ? index_->Group() : ""; }

int32 HeaderModel::Unreadable() const { return index_ ? index_->Unreadable() + index_->Others() : 0; }

status_t HeaderModel::Update(time_t now, Changes* changes) {
  *changes = Changes();
  // A model filled from plain records has no index to ask, so it can not be updated.
  if (!index_) return B_NO_INIT;
  if (status_t status = index_->Update(); status != B_OK) return status;
  now_ = now;
  std::vector<ArticleSummary*> records;
  records.reserve(size_t(index_->Count()));
  std::vector<char> kept(records_.size(), 0);
  for (int32 i = 0; i < index_->Count(); ++i) {
    // The index tells where the article stood before its update. That position is looked up in
    // records_, which stays the old list until the swap below.
    int32 previous = index_->PreviousOf(i);
    if (previous == GroupIndex::kNew || size_t(previous) >= records_.size()) {
      records.push_back(&summaries_.emplace_back(index_->At(i)));
      ++changes->added;
      continue;
    }
    ArticleSummary* summary = records_[size_t(previous)];
    kept[size_t(previous)] = 1;
    if (index_->ReadAgain(i)) {
      *summary = ArticleSummary(index_->At(i));
      ++changes->changed;
    }
    records.push_back(summary);
  }
  // Old places that no article claimed are the removed ones. If five records were kept as 1, 0, 1,
  // 0, 0, three are gone, however many were added.
  changes->removed = int32(std::count(kept.begin(), kept.end(), 0));
  records_.swap(records);
  if (changes->Any()) {
    // MatchesOne() refills this list when its size differs from that of records_. One article
    // added and one removed leave the size as it was, so it has to be emptied here.
    folded_.clear();
    arrangedValid_ = false;
    GatherBinaries();
  }
  return B_OK;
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

// As strcasecmp, for texts that end where their views do: letters of
// ASCII alike in either case, every other byte as it is.
int CaseCompare(std::string_view a, std::string_view b) {
  // Bytes outside ASCII are taken as unsigned, so they sort after the letters whether or not char
  // is signed.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? int(c - 'A' + 'a') : int(static_cast<unsigned char>(c)); };
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i)
    if (int difference = lower(a[i]) - lower(b[i])) return difference;
  // When the common part is equal the shorter text comes first: "News" against "newsgroup" gives
  // -1.
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A thread's rows: where they start in the arranged rows, and how many.
struct Thread {
  size_t first;
  size_t count;
  // The time that places the thread: its earliest article's, or its latest one's when threads go
  // by newest.
  int64 key;
};
}  // namespace

std::vector<CLVListItem*> HeaderModel::MakeRows(const std::vector<CLVListItem*>& reuse) {
  return RowsOf(order_.role == SortRole::kThread ? Threads() : ByKey(), reuse);
}

std::vector<CLVListItem*> HeaderModel::RowsOf(const std::vector<ThreadOrder::Row>& places,
                                              const std::vector<CLVListItem*>& reuse) {
  // The rows of single articles to take again, by their records: sorted,
  // and looked up by halves. A file's row is made anew with its file.
  std::vector<std::pair<const ArticleSummary*, HeaderRow*>> old;
  old.reserve(reuse.size());
  for (CLVListItem* row : reuse)
    if (auto* header = dynamic_cast<HeaderRow*>(row); header && !BinaryOf(row)) old.emplace_back(&header->Record(), header);
  std::sort(old.begin(), old.end());
  auto rowFor = [&old, this](ArticleSummary* record, uint32 depth, bool hasAnswers) -> CLVListItem* {
    // The null row makes the search land on the first pair with this record, if there is one.
    auto found = std::lower_bound(old.begin(), old.end(), std::make_pair(static_cast<const ArticleSummary*>(record),
                                                                         static_cast<HeaderRow*>(nullptr)));
    if (found == old.end() || found->first != record) return new HeaderRow(depth, hasAnswers, record, this);
    // A row taken again may have moved in its thread, so its depth and answers are set anew.
    found->second->Place(depth, hasAnswers);
    return found->second;
  };
  std::vector<CLVListItem*> rows;
  rows.reserve(places.size());
  // Below a part left out, its answers up by its depth and one.
  uint32 cutAt = 0, shift = 0;
  for (const ThreadOrder::Row& place : places) {
    // Suppose a part at depth 1 is left out: cutAt is 1 and shift 2, so its answers at depth 2 are
    // shown at 0 and theirs at 1. The next row at depth 1 or less is no answer to it and ends the
    // shift.
    if (shift > 0 && place.depth <= cutAt) shift = 0;
    uint32 depth = place.depth - std::min(shift, place.depth);
    ArticleSummary* record = records_[place.article];
    int32 set = binaryOf_[place.article];
    if (set < 0) {
      rows.push_back(rowFor(record, depth, place.hasAnswers));
    } else if (binaries_[size_t(set)].Lead() == place.article) {
      rows.push_back(new BinaryRow(depth, place.hasAnswers, record, this, &binaries_[size_t(set)]));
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
    std::vector<uint32> shown;
    std::vector<ThreadOrder::Article> keys;
    keys.reserve(records_.size());
    for (size_t i = 0; i < records_.size(); ++i) {
      if (Hidden(i)) continue;
      const ArticleSummary* article = records_[i];
      shown.push_back(uint32(i));
      keys.push_back({article->messageId, article->references, article->sortTime, article->fileName, article->subject});
    }
    arranged_ = ThreadOrder::Arrange(keys, bySubject_);
    // Arrange() numbers the articles by their place in `keys`. With record 1 of four hidden,
    // `shown` is 0, 2, 3, and article 1 of the keys turns back into record 2.
    for (ThreadOrder::Row& row : arranged_) row.article = shown[row.article];
    arrangedValid_ = true;
  }
  const std::vector<ThreadOrder::Row>& arranged = arranged_;
  // Arranged, threads come by their first article; by their newest, each
  // moves to where its latest answer puts it.
  std::vector<Thread> threads;
  std::vector<bool> shown;
  for (size_t i = 0; i < arranged.size(); ++i) {
    int64 time = records_[arranged[i].article]->sortTime;
    bool matches = Matches(arranged[i].article);
    if (arranged[i].depth == 0) {
      threads.push_back({i, 1, time});
      shown.push_back(matches);
      continue;
    }
    // Relies on the arranged rows beginning with one of depth 0, which opened a thread above.
    Thread& thread = threads.back();
    ++thread.count;
    // For articles at times 10, 50 and 30 the key ends as 50 by newest and as 10 otherwise.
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
  order.reserve(records_.size());
  for (size_t i = 0; i < records_.size(); ++i)
    if (!Hidden(i) && Matches(i)) order.push_back(i);
  // Equal keys keep the order of time, then of file name, either way round.
  auto before = [this](size_t a, size_t b) {
    const ArticleSummary& x = *records_[a];
    const ArticleSummary& y = *records_[b];
    if (int key = Compare(x, y, order_.role)) return key < 0;
    if (int time = Compare(x, y, SortRole::kDate)) return time < 0;
    return x.fileName < y.fileName;
  };
  std::sort(order.begin(), order.end(), before);
  if (order_.descending) std::reverse(order.begin(), order.end());
  std::vector<ThreadOrder::Row> rows;
  rows.reserve(order.size());
  // All rows are at depth 0, so a part that RowsOf() leaves out shifts nothing: the next row ends
  // the shift at once.
  for (size_t article : order) rows.push_back({uint32(article), 0, false});
  return rows;
}

// The first click on a column sorts it ascending, the next ones turn it round. A column without a
// key changes nothing and gives false. The stored threads stay valid, since the order is applied
// after arranging.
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

// Folded in the same way as the texts it is searched in, or the two would not meet. The stored
// threads can stay, as Threads() filters them at each call.
void HeaderModel::SetFilter(const std::string& text) { filter_ = SearchFold(text); }

void HeaderModel::SetThreadsBySubject(bool bySubject) {
  if (bySubject == bySubject_) return;
  bySubject_ = bySubject;
  arrangedValid_ = false;
}

// A file posted in parts matches when one of its parts does.
bool HeaderModel::Matches(size_t record) const {
  if (filter_.empty()) return true;
  if (binaryOf_[record] < 0) return MatchesOne(record);
  // RowsOf() gives the set one row, at its lead part. A match in another part must therefore let
  // the lead through too, or the file would vanish from the list.
  for (const auto& [part, article] : binaries_[size_t(binaryOf_[record])].parts)
    if (MatchesOne(article)) return true;
  return false;
}

bool HeaderModel::MatchesOne(size_t record) const {
  // Folding waits for the first search after a change, so a list shown without a filter does not
  // pay for it.
  if (folded_.size() != records_.size()) {
    folded_.clear();
    folded_.reserve(records_.size());
    // One text, so one search: a tab is typed into neither field.
    std::string both;
    for (const ArticleSummary* article : records_) {
      both.assign(article->subject).append(1, '\t').append(article->author);
      folded_.push_back(SearchFold(both));
    }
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
  // Goes through all records, so hidden and filtered articles count too, and a file in parts
  // counts once for each part.
  for (const ArticleSummary* article : records_) {
    ++counts.all;
    if (article->state != ArticleSummary::State::kUnread) continue;
    ++counts.unread;
    if (IsWatched(*article)) ++counts.watched;
  }
  return counts;
}

ArticleSummary* HeaderModel::RecordOf(CLVListItem* row) {
  auto* header = dynamic_cast<HeaderRow*>(row);
  return header ? &header->Record() : nullptr;
}

const BinarySet* HeaderModel::BinaryOf(CLVListItem* row) {
  auto* binary = dynamic_cast<BinaryRow*>(row);
  // Points into binaries_, so it holds until the sets are gathered again.
  return binary ? &binary->Binary() : nullptr;
}

int HeaderModel::Compare(const ArticleSummary& a, const ArticleSummary& b, SortRole role) {
  // Compares instead of subtracting, so that times far apart can not overflow the int returned.
  auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (role) {
    case SortRole::kThread:
    case SortRole::kDate: return order(a.sortTime, b.sortTime);
    case SortRole::kSubject: return CaseCompare(a.subject, b.subject);
    case SortRole::kAuthor: return CaseCompare(a.author, b.author);
    case SortRole::kLines: return order(a.lines, b.lines);
    case SortRole::kScore: return order(a.score, b.score);
  }
  return 0;
}
