// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BodySink.h"

#include "kit/storage/StorageDefs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"
#include "store/StagedArticle.h"

namespace {
// Articles waiting for the store thread; each holds its staged file open.
constexpr size_t kMostHanded = 32;
}  // namespace

BodySink::BodySink(const BDirectory& folder) : folder_(folder) {}

// Settle empties the queue first, and the failures it returns are lost here, so a caller who needs
// them must call Settle itself. Without a CommitLater that queued something there is no thread to
// end.
BodySink::~BodySink() {
  Settle();
  if (!store_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  work_.notify_one();
  store_.join();
}

BodySink::Stored BodySink::Look(const std::string& file) const {
  Stored stored;
  NewsFile article;
  // The name is checked before anything is opened, so an unsafe one never reaches the folder.
  stored.status = IsSafeName(file) ? article.SetTo(&folder_, file.c_str(), B_READ_ONLY) : B_BAD_VALUE;
  if (stored.status != B_OK) return stored;
  stored.hasBody = article.HasBody();
  stored.id = article.MsgID();
  return stored;
}

// The new staged article is made before the assignment lets go of the old one, so for a moment
// both exist.
void BodySink::Begin(const std::string& file) { article_ = std::make_unique<StagedArticle>(folder_, file); }

void BodySink::Append(std::string_view text) {
  if (article_) article_->Append(text);
}

status_t BodySink::Commit(int32 bodyLines) {
  if (!article_) return B_NO_INIT;
  status_t status = article_->Commit(bodyLines);
  article_.reset();
  return status;
}

template <typename Ready>
void BodySink::CallerWaits(std::unique_lock<std::mutex>& lock, Ready ready) {
  // Tells the store thread that a wake-up is wanted. Both flags change only under the lock, so
  // none is missed.
  callerWaits_ = true;
  room_.wait(lock, ready);
  callerWaits_ = false;
}

void BodySink::LetGoOfDone(std::unique_lock<std::mutex>& lock) {
  if (done_.empty()) return;
  std::vector<std::unique_ptr<StagedArticle>> done;
  // Taken out under the lock but destroyed without it, so that the slow closing does not hold up
  // the store thread.
  done.swap(done_);
  lock.unlock();
  done.clear();
  lock.lock();
}

status_t BodySink::CommitLater(int32 bodyLines, int64 tag) {
  if (!article_) return B_NO_INIT;
  std::unique_lock<std::mutex> lock(mutex_);
  LetGoOfDone(lock);
  // A write that failed already is said in its place: after those before it.
  const bool failed = article_->Status() != B_OK;
  if (failed) {
    // Waits for all earlier articles, so that their failures are known before this one is
    // returned. The wait can also end with outOfRoom_ newly set, which is why that is looked at
    // only afterwards.
    CallerWaits(lock, [this] { return queue_.empty() && !busy_; });
  } else if (queue_.size() >= kMostHanded) {
    CallerWaits(lock, [this] { return queue_.size() < kMostHanded; });
  }
  if (failed && !outOfRoom_) {
    lock.unlock();
    const status_t status = Commit(bodyLines);
    lock.lock();
    outOfRoom_ = is_out_of_room(status);
    return status;
  }
  if (outOfRoom_) {
    // Dropped with B_OK and no Failure of its own: the article that ran out of room has already
    // reported it.
    article_->Discard();
    article_.reset();
    return B_OK;
  }
  queue_.push_back({std::move(article_), bodyLines, tag});
  // Started with the first article handed over. The new thread checks the queue before it sleeps,
  // so it needs no wake-up even though storeWaits_ is not set yet.
  if (!store_.joinable()) store_ = std::thread(&BodySink::StoreLoop, this);
  if (storeWaits_) work_.notify_one();
  return B_OK;
}

void BodySink::Discard() {
  if (article_) article_->Discard();
  article_.reset();
}

std::vector<BodySink::Failure> BodySink::Failures() {
  std::vector<Failure> failures;
  std::lock_guard<std::mutex> lock(mutex_);
  failures.swap(failures_);
  return failures;
}

std::vector<BodySink::Failure> BodySink::Settle() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waits for busy_ too, as the article being put in place has left the queue and may still fail.
  CallerWaits(lock, [this] { return queue_.empty() && !busy_; });
  LetGoOfDone(lock);
  std::vector<Failure> failures;
  failures.swap(failures_);
  return failures;
}

void BodySink::StoreLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    storeWaits_ = true;
    work_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    storeWaits_ = false;
    // Quitting ends the loop only once the queue is empty, so what was handed over is dealt with
    // first.
    if (queue_.empty()) return;
    Handed handed = std::move(queue_.front());
    queue_.pop_front();
    if (outOfRoom_) {
      handed.article->Discard();
      // Dropped ones go to done_ as well, so that they too are destroyed on the caller's thread.
      done_.push_back(std::move(handed.article));
    } else {
      busy_ = true;
      lock.unlock();
      status_t status = handed.article->Commit(handed.lines);
      lock.lock();
      busy_ = false;
      done_.push_back(std::move(handed.article));
      if (status != B_OK) failures_.push_back({handed.tag, status});
      if (is_out_of_room(status)) outOfRoom_ = true;
    }
    if (callerWaits_) room_.notify_one();
  }
}
