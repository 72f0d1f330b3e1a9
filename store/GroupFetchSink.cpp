#include "store/GroupFetchSink.h"

#include <algorithm>

#include "kit/support/Clock.h"
#include "store/ArticleQueue.h"
#include "store/NewArticle.h"
#include "store/score/GroupScorer.h"
#include "store/score/ScoreFile.h"

GroupFetchSink::GroupFetchSink(const BDirectory& news, const BDirectory& folder, const std::string& group)
    : folder_(folder), groupFolder_(news, group), group_(group), scorer_(ScoreFile::OfSettings().ScorerFor(group)) {
  groupFolder_.RemoveLeftovers();
  stored_ = groupFolder_.LastArticle();
  backlog_ = groupFolder_.Backlog();
}

GroupFetchSink::~GroupFetchSink() = default;

GroupFetchSink::Range GroupFetchSink::NewRange(int32 highest, int32 perFetch) const {
  int64 first = stored_ >= 0                             ? int64(stored_) + 1
                : backlog_ == GroupFolder::kWholeBacklog ? 1
                                                         : int64(highest) - (backlog_ - 1);
  first = std::max<int64>(first, 1);
  return {first, std::min<int64>(highest, first + perFetch - 1)};
}

GroupFetchSink::Range GroupFetchSink::OlderRange(int64 count, const Range& fresh) const {
  int32 lowest = groupFolder_.LowestArticle();
  int64 below = lowest != GroupFolder::kNoArticle ? lowest : fresh.first;
  return {std::max<int64>(1, below - count), below - 1};
}

std::optional<int64> GroupFetchSink::KnownFirst() const {
  if (stored_ < 0 && backlog_ != GroupFolder::kWholeBacklog) return std::nullopt;
  return stored_ >= 0 ? int64(stored_) + 1 : 1;
}

void GroupFetchSink::StartWriters(unsigned writers) {
  if (writers > 0) writers_ = std::make_unique<ArticleQueue>(folder_, writers);
}

// The new article's values are read here, on the caller's thread: storing
// may run on another, and the MIME library is not for several threads at
// once.
GroupFetchSink::Added GroupFetchSink::Add(int64 number, const std::string& id, const std::string& name,
                                          std::string headers, std::optional<int32> bytes) {
  NewArticle article(group_, int32(number), id, std::move(headers), real_time_clock(), scorer_.get(), bytes);
  if (writers_) {
    writers_->Add(number, name, std::move(article));
    return writers_->HasFailed() ? Added::kFailed : Added::kTaken;
  }
  if (failure_) return Added::kFailed;
  status_t status = article.Store(folder_, name);
  if (status == B_OK) return Added::kTaken;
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

// Never backwards: a server that renumbered lower must not make the stored
// articles come again.
status_t GroupFetchSink::Completed(int64 last) {
  return groupFolder_.WriteLastArticle(std::max(stored_, int32(last)));
}

// Only over numbers dealt with: none leaves the stored number as it was.
void GroupFetchSink::EndedAt(const Range& range, int64 dealtThrough) {
  Settle();
  int64 done = StoredThrough(dealtThrough);
  if (done >= range.first) groupFolder_.WriteLastArticle(std::max<int32>(stored_, int32(done)));
}
