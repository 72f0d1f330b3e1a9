// The ranges of one overview fetch and where each stands: the numbers are
// asked for in chunks (one OVER each), a window of them in flight, and
// replies come in the order the commands went out. Lines of a reply count
// as they are dealt with, so a reply cut off in the middle still moves
// DoneThrough over the articles it brought.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class OverviewPipeline {
 public:
  struct Range {
    int64 first;
    int64 last;
    bool operator==(const Range&) const = default;
  };

  // Numbers from `first` to `last`, both included (none when last < first),
  // `chunk` numbers to a command, at most `window` commands in flight.
  OverviewPipeline(int64 first, int64 last, uint32 chunk, uint32 window);

  // The ranges to send now; nothing while a login is pending.
  std::vector<Range> TakeToSend();

  int64 First() const { return first_; }
  int64 Last() const { return last_; }
  bool Done() const;
  size_t InFlight() const { return outstanding_.size(); }
  // The range whose reply comes next; only while InFlight() > 0.
  Range Oldest() const { return outstanding_.front().range; }
  // How many numbers its command asked for: an early one may ask past Last().
  int64 OldestAsked() const { return outstanding_.front().asked; }
  // The first range went out before the fetch knew its end, from First()
  // to `askedLast`: it is in flight, as far as it is part of the fetch.
  // False (and nothing changes) once anything else was sent, or when it
  // holds no number of the fetch.
  bool SentEarly(int64 askedLast);
  // The highest number up to which every number from the first on has
  // been dealt with; first - 1 while none has.
  int64 DoneThrough() const;

  // Numbers from `number` on are not dealt with after all (their files
  // were not stored): DoneThrough stays below it.
  void HoldBelow(int64 number) { held_ = std::min(held_, number - 1); }
  // The oldest reply dealt with every number up to `number` of its range.
  void Reached(int64 number);
  // The oldest reply ended: its whole range is dealt with.
  void Completed();
  // The oldest reply asked for a login: its range goes out once more after
  // it, and nothing new is sent until Resume().
  void Retry();
  bool MayRetry() const { return retried_.count(Oldest().first) == 0; }
  // Every reply before the login has been read; time to log in.
  bool NeedsLogin() const { return paused_ && outstanding_.empty(); }
  void Resume() { paused_ = false; }

 private:
  struct InFlightRange {
    Range range;
    int64 reached;
    int64 asked;
  };

  int64 first_;
  int64 next_;
  int64 last_;
  uint32 chunk_;
  uint32 window_;
  int64 held_ = INT64_MAX;
  bool paused_ = false;
  std::deque<InFlightRange> outstanding_;
  std::deque<Range> again_;
  std::set<int64> retried_;
};
