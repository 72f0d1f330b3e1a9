// SPDX-License-Identifier: GPL-3.0-or-later
// The store's side of a header fetch: which numbers a fetch asks for, each
// new header whichever command brought it (HEAD, OVER), stored as an
// article file, and where the next fetch goes on from (the group's
// "PARCH:LastArticle"). Every new header of every fetch passes through Add:
// the one place to look at it before it is stored. There it is scored,
// once, by the group's score rules as they were when the fetch began.
//
// Articles are stored on the caller's thread, or on writer threads while
// the caller reads on; either way the group's number moves only over
// articles dealt with and stored, never past the server's last number,
// and never backwards but where the server renumbered the group. It is
// noted as the fetch goes, so that a fetch that never ends still moves on.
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
  // What the server's GROUP reply says ("211 count low high group").
  struct Numbers {
    int64 count = 0;
    int64 low = 0;
    int64 high = 0;
    // No article: RFC 3977 gives an empty group a count of 0, or a last
    // number below the first, or both 0.
    bool Empty() const { return count <= 0 || high < low || high <= 0; }
  };
  // How the server's numbers met the number noted.
  enum class Meeting {
    kUsual,
    // Its last number is below the one noted: the group was renumbered
    // (or a reply before named too high a number).
    kRenumbered,
    // The number a .newsrc gave lay beyond the server's last: cut to it.
    kCutToServer,
  };
  // While a fetch goes on, its number is noted every so many articles or
  // so often, whichever comes first.
  static constexpr int64 kCheckpointArticles = 1000;
  static constexpr bigtime_t kCheckpointTime = 2 * 1000 * 1000;

  // `folder` is the group's folder in `news`, opened; what a killed
  // process left in it is removed before the first article is added, so a
  // fetch with nothing new never lists the folder.
  GroupFetchSink(const BDirectory& news, const BDirectory& folder, const std::string& group);
  ~GroupFetchSink();
  GroupFetchSink(const GroupFetchSink&) = delete;
  GroupFetchSink& operator=(const GroupFetchSink&) = delete;

  const std::string& Group() const { return group_; }
  // The number noted; GroupFolder::kNoArticle for none.
  int32 Stored() const { return stored_; }

  // The new numbers, by the server's: after the stored one, or on the
  // first fetch of a group its newest backlog (from its first number for
  // a whole backlog); none below its first number, at most `perFetch` of
  // them, the oldest. A server that renumbered the group is fetched from
  // its first number again, and the number is noted just before it at
  // once, so that the renumbering is met once; a number a .newsrc gave
  // beyond the server's last is cut to that. `meeting` says which.
  Range NewRange(const Numbers& numbers, int32 perFetch, Meeting* meeting = nullptr);
  // `count` numbers below the lowest stored article (below where the
  // fetches went on from, when none is stored), none below the server's
  // first; `fresh` is what NewRange gave.
  Range OlderRange(int64 count, const Range& fresh) const;
  // Where the new numbers begin, when that is known before the server's:
  // after the stored number.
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
  // A header that gives no usable file name (an empty or unusable
  // message-id): left out, and counted for the fetch's one sentence.
  void Unnamed() { ++unnamed_; }
  int64 UnnamedCount() const { return unnamed_; }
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
  // While the fetch goes on: whether it is time to note how far it got
  // (asked often, so cheap), and noting it, every number up to
  // `dealtThrough` dealt with. Where the writers have not stored that far
  // yet, what they stored is noted, and it stays due until they have.
  bool CheckpointDue() const;
  // The articles stored as new files (not met again) so far: how many,
  // and the highest number among them (0 for none). Exact once settled.
  struct NewArticles {
    int64 count = 0;
    int64 highest = 0;
  };
  NewArticles New() const;
  void Checkpoint(int64 dealtThrough);

 private:
  // The group's number moves to `through`, where that is past where it
  // stands, and no further than the server's last number.
  status_t Note(int64 through);
  // The one place the number is written.
  status_t Write(int32 number);
  void Fold();

  BDirectory folder_;
  GroupFolder groupFolder_;
  std::string group_;
  int32 stored_;
  int32 backlog_;
  std::shared_ptr<const GroupScorer> scorer_;
  // What a .newsrc set the number to, while the server has not spoken.
  int32 newsrcLast_;
  // Where the number stands now, and how far it may go.
  int32 noted_;
  int64 ceiling_ = INT32_MAX;
  int64 low_ = 1;
  int64 added_ = 0;
  int64 unnamed_ = 0;
  int64 newCount_ = 0;
  int64 newHighest_ = 0;
  int64 addedAtCheckpoint_ = 0;
  bigtime_t checkpointAt_;
  // How far the fetch had got when the checkpoint fell due.
  std::optional<int64> checkpointFor_;
  std::unique_ptr<ArticleQueue> writers_;
  std::optional<Failure> failure_;
  bool swept_ = false;
};
