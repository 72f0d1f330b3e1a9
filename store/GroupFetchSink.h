// The store's side of a header fetch: which numbers a fetch asks for, each
// new header whichever command brought it (HEAD, OVER), stored as an
// article file, and where the next fetch goes on from (the group's
// "PARCH:LastArticle"). Every new header of every fetch passes through Add:
// the one place to look at it before it is stored. There it is scored,
// once, by the group's score rules as they were when the fetch began.
//
// Articles are stored on the caller's thread, or on writer threads while
// the caller reads on; either way the group's number moves only over
// articles dealt with and stored, and never backwards.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/messaging/SupportDefs.h"
#include "kit/storage/Directory.h"
#include "store/GroupFolder.h"

class ArticleQueue;
class GroupScorer;

class GroupFetchSink {
 public:
  struct Range {
    int64 first;
    int64 last;
  };
  struct Failure {
    int64 number;
    std::string name;
    status_t status;
  };

  // `folder` is the group's folder in `news`, opened; what a killed
  // process left in it is removed.
  GroupFetchSink(const BDirectory& news, const BDirectory& folder, const std::string& group);
  ~GroupFetchSink();
  GroupFetchSink(const GroupFetchSink&) = delete;
  GroupFetchSink& operator=(const GroupFetchSink&) = delete;

  const std::string& Group() const { return group_; }
  // The number the last fetch noted; GroupFolder::kNoArticle for none.
  int32 Stored() const { return stored_; }

  // The new numbers, given the server's highest: after the stored one, or
  // the newest backlog on the first fetch of a group (all for a whole
  // backlog); never below 1, and at most `perFetch` of them, the oldest.
  Range NewRange(int32 highest, int32 perFetch) const;
  // `count` numbers below the lowest stored article (below where the
  // fetches went on from, when none is stored), never below 1; `fresh` is
  // what NewRange gave.
  Range OlderRange(int64 count, const Range& fresh) const;
  // Where the new numbers begin, when that is known before the server's
  // highest: after the stored number, or at 1 for a whole backlog.
  std::optional<int64> KnownFirst() const;

  // From here on articles are stored on `writers` threads, or on the
  // caller's with 0.
  void StartWriters(unsigned writers);

  enum class Added { kTaken, kFailed };
  // A new header: `id` without its brackets, `name` the file it goes in,
  // `headers` its lines, each ending in "\n", `bytes` the article's size
  // where the server's overview gave it. kFailed once an article could not
  // be stored (Failed() says which); nothing more is stored then.
  Added Add(int64 number, const std::string& id, const std::string& name, std::string headers,
            std::optional<int32> bytes = std::nullopt);
  // Without waiting: for every line read.
  bool HasFailed() const;
  std::optional<Failure> Failed() const;

  // Waits until every article added is stored, or could not be.
  void Settle();
  // The whole range up to `last` was dealt with (settled and stored):
  // the group's number moves there. B_OK, or why it could not be noted.
  status_t Completed(int64 last);
  // The fetch of `range` ended early, every number up to `dealtThrough`
  // dealt with: the group's number moves over what of that was stored.
  void EndedAt(const Range& range, int64 dealtThrough);
  // How far the stored number may move for `dealtThrough`: below the first
  // article that was not stored.
  int64 StoredThrough(int64 dealtThrough) const;

 private:
  status_t Store(int64 number, const std::string& id, const std::string& name, std::string headers);

  BDirectory folder_;
  GroupFolder groupFolder_;
  std::string group_;
  int32 stored_;
  int32 backlog_;
  std::shared_ptr<const GroupScorer> scorer_;
  std::unique_ptr<ArticleQueue> writers_;
  std::optional<Failure> failure_;
};
