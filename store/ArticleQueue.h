// SPDX-License-Identifier: GPL-3.0-or-later
// New article files stored on threads of their own, so that a header fetch
// goes on reading while the file system works: the engine adds articles in
// the order of their numbers and asks how far every one of them is stored.
// Each file is whole or absent (NewArticle); after the first that can not
// be stored the rest waiting are dropped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kit/messaging/SupportDefs.h"
#include "store/NewArticle.h"

class BDirectory;

class ArticleQueue {
 public:
  struct Failure {
    int64 number;
    std::string name;
    status_t status;
  };

  // `folder` must outlive the queue; `writers` threads store (at least one).
  ArticleQueue(const BDirectory& folder, unsigned writers);
  // Finishes what was added.
  ~ArticleQueue();
  ArticleQueue(const ArticleQueue&) = delete;
  ArticleQueue& operator=(const ArticleQueue&) = delete;

  // Waits while many articles are waiting already.
  void Add(int64 number, std::string name, NewArticle article);
  // Waits until every article added is stored, or dropped: with `drop`
  // those not started yet are.
  void Finish(bool drop);

  // The lowest number added and not stored (yet); nothing when every
  // article added is stored.
  std::optional<int64> FirstUnstored() const;
  std::optional<Failure> Failed() const;
  // The same, without waiting for the lock: for every line read.
  bool HasFailed() const { return failed_; }

  // The articles that got a file of their own (not met again): how many,
  // and the highest number among them (0 for none).
  struct NewStored {
    int64 count = 0;
    int64 highest = 0;
  };
  NewStored New() const;

  static constexpr size_t kMostWaiting = 1024;

 private:
  struct Job {
    int64 number;
    std::string name;
    NewArticle article;
  };

  void Work();

  const BDirectory& folder_;
  mutable std::mutex mutex_;
  // Writers wait for work; the engine for room, or for all to be done.
  std::condition_variable work_;
  std::condition_variable room_;
  std::deque<Job> waiting_;
  // Added and not stored: waiting, being written, failed or dropped.
  std::set<int64> unstored_;
  NewStored stored_;
  size_t busy_ = 0;
  bool dropping_ = false;
  bool ending_ = false;
  std::optional<Failure> failure_;
  std::atomic<bool> failed_{false};
  std::vector<std::thread> writers_;
};
