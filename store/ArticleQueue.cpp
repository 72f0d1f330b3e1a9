// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ArticleQueue.h"

#include <algorithm>

#include "kit/storage/Directory.h"

// Asking for 0 writers still starts one, or Finish would wait for ever on articles nobody takes.
ArticleQueue::ArticleQueue(const BDirectory& folder, unsigned writers) : folder_(folder) {
  for (unsigned i = 0; i < std::max(writers, 1u); ++i) writers_.emplace_back([this] { Work(); });
}

ArticleQueue::~ArticleQueue() {
  Finish(false);
  {
    // Set under the lock, so that a writer between its check and its sleep can not miss the
    // wake-up and hang the join.
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  work_.notify_all();
  for (std::thread& writer : writers_) writer.join();
}

void ArticleQueue::Add(int64 number, std::string name, NewArticle article) {
  std::unique_lock lock(mutex_);
  room_.wait(lock, [this] { return waiting_.size() < kMostWaiting; });
  // Noted before the dropping check, so that a dropped article still counts as unstored.
  unstored_.insert(number);
  if (dropping_) return;
  waiting_.push_back({number, std::move(name), std::move(article)});
  lock.unlock();
  work_.notify_one();
}

void ArticleQueue::Finish(bool drop) {
  std::unique_lock lock(mutex_);
  if (drop) waiting_.clear();
  // An article being written is off the queue already, so an empty queue alone does not mean the
  // end.
  room_.wait(lock, [this] { return waiting_.empty() && busy_ == 0; });
}

std::optional<int64> ArticleQueue::FirstUnstored() const {
  std::lock_guard lock(mutex_);
  // The set is ordered, so its first is the lowest. With 5, 6 and 7 added and only 6 failing, this
  // stays at 6 though 7 is stored.
  return unstored_.empty() ? std::nullopt : std::optional<int64>(*unstored_.begin());
}

std::optional<ArticleQueue::Failure> ArticleQueue::Failed() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

// The engine waits on `room_` (for room, or for the end); it is woken
// only when it may go on, not for every article stored.
ArticleQueue::NewStored ArticleQueue::New() const {
  std::lock_guard lock(mutex_);
  return stored_;
}

void ArticleQueue::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
    // Empty here means ending, as the wait lets nothing else through.
    if (waiting_.empty()) return;
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    ++busy_;
    if (waiting_.size() == kMostWaiting - 1) room_.notify_all();
    lock.unlock();
    bool isNew = false;
    // Stored without the lock, so that writers work side by side and may finish out of order.
    status_t status = job.article.Store(folder_, job.name, &isNew);
    lock.lock();
    --busy_;
    if (status == B_OK) {
      unstored_.erase(job.number);
      if (isNew) {
        ++stored_.count;
        stored_.highest = std::max(stored_.highest, job.number);
      }
    } else if (!failure_ || job.number < failure_->number) {
      // The lowest failed number wins: when 8 fails first and 5 after it, 5 is kept.
      failure_ = Failure{job.number, job.name, status};
      failed_ = true;
      // What waits would most likely fail the same way.
      dropping_ = true;
      waiting_.clear();
      room_.notify_all();
    }
    if (waiting_.empty() && busy_ == 0) room_.notify_all();
  }
}
