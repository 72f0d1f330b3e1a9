// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/GroupFetchSink.h"

#include <algorithm>

#include "kit/support/Clock.h"
#include "store/ArticleQueue.h"
#include "store/NewArticle.h"
#include "store/score/GroupScorer.h"
#include "store/score/ScoreFile.h"

GroupFetchSink::GroupFetchSink(const BDirectory& news, const BDirectory& folder, const std::string& group)
    : folder_(folder), groupFolder_(news, group), group_(group), scorer_(ScoreFile::OfSettings().ScorerFor(group)) {
  stored_ = groupFolder_.LastArticle();
  backlog_ = groupFolder_.Backlog();
  newsrcLast_ = groupFolder_.NewsrcLast();
  noted_ = stored_;
  checkpointAt_ = system_time();
}

GroupFetchSink::~GroupFetchSink() = default;

GroupFetchSink::Range GroupFetchSink::NewRange(const Numbers& numbers, int32 perFetch, Meeting* meeting) {
  if (meeting) *meeting = Meeting::kUsual;
  const int64 low = std::clamp<int64>(numbers.low, 1, INT32_MAX);
  const int64 high = std::clamp<int64>(numbers.high, 0, INT32_MAX);
  low_ = low;
  // Nothing there, nothing to go by: the number stays, the backlog too.
  if (numbers.Empty()) {
    ceiling_ = noted_;
    return {low, low - 1};
  }
  ceiling_ = high;
  const bool fromNewsrc = newsrcLast_ != GroupFolder::kNoArticle && newsrcLast_ == stored_;
  if (newsrcLast_ != GroupFolder::kNoArticle) groupFolder_.ForgetNewsrcLast();
  newsrcLast_ = GroupFolder::kNoArticle;
  if (stored_ > high) {
    if (meeting) *meeting = fromNewsrc ? Meeting::kCutToServer : Meeting::kRenumbered;
    stored_ = int32(fromNewsrc ? high : low - 1);
    Write(stored_);
  }
  int64 first = stored_ >= 0                             ? int64(stored_) + 1
                : backlog_ == GroupFolder::kWholeBacklog ? low
                                                         : high - (backlog_ - 1);
  first = std::max(first, low);
  return {first, std::min<int64>(high, first + std::max<int32>(perFetch, 1) - 1)};
}

GroupFetchSink::Range GroupFetchSink::OlderRange(int64 count, const Range& fresh) const {
  int32 lowest = groupFolder_.LowestArticle();
  int64 below = lowest != GroupFolder::kNoArticle ? lowest : fresh.first;
  return {std::max<int64>(low_, below - count), below - 1};
}

std::optional<int64> GroupFetchSink::KnownFirst() const {
  if (stored_ < 0) return std::nullopt;
  return int64(stored_) + 1;
}

void GroupFetchSink::StartWriters(unsigned writers) {
  if (writers == 0) return;
  Fold();
  writers_ = std::make_unique<ArticleQueue>(folder_, writers);
}

// What writers of an earlier batch stored counts on.
void GroupFetchSink::Fold() {
  if (!writers_) return;
  writers_->Finish(false);
  ArticleQueue::NewStored stored = writers_->New();
  newCount_ += stored.count;
  newHighest_ = std::max(newHighest_, stored.highest);
  if (std::optional<ArticleQueue::Failure> failed = writers_->Failed())
    failure_ = Failure{failed->number, failed->name, failed->status};
  writers_.reset();
}

GroupFetchSink::NewArticles GroupFetchSink::New() const {
  NewArticles articles{newCount_, newHighest_};
  if (writers_) {
    ArticleQueue::NewStored stored = writers_->New();
    articles.count += stored.count;
    articles.highest = std::max(articles.highest, stored.highest);
  }
  return articles;
}

// The new article's values are read here, on the caller's thread: storing
// may run on another, and the MIME library is not for several threads at
// once.
GroupFetchSink::Added GroupFetchSink::Add(int64 number, const std::string& id, const std::string& name,
                                          std::string headers, std::optional<int32> bytes) {
  ++added_;
  if (!swept_) {
    swept_ = true;
    groupFolder_.RemoveLeftovers();
  }
  NewArticle article(group_, int32(number), id, std::move(headers), real_time_clock(), scorer_.get(), bytes);
  if (writers_) {
    writers_->Add(number, name, std::move(article));
    return writers_->HasFailed() ? Added::kFailed : Added::kTaken;
  }
  if (failure_) return Added::kFailed;
  bool isNew = false;
  status_t status = article.Store(folder_, name, &isNew);
  if (status == B_OK) {
    if (isNew) {
      ++newCount_;
      newHighest_ = std::max(newHighest_, number);
    }
    return Added::kTaken;
  }
  failure_ = Failure{number, name, status};
  return Added::kFailed;
}

bool GroupFetchSink::HasFailed() const { return writers_ ? writers_->HasFailed() : failure_.has_value(); }

std::optional<GroupFetchSink::Failure> GroupFetchSink::Failed() const {
  if (!writers_) return failure_;
  std::optional<ArticleQueue::Failure> failed = writers_->Failed();
  if (!failed) return std::nullopt;
  return Failure{failed->number, failed->name, failed->status};
}

void GroupFetchSink::Settle() {
  if (writers_) writers_->Finish(false);
}

int64 GroupFetchSink::StoredThrough(int64 dealtThrough) const {
  std::optional<int64> unstored = writers_ ? writers_->FirstUnstored() : std::nullopt;
  if (!writers_ && failure_) unstored = failure_->number;
  return unstored ? std::min(dealtThrough, *unstored - 1) : dealtThrough;
}

status_t GroupFetchSink::Completed(int64 last) { return Note(last); }

// Only over numbers dealt with: none leaves the stored number as it was.
void GroupFetchSink::EndedAt(const Range&, int64 dealtThrough) {
  Settle();
  Note(StoredThrough(dealtThrough));
}

bool GroupFetchSink::CheckpointDue() const {
  return checkpointFor_ || added_ + unnamed_ - addedAtCheckpoint_ >= kCheckpointArticles ||
         system_time() - checkpointAt_ >= kCheckpointTime;
}

// The reader never waits for the writers here (that would stall the
// replies): what they stored is noted at once, and where they lag, once
// more when they have caught up with where the fetch was, asked again
// with each line meanwhile. A write that fails here is met again at the
// fetch's end, and said there.
void GroupFetchSink::Checkpoint(int64 dealtThrough) {
  const int64 stored = StoredThrough(dealtThrough);
  if (!checkpointFor_) {
    checkpointFor_ = dealtThrough;
    Note(stored);
  }
  if (stored < *checkpointFor_ && !HasFailed()) return;
  Note(stored);
  checkpointFor_.reset();
  addedAtCheckpoint_ = added_ + unnamed_;
  checkpointAt_ = system_time();
}

// Never backwards: a fetch of older articles, or one that dealt with
// less than the last, leaves the number where it is.
status_t GroupFetchSink::Note(int64 through) {
  through = std::min(through, ceiling_);
  if (through <= noted_) return B_OK;
  return Write(int32(through));
}

status_t GroupFetchSink::Write(int32 number) {
  status_t status = groupFolder_.WriteLastArticle(number);
  if (status == B_OK) noted_ = number;
  return status;
}
