// SPDX-License-Identifier: GPL-3.0-or-later
// A news server that follows a script, for exact protocol tests: it listens
// on 127.0.0.1 at a free port from construction on, greets every
// connection, answers each command line by the first rule that matches it,
// and records everything it received. Connections are served each on its
// own thread; every wait is bounded and the destructor stops all of it.
//
//   ScriptedServer server({
//       {"GROUP test.a", Reply::Line("211 2 1 2 test.a")},
//       {"HEAD 1", Reply::Text("221 1 <a@b> head\nSubject: x\n.")},
//       {"HEAD *", Reply::Line("423 no such article")},
//   });
//   engine.Connect(server.ServerName());   // "127.0.0.1:PORT"
//   EXPECT_EQ(server.Commands(), (Lines{"GROUP test.a", "HEAD 1", "HEAD 2"}));
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/messaging/SupportDefs.h"
#include "tests/support/ScriptedReply.h"

class ScriptedServer {
 public:
  using Reply = ScriptedReply;
  using Milliseconds = std::chrono::milliseconds;

  // A command pattern and its answer. The pattern matches a command line
  // (without CR LF) exactly; a pattern ending in "*" matches every line
  // that starts with what comes before the "*" ("HEAD *", "*" for all).
  // A rule with `uses` > 0 is used up after that many matches, so
  // {"HEAD 1", A, 1}, {"HEAD 1", B} answers A first and B after.
  struct Rule {
    std::string pattern;
    ScriptedReply reply;
    size_t uses = 0;
  };

  explicit ScriptedServer(std::vector<Rule> rules = {});
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  uint16 port() const { return port_; }
  // The server name the engine takes: "127.0.0.1:PORT".
  std::string ServerName() const;

  // The script may be changed at any time; a change applies to the lines
  // that arrive after it.
  // The greeting of every connection; "200 scripted news server ready".
  void SetGreeting(ScriptedReply greeting);
  // The greeting of the connection with this index (0 = the first).
  void SetGreeting(size_t connection, ScriptedReply greeting);
  void On(std::string pattern, ScriptedReply reply, size_t uses = 0);
  // The answer to a line that no rule matches; "500 command not recognized".
  void SetDefaultReply(ScriptedReply reply);
  // Every connection closes right after answering its `count`-th command
  // (0: right after the greeting). Off by default.
  void CloseAfterCommands(size_t count);

  // What arrived. A command line ends at CR LF only (a bare LF doesn't end
  // it; Received() shows such bytes). Lines are kept without their CR LF, in
  // the order received over all connections; an article is kept as the raw
  // bytes that followed a 340 reply, up to and including the ".\r\n" line.
  std::vector<std::string> Commands() const;
  std::vector<std::string> Commands(size_t connection) const;
  std::vector<std::string> Articles() const;
  // Every byte one connection received, commands and articles alike.
  std::string Received(size_t connection) const;
  // The same, one entry a receive: on loopback a write the client made at
  // once arrives in one piece, so these tell which commands went together.
  std::vector<std::string> Receipts(size_t connection) const;
  size_t Connections() const;
  // Connections that have ended, whichever side closed.
  size_t ClosedConnections() const;

  // Wait until so many commands / connections / ended connections were
  // seen; false when the time-out passed first.
  bool WaitForCommands(size_t count, Milliseconds timeout = kDefaultWait) const;
  bool WaitForConnections(size_t count, Milliseconds timeout = kDefaultWait) const;
  bool WaitForClosed(size_t count, Milliseconds timeout = kDefaultWait) const;

  static constexpr Milliseconds kDefaultWait{5000};

 private:
  class Session;

  struct ActiveRule {
    Rule rule;
    size_t used = 0;
  };
  struct ConnectionRecord {
    std::vector<std::string> commands;
    std::string received;
    std::vector<std::string> receipts;
    bool closed = false;
  };

  void Listen();
  void AcceptLoop();
  void Serve(int socket, size_t connection);

  ScriptedReply GreetingFor(size_t connection) const;
  ScriptedReply ReplyTo(const std::string& line);
  bool CloseAfter(size_t commandsAnswered) const;
  void RecordCommand(size_t connection, const std::string& line);
  void RecordBytes(size_t connection, const char* bytes, size_t size);
  void RecordArticle(std::string article);
  void RecordClosed(size_t connection);
  template <typename Predicate>
  bool WaitFor(Milliseconds timeout, Predicate predicate) const;

  int listener_ = -1;
  int stopEvent_ = -1;
  uint16 port_ = 0;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<ActiveRule> rules_;
  ScriptedReply greeting_;
  std::map<size_t, ScriptedReply> greetings_;
  ScriptedReply defaultReply_;
  size_t closeAfter_ = SIZE_MAX;
  std::vector<std::pair<size_t, std::string>> commands_;
  std::vector<std::string> articles_;
  std::vector<ConnectionRecord> connections_;

  std::thread acceptor_;
  std::vector<std::thread> sessions_;
};
