// The articles of one GET_BODY and where each stands: not sent yet, sent
// and waiting for its reply, or to be sent again (after a login, or over a
// new connection). Replies come in the order the commands went out, so the
// oldest one in flight is always the one whose reply is read next. The
// articles are the caller's indexes, in the order to ask for them.
#pragma once

#include <cstddef>
#include <deque>
#include <set>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class BodyPipeline {
 public:
  // At most `window` of `indexes` in flight.
  BodyPipeline(const std::vector<size_t>& indexes, uint32 window);

  // The indexes to send now. Nothing while a login is pending, and nothing
  // until an eighth of the window is free, so that commands still go out
  // several to a write while the window stays nearly full.
  std::vector<size_t> TakeToSend();

  bool Done() const { return waiting_.empty() && again_.empty() && outstanding_.empty(); }
  size_t InFlight() const { return outstanding_.size(); }
  // The index whose reply comes next; only while InFlight() > 0.
  size_t Oldest() const { return outstanding_.front(); }

  // The oldest reply was read whole.
  void Completed() { outstanding_.pop_front(); }
  // The oldest reply asked for a login: it goes out once more after one,
  // and nothing new is sent until Resume().
  void Retry();
  bool MayRetry(size_t index) const { return retried_.count(index) == 0; }
  // Every reply before the login has been read; time to log in.
  bool NeedsLogin() const { return paused_ && outstanding_.empty(); }
  void Resume() { paused_ = false; }
  // The connection was replaced: whatever was in flight goes out again
  // first, in its order.
  void SendAgain();

 private:
  uint32 window_;
  uint32 batch_;
  bool paused_ = false;
  std::deque<size_t> waiting_;
  std::deque<size_t> outstanding_;
  // To go out again before those waiting, in the order they first went.
  std::deque<size_t> again_;
  std::set<size_t> retried_;
};
