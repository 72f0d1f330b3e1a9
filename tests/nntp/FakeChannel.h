// SPDX-License-Identifier: GPL-3.0-or-later
// A Channel from a script, for the pipeline driver and the families
// without a connection: each command sent queues its scripted answer, and
// reads take the answers in the order the commands went out, as a server
// gives them. Every write is kept, so a test sees what went out together.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "nntp/Channel.h"

class FakeChannel : public Channel {
 public:
  struct Answer {
    std::string status;              // "" for none: the status read answers `lost`
    std::vector<std::string> block;  // its lines, each read with "\n"
    bool ends = true;                // false: the block is cut off by `lost`
    Outcome lost = Outcome::kLost;
  };

  // The answers to `command` (without CR LF), one for each time it is
  // sent; the last stays for any time after.
  void On(const std::string& command, std::vector<Answer> answers) { script_[command] = std::move(answers); }
  // Called when the status line of `command`'s answer is read.
  void WhenRead(const std::string& command, std::function<void()> action) { actions_[command] = std::move(action); }

  std::vector<std::string> writes;
  std::vector<std::string> sent;  // every command, in order, "LOGIN" for a login
  bool stop = false;
  bool canLogIn = false;
  Outcome login = Outcome::kOk;
  bigtime_t roundTrip = 0;
  bool abandoned = false;

  Outcome Send(const std::string& commands) override {
    if (abandoned) return Outcome::kClosed;
    writes.push_back(commands);
    for (size_t start = 0, end; (end = commands.find("\r\n", start)) != std::string::npos; start = end + 2) {
      std::string command = commands.substr(start, end - start);
      sent.push_back(command);
      std::vector<Answer>& answers = script_[command];
      Answer answer = answers.empty() ? Answer{"500 what?"} : answers.front();
      if (answers.size() > 1) answers.erase(answers.begin());
      pending_.push_back({command, answer});
    }
    return Outcome::kOk;
  }

  Outcome ReadStatus(ServerLine* reply) override {
    if (stop) return Gone(reply, Outcome::kStopped);
    if (abandoned || pending_.empty()) return Gone(reply, Outcome::kClosed);
    reading_ = pending_.front();
    pending_.pop_front();
    line_ = 0;
    if (auto action = actions_.find(reading_.command); action != actions_.end()) action->second();
    if (reading_.answer.status.empty()) return Gone(reply, reading_.answer.lost);
    reply->line = reading_.answer.status;
    reply->code = ReplyCode(reply->line, 0);
    return reply->outcome = reply->code >= kFirstErrorCode ? Outcome::kRefused : Outcome::kOk;
  }

  Outcome ReadBlockLine(ServerLine* reply, ReplyBudget*) override {
    if (abandoned) return Gone(reply, Outcome::kClosed);
    const Answer& answer = reading_.answer;
    if (line_ < answer.block.size()) {
      reply->line = answer.block[line_++] + "\n";
      return reply->outcome = Outcome::kOk;
    }
    if (!answer.ends) return Gone(reply, answer.lost);
    return reply->outcome = Outcome::kEnd;
  }

  bool CanLogIn() override { return canLogIn; }
  Outcome LogInAsked(ServerLine* reply) override {
    sent.push_back("LOGIN");
    reply->outcome = login;
    reply->why = login == Outcome::kOk ? "" : "Authorisation rejected";
    return login;
  }
  bool StopRequested() const override { return stop; }
  void Abandon(Outcome, const std::string&) override {
    abandoned = true;
    pending_.clear();
  }
  bigtime_t RoundTrip() const override { return roundTrip; }
  const std::string& Server() const override { return server_; }

  // Answers sent for and not read yet.
  size_t Unread() const { return pending_.size(); }

 private:
  struct Pending {
    std::string command;
    Answer answer;
  };
  Outcome Gone(ServerLine* reply, Outcome outcome) {
    abandoned = true;
    reply->outcome = outcome;
    reply->why = outcome == Outcome::kTimedOut ? "server fake did not answer for 10 s" : "";
    return outcome;
  }

  std::map<std::string, std::vector<Answer>> script_;
  std::map<std::string, std::function<void()>> actions_;
  std::deque<Pending> pending_;
  Pending reading_;
  size_t line_ = 0;
  std::string server_ = "fake";
};
