// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/PipelineDriver.h"

#include <algorithm>

uint32 PipelineWindow::Size(bigtime_t roundTrip, size_t longest) const {
  if (fixed > 0) return fixed;
  const bigtime_t grown = perReply > 0 ? roundTrip / perReply : 0;
  const uint32 size = uint32(std::clamp<bigtime_t>(grown, std::max<uint32>(least, 1), std::max(most, least)));
  if (mostBytes == 0 || longest == 0) return size;
  return std::min<uint32>(size, uint32(std::max<size_t>(1, mostBytes / longest)));
}

PipelineDriver::PipelineDriver(Channel& channel, PipelineFamily& family, const PipelineWindow& window)
    : channel_(channel),
      family_(family),
      window_(window.Size(channel.RoundTrip())),
      batch_(std::max<uint32>(window_ / 8, 1)),
      next_(family.First()) {}

void PipelineDriver::SentBefore(PipelineCommand command, std::optional<ServerLine> status) {
  next_ = std::max(next_, command.last + 1);
  const int64 before = command.first - 1;
  inFlight_.push_back({std::move(command), before});
  early_ = std::move(status);
}

// Nothing until an eighth of the window is free: the window stays nearly
// full (what hides the round trips) while commands still go out several
// to a write. All in one write: they leave together and the server answers
// them one after the other.
void PipelineDriver::Fill() {
  if (paused_ || inFlight_.size() + batch_ > window_) return;
  std::string write;
  while (inFlight_.size() < window_) {
    PipelineCommand command;
    if (!again_.empty()) {
      command = std::move(again_.front());
      again_.pop_front();
    } else if (exhausted_ || !family_.Next(&command)) {
      exhausted_ = true;
      break;
    } else {
      next_ = std::max(next_, command.last + 1);
    }
    write += command.text;
    const int64 before = command.first - 1;
    inFlight_.push_back({std::move(command), before});
  }
  if (!write.empty()) channel_.Send(write);
}

PipelineResult PipelineDriver::Run() {
  for (;;) {
    // Stopped: the replies on their way go with the connection.
    if (channel_.StopRequested()) {
      channel_.Abandon(Outcome::kStopped, "");
      return End(Outcome::kStopped, "");
    }
    Fill();
    if (inFlight_.empty()) {
      if (!paused_) return End(Outcome::kOk, "");
      // Every reply before the login has been read; time to log in.
      ServerLine login;
      if (channel_.LogInAsked(&login) != Outcome::kOk) return End(login.outcome, login.why, true);
      paused_ = false;
      continue;
    }
    ServerLine status;
    if (early_) {
      status = std::move(*early_);
      early_.reset();
    } else if (Gone(channel_.ReadStatus(&status))) {
      return End(status.outcome, status.why, false, inFlight_.front().command.first);
    }
    const PipelineCommand& oldest = inFlight_.front().command;
    // A 480 is worth a login where one is stored, once for each command:
    // it goes out once more after it, and nothing new before.
    if (status.code == kLoginRequired && MayRetry(oldest) && channel_.CanLogIn()) {
      retried_.insert(oldest.text);
      again_.push_back(oldest);
      inFlight_.pop_front();
      paused_ = true;
      continue;
    }
    PipelineFamily::Step step = family_.Handle(oldest, status, *this);
    if (step.dealtWith) Reached(oldest.last);
    if (!step.ends) {
      inFlight_.pop_front();
      Tell();
      continue;
    }
    const bool readWhole = step.outcome == Outcome::kRefused;
    const int64 at = oldest.first;
    if (step.dealtWith) inFlight_.pop_front();
    // The reply was read whole; those behind it are dropped, so that the
    // next request of the batch gets its own.
    if (readWhole) DropReplies(channel_, inFlight_.size() - (step.dealtWith ? 0 : 1), family_.ReplyLimit());
    return End(step.outcome, step.why, false, at);
  }
}

void PipelineDriver::Reached(int64 key) {
  InFlightCommand& oldest = inFlight_.front();
  oldest.reached = std::clamp(key, oldest.reached, oldest.command.last);
  Tell();
}

void PipelineDriver::Tell() {
  if (watch_ && watch_->Due()) watch_->Note(DoneThrough());
}

void PipelineDriver::SendFirst(PipelineCommand command) { again_.push_back(std::move(command)); }

PipelineResult PipelineDriver::End(Outcome outcome, std::string why, bool login, int64 at) {
  return {outcome, std::move(why), login, DoneThrough(), at};
}

// Only an unbroken run from the first key counts, so a command sent again
// holds back the ones after it.
int64 PipelineDriver::DoneThrough() const {
  int64 open = next_;
  for (const InFlightCommand& waiting : inFlight_) open = std::min(open, waiting.reached + 1);
  for (const PipelineCommand& command : again_) open = std::min(open, command.first);
  return std::max(open, family_.First()) - 1;
}
