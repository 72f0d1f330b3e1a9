// SPDX-License-Identifier: GPL-3.0-or-later
// The store's side of a body fetch: what the stored files say of the
// articles asked for (a body here already is not asked for again), and
// each article that comes written beside its file and put in its place
// only when whole, with the stored file's attributes (StagedArticle): the
// file is always the old one or the whole new one.
//
// Putting a file in place costs about as much as a body takes to come on
// a fast link, so articles handed over with CommitLater are put in place
// on a store thread, in the order they came, while the next ones are read.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kit/messaging/SupportDefs.h"
#include "kit/storage/Directory.h"

class StagedArticle;

class BodySink {
 public:
  struct Stored {
    // B_OK, or why the file can't be used (it is then left alone).
    status_t status = B_OK;
    bool hasBody = false;
    // The stored message-id, "" for none.
    std::string id;
  };
  // An article handed over that could not be put in place.
  struct Failure {
    int64 tag = 0;
    status_t status = B_OK;
  };

  explicit BodySink(const BDirectory& folder);
  // Waits for the articles handed over.
  ~BodySink();
  BodySink(const BodySink&) = delete;
  BodySink& operator=(const BodySink&) = delete;

  Stored Look(const std::string& file) const;

  // An article for `file` begins; what came before and was not committed
  // is dropped.
  void Begin(const std::string& file);
  // More of its text: the header block, the empty line, the body lines.
  void Append(std::string_view text);
  // It came whole: it replaces the stored file. `bodyLines` becomes the
  // line count where none is stored. Nothing changes on failure.
  status_t Commit(int32 bodyLines);
  // The same on the store thread, after those handed over before it. What
  // already failed while it was written is returned at once (and the
  // article dropped); otherwise B_OK, and a failure comes with `tag` from
  // Failures() or Settle(). Once one fails for want of room, none handed
  // over after it is put in place.
  status_t CommitLater(int32 bodyLines, int64 tag);
  // It did not come whole: the stored file stays as it was.
  void Discard();

  // The failures of articles handed over, so far (without waiting) or once
  // every one is dealt with; each is given once.
  std::vector<Failure> Failures();
  std::vector<Failure> Settle();

 private:
  struct Handed {
    std::unique_ptr<StagedArticle> article;
    int32 lines = 0;
    int64 tag = 0;
  };
  void StoreLoop();
  // Waits, with `lock` held, until `ready`.
  template <typename Ready>
  void CallerWaits(std::unique_lock<std::mutex>& lock, Ready ready);
  void LetGoOfDone(std::unique_lock<std::mutex>& lock);

  BDirectory folder_;
  std::unique_ptr<StagedArticle> article_;

  std::mutex mutex_;
  // The store thread waits for work, the caller for room or for the end.
  std::condition_variable work_;
  std::condition_variable room_;
  bool storeWaits_ = false;
  bool callerWaits_ = false;
  std::deque<Handed> queue_;
  // One being put in place, off the queue.
  bool busy_ = false;
  bool outOfRoom_ = false;
  bool quit_ = false;
  std::vector<Failure> failures_;
  // Put in place, to be let go on the caller's thread: closing the file
  // they replaced frees it, which costs about as much as putting one in
  // place.
  std::vector<std::unique_ptr<StagedArticle>> done_;
  std::thread store_;
};
