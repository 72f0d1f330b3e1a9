// SPDX-License-Identifier: GPL-3.0-or-later
// What the pipeline driver and the command families need of a session:
// send, read a status line, read the lines of a block, log in when a
// reply asks for it. The session is the one in use; tests give a fake.
#pragma once

#include <string>

#include "kit/messaging/SupportDefs.h"
#include "nntp/ServerLine.h"

class Channel {
 public:
  virtual ~Channel() = default;

  // The commands, each ending in CR LF, in one write.
  virtual Outcome Send(const std::string& commands) = 0;
  // The status line of the next reply: kOk, kRefused, or the connection's end.
  virtual Outcome ReadStatus(ServerLine* reply) = 0;
  // The next line of a multi-line block, held to `budget`.
  virtual Outcome ReadBlockLine(ServerLine* reply, ReplyBudget* budget) = 0;

  // A login is stored to answer a 480 with.
  virtual bool CanLogIn() = 0;
  // Logs in as a 480 asked, once every reply before it has been read.
  // kOk, or how it failed with the sentence in `reply->why`.
  virtual Outcome LogInAsked(ServerLine* reply) = 0;

  virtual bool StopRequested() const = 0;
  // Ends the connection, for `outcome` with `why`: what is on its way goes
  // with it, and later reads answer kClosed with that reason.
  virtual void Abandon(Outcome outcome, const std::string& why) = 0;
  // How long the last exchange that was timed took to be answered.
  virtual bigtime_t RoundTrip() const = 0;
  // The server's name, for alerts.
  virtual const std::string& Server() const = 0;
};

// Reads the rest of the block whose status line was read; what it ends with.
Outcome DropBlock(Channel& channel, size_t budgetBytes);
// Reads `count` replies past, so that the next request gets its own: a
// refusal is a status line alone, anything else has its block.
void DropReplies(Channel& channel, size_t count, size_t budgetBytes);
