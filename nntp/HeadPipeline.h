// The article numbers of one header fetch and where each one stands: not
// sent yet, sent and waiting for its reply, or to be sent again after a
// login. Replies come in the order the commands went out, so the oldest
// number in flight is always the one whose reply is read next.
#pragma once

#include <cstddef>
#include <deque>
#include <set>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class HeadPipeline {
 public:
  // Numbers from `first` to `last`, both included (none when last < first);
  // at most `window` of them in flight.
  HeadPipeline(int64 first, int64 last, uint32 window);

  // The numbers to send now. Nothing while a login is pending, and nothing
  // until an eighth of the window is free: the window stays nearly full
  // (what hides the round trips) while commands still go out several to
  // a write.
  std::vector<int32> TakeToSend();

  int64 First() const { return first_; }
  int64 Last() const { return last_; }
  bool Done() const;
  bool HasOutstanding() const { return !outstanding_.empty(); }
  size_t InFlight() const { return outstanding_.size(); }
  // The number whose reply comes next; only while HasOutstanding().
  int32 Oldest() const { return outstanding_.front(); }
  // The highest number up to which every number from the first on has been
  // Completed(); first - 1 while the first one has not. Replies sent again
  // after a login come back late, so this may lag behind the newest reply.
  int64 DoneThrough() const;

  // The oldest reply was read whole.
  void Completed();
  // The oldest reply asked for a login: that number goes out once more
  // after it, and nothing new is sent until Resume().
  void Retry();
  bool MayRetry(int32 number) const { return retried_.count(number) == 0; }
  // Every reply before the login has been read; time to log in.
  bool NeedsLogin() const { return paused_ && outstanding_.empty(); }
  void Resume() { paused_ = false; }

 private:
  int64 first_;
  int64 next_;
  int64 last_;
  uint32 window_;
  uint32 batch_;
  bool paused_ = false;
  std::deque<int32> outstanding_;
  std::deque<int32> again_;
  std::set<int32> retried_;
};
