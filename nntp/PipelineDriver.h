// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one family of pipelined commands (HEAD, OVER, ARTICLE, ...) over a
// channel: a window of commands in flight, sent several to a write and
// answered in the order they went out. The family says what to send and
// deals with each reply; the driver keeps the window, answers a 480 with
// a login and sends the refused commands again, stops where the user asked
// or a reply says so, reads past the replies still on their way so that
// the connection stays in step, and tells how far every command from the
// first on was dealt with.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <set>
#include <string>

#include "kit/messaging/SupportDefs.h"
#include "nntp/Channel.h"

// One command of a family and what it deals with: the keys from `first` to
// `last` (article numbers, or the places of requests in their order).
struct PipelineCommand {
  std::string text;  // with its CR LF
  int64 first = 0;
  int64 last = 0;
  // The family's own note on the command.
  int64 note = 0;
};

// How many commands are in flight at most: a fixed number, or as many as
// the round trip takes to answer, between two bounds.
struct PipelineWindow {
  uint32 fixed = 0;
  uint32 least = 1;
  uint32 most = 1;
  // What one reply takes to be read and dealt with on a fast link.
  bigtime_t perReply = 1;
  // Commands in flight go out while no reply is read: a window that grows
  // holds no more bytes of commands as long as `longest` than this (0: no
  // bound), below what the two sockets buffer, or the server would stop
  // reading them and neither side would move.
  size_t mostBytes = 0;

  uint32 Size(bigtime_t roundTrip, size_t longest = 0) const;
};

class PipelineRun;

class PipelineFamily {
 public:
  // What the family's handling of one reply asks of the run.
  struct Step {
    // The run ends after this reply; otherwise it goes on with the next.
    bool ends = false;
    // The command counts as dealt with (a run that ends goes past it).
    bool dealtWith = true;
    // For a run that ends: why. With kRefused the reply was read whole (a
    // refusal, or what could not be stored), and those still on their way
    // are read past; anything else says how the connection ended.
    Outcome outcome = Outcome::kOk;
    std::string why;

    static Step Next() { return {}; }
    static Step End(Outcome outcome, std::string why, bool dealtWith = false) {
      return {true, dealtWith, outcome, std::move(why)};
    }
  };

  virtual ~PipelineFamily() = default;

  // The key of the first command, before anything is sent.
  virtual int64 First() const = 0;
  // The next command to send, in the order of their keys; false once every
  // command was given.
  virtual bool Next(PipelineCommand* command) = 0;
  // Deals with the reply to `command`, whose status line is read: a code
  // below 400, or a refusal other than a login the run answers itself.
  // Reads the rest of the reply from the channel.
  virtual Step Handle(const PipelineCommand& command, const ServerLine& status, PipelineRun& run) = 0;
  // What the rest of one reply may bring, for reading past replies.
  virtual size_t ReplyLimit() const = 0;
};

struct PipelineResult {
  // kOk: every command was dealt with. kStopped: the user stopped it.
  // Otherwise the outcome of the Step that ended it, or of the login a
  // reply asked for (`login`), or how the connection ended.
  Outcome outcome = Outcome::kOk;
  std::string why;
  bool login = false;
  // Every key from the family's first up to this one was dealt with;
  // first - 1 while the first was not.
  int64 doneThrough = 0;
  // The first key of the command whose reply ended the run; -1 for none.
  int64 at = -1;
};

// What a family may ask of the run while it deals with a reply.
class PipelineRun {
 public:
  virtual ~PipelineRun() = default;
  // The reply being dealt with got as far as `key`: a reply cut off later
  // still counts up to there.
  virtual void Reached(int64 key) = 0;
  // `command` goes out before anything not sent yet (after others given
  // so): another way of asking for what the reply just refused.
  virtual void SendFirst(PipelineCommand command) = 0;
  // Commands sent and not yet answered, the one being dealt with included.
  virtual size_t InFlight() const = 0;
};

// Hears how far a run got while it runs: asked after every reply dealt
// with and every key a reply reaches whether it wants to know (cheap),
// and told then.
class PipelineWatch {
 public:
  virtual ~PipelineWatch() = default;
  virtual bool Due() = 0;
  virtual void Note(int64 doneThrough) = 0;
};

class PipelineDriver : private PipelineRun {
 public:
  PipelineDriver(Channel& channel, PipelineFamily& family, const PipelineWindow& window);

  // `command` went out before the run began (with another command in the
  // same write); `status`, when given, is its status line, read already.
  void SentBefore(PipelineCommand command, std::optional<ServerLine> status = std::nullopt);

  // `watch` must outlive the run.
  void Watch(PipelineWatch* watch) { watch_ = watch; }

  PipelineResult Run();

  // For the tests of the window rule.
  uint32 Window() const { return window_; }

 private:
  struct InFlightCommand {
    PipelineCommand command;
    int64 reached;
  };

  void Reached(int64 key) override;
  void SendFirst(PipelineCommand command) override;
  size_t InFlight() const override { return inFlight_.size(); }

  void Fill();
  bool MayRetry(const PipelineCommand& command) const { return retried_.count(command.text) == 0; }
  PipelineResult End(Outcome outcome, std::string why, bool login = false, int64 at = -1);
  int64 DoneThrough() const;
  void Tell();

  Channel& channel_;
  PipelineFamily& family_;
  PipelineWatch* watch_ = nullptr;
  uint32 window_;
  uint32 batch_;
  std::deque<InFlightCommand> inFlight_;
  // To go out again (after a login) or instead (another way of asking),
  // before anything new, in their order.
  std::deque<PipelineCommand> again_;
  // Commands sent again after a login: a second 480 is a refusal.
  std::set<std::string> retried_;
  std::optional<ServerLine> early_;
  // The first key the family has not given yet.
  int64 next_;
  bool exhausted_ = false;
  // A 480 came: nothing new goes out until the login.
  bool paused_ = false;
};
