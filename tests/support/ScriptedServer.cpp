// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include "tests/support/Loopback.h"

// One connection: its socket, the bytes read and not yet used, and the
// writing of replies. Every wait also watches the server's stop event.
class ScriptedServer::Session {
 public:
  Session(ScriptedServer& server, int socket, size_t index)
      : server_(server), socket_(socket), index_(index) {}
  ~Session() { close(socket_); }

  void Run();

 private:
  bool Play(const ScriptedReply& reply);
  bool Pause(Milliseconds delay);
  bool WaitFor(const ReplyGate& gate);
  bool WriteAll(const std::string& bytes);
  bool ReadLine(std::string& line);
  bool ReadArticle(std::string& article);
  bool Fill();
  void CloseGently();

  ScriptedServer& server_;
  int socket_;
  size_t index_;
  // May hold several commands, or a command and the start of an article, when the client sends
  // them together; ReadLine and ReadArticle both take from its front.
  std::string pending_;
};

void ScriptedServer::Session::Run() {
  // The greeting counts as zero commands answered, so a limit of 0 ends the connection here.
  if (!Play(server_.GreetingFor(index_)) || server_.CloseAfter(0))
    return CloseGently();
  std::string line;
  // answered already includes the command in hand, so the first pass checks the limit with 1. A
  // command followed by an article counts once, though two replies are sent for it.
  for (size_t answered = 1; ReadLine(line); ++answered) {
    server_.RecordCommand(index_, line);
    // A copy, so a script changed while this reply is playing doesn't alter it.
    ScriptedReply reply = server_.ReplyTo(line);
    if (!Play(reply))
      return CloseGently();
    if (reply.AsksForArticle()) {
      std::string article;
      // The client has gone or the server is stopping, so there is no last reply to protect and
      // the destructor's close is enough.
      if (!ReadArticle(article))
        return;
      server_.RecordArticle(std::move(article));
      if (!Play(reply.ArticleReply()))
        return CloseGently();
    }
    if (server_.CloseAfter(answered))
      return CloseGently();
  }
}

// Plays the reply; false when the connection is to end (asked for, lost,
// or the server stopping).
bool ScriptedServer::Session::Play(const ScriptedReply& reply) {
  if (!Pause(reply.Delay()))
    return false;
  const std::vector<std::string>& pieces = reply.Pieces();
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0 && !Pause(reply.Gap()))
      return false;
    // The gate is waited for after the gap. A piece index the reply doesn't reach, or a reply
    // without pieces, never waits for it.
    if (reply.Gate() && i == reply.GatedPiece() && !WaitFor(*reply.Gate()))
      return false;
    if (!WriteAll(pieces[i]))
      return false;
  }
  // With a chunk set, this loop is left only by a stop or a failed write, so the result is then
  // false whatever ClosesAfter says.
  while (!reply.Forever().empty())
    if (server_.stopping_ || !WriteAll(reply.Forever()))
      return false;
  return !reply.ClosesAfter();
}

bool ScriptedServer::Session::Pause(Milliseconds delay) {
  if (delay.count() <= 0)
    return !server_.stopping_;
  pollfd stop{server_.stopEvent_, POLLIN, 0};
  // 0 means the full delay passed with no stop event, and the reply goes on; a readable stop event
  // cuts the delay short and gives false.
  return poll(&stop, 1, int(delay.count())) == 0;
}

bool ScriptedServer::Session::WaitFor(const ReplyGate& gate) {
  pollfd events[2] = {{gate.Descriptor(), POLLIN, 0}, {server_.stopEvent_, POLLIN, 0}};
  for (;;) {
    int ready = poll(events, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    // The stop wins when both are ready, so a gate opened during shutdown doesn't let another
    // piece out.
    return ready > 0 && events[1].revents == 0 && !server_.stopping_;
  }
}

bool ScriptedServer::Session::WriteAll(const std::string& bytes) {
  return SendAll(socket_, bytes);
}

bool ScriptedServer::Session::ReadLine(std::string& line) {
  for (;;) {
    // The search starts at the front again after each Fill, so a CR LF split over two receives is
    // found. From "A\r\nB\r" this returns "A" and leaves "B\r" until its LF arrives.
    size_t end = pending_.find("\r\n");
    if (end != std::string::npos) {
      line = pending_.substr(0, end);
      pending_.erase(0, end + 2);
      return true;
    }
    if (!Fill())
      return false;
  }
}

// The article ends with the line "." : "\r\n.\r\n", or ".\r\n" at its start.
bool ScriptedServer::Session::ReadArticle(std::string& article) {
  for (;;) {
    // rfind from position 0 tests only the start of the buffer. That catches an article consisting
    // of the end marker alone, which has no CR LF of its own in front because ReadLine already
    // took the one after the command.
    size_t end = pending_.rfind(".\r\n", 0) == 0 ? 0 : pending_.find("\r\n.\r\n");
    if (end != std::string::npos) {
      size_t length = end == 0 ? 3 : end + 5;
      article = pending_.substr(0, length);
      // Bytes after the marker stay for ReadLine. With "a\r\n.\r\nQUIT\r\n" the marker is found at
      // 1, the article is the first 6 bytes, and "QUIT" is the next command.
      pending_.erase(0, length);
      return true;
    }
    if (!Fill())
      return false;
  }
}

bool ScriptedServer::Session::Fill() {
  pollfd entries[2] = {{socket_, POLLIN, 0}, {server_.stopEvent_, POLLIN, 0}};
  for (;;) {
    int ready = poll(entries, 2, -1);
    if (ready < 0 && errno == EINTR)
      continue;
    // The stop event is looked at before the data, so a client that keeps sending can't hold up
    // the shutdown.
    if (ready < 0 || entries[1].revents != 0)
      return false;
    char chunk[4096];
    ssize_t received = recv(socket_, chunk, sizeof chunk, 0);
    if (received < 0 && errno == EINTR)
      continue;
    // 0 is the client's orderly end and a negative value a lost connection; both end the session.
    if (received <= 0)
      return false;
    // Recorded before any parsing, so Received also shows bytes that never became a full line.
    server_.RecordBytes(index_, chunk, size_t(received));
    pending_.append(chunk, size_t(received));
    return true;
  }
}

// Sends FIN after the data already written, then drops whatever the client
// had sent, so that closing doesn't turn into a reset that could discard
// the last reply on the client's side.
void ScriptedServer::Session::CloseGently() {
  shutdown(socket_, SHUT_WR);
  char chunk[4096];
  // MSG_DONTWAIT takes only what has already arrived; a client that stays connected and silent
  // doesn't block the close.
  while (recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
  }
}

ScriptedServer::ScriptedServer(std::vector<Rule> rules)
    : greeting_(ScriptedReply::Line("200 scripted news server ready")),
      defaultReply_(ScriptedReply::Line("500 command not recognized")) {
  for (Rule& rule : rules)
    rules_.push_back({std::move(rule)});
  // The descriptors must exist before the thread starts, because AcceptLoop polls both. If Listen
  // throws, no thread is running and the destructor won't run, which is why Listen closes what it
  // opened itself.
  Listen();
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

ScriptedServer::~ScriptedServer() {
  // The order matters: set the flag, wake the threads, join them, and only then close the
  // descriptors they poll. The event is never read, so this single write wakes the acceptor and
  // every session alike.
  stopping_ = true;
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(stopEvent_, &one, sizeof one);
  // The acceptor goes first because it alone adds to sessions_; once it has ended, the list can be
  // walked without a lock.
  if (acceptor_.joinable())
    acceptor_.join();
  for (std::thread& session : sessions_)
    session.join();
  close(listener_);
  close(stopEvent_);
}

void ScriptedServer::Listen() {
  stopEvent_ = eventfd(0, EFD_CLOEXEC);
  uint16 port = 0;
  listener_ = LoopbackListener(port);
  if (stopEvent_ < 0 || listener_ < 0) {
    if (listener_ >= 0)
      close(listener_);
    if (stopEvent_ >= 0)
      close(stopEvent_);
    throw std::runtime_error("scripted server: can't listen on 127.0.0.1");
  }
  port_ = port;
}

void ScriptedServer::AcceptLoop() {
  pollfd entries[2] = {{listener_, POLLIN, 0}, {stopEvent_, POLLIN, 0}};
  while (!stopping_) {
    int ready = poll(entries, 2, -1);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0 || entries[1].revents != 0)
      return;
    int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
      continue;
    // Each piece of a split reply must leave at once, as its own segment.
    int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    size_t index;
    {
      std::lock_guard lock(mutex_);
      index = connections_.size();
      // The record is made before the session thread starts, so the Record calls can index
      // connections_ without a check. Records are never removed, which keeps an index valid for
      // the server's whole life.
      connections_.emplace_back();
    }
    changed_.notify_all();
    // Finished threads stay in the list until the destructor joins them.
    sessions_.emplace_back([this, client, index] { Serve(client, index); });
  }
}

void ScriptedServer::Serve(int socket, size_t connection) {
  {
    // The inner block ends the Session, and so closes the socket, before the connection is
    // recorded as closed. A test that WaitForClosed releases can therefore rely on the server's
    // side being shut.
    Session session(*this, socket, connection);
    session.Run();
  }
  RecordClosed(connection);
}

std::string ScriptedServer::ServerName() const {
  return "127.0.0.1:" + std::to_string(port_);
}

void ScriptedServer::SetGreeting(ScriptedReply greeting) {
  std::lock_guard lock(mutex_);
  greeting_ = std::move(greeting);
}

void ScriptedServer::SetGreeting(size_t connection, ScriptedReply greeting) {
  std::lock_guard lock(mutex_);
  greetings_.insert_or_assign(connection, std::move(greeting));
}

void ScriptedServer::On(std::string pattern, ScriptedReply reply, size_t uses) {
  std::lock_guard lock(mutex_);
  // New rules go to the end and the first match wins: "HEAD 1" added after an unlimited "HEAD *"
  // is never reached.
  rules_.push_back({{std::move(pattern), std::move(reply), uses}});
}

void ScriptedServer::SetDefaultReply(ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  defaultReply_ = std::move(reply);
}

void ScriptedServer::CloseAfterCommands(size_t count) {
  std::lock_guard lock(mutex_);
  closeAfter_ = count;
}

ScriptedReply ScriptedServer::GreetingFor(size_t connection) const {
  std::lock_guard lock(mutex_);
  auto found = greetings_.find(connection);
  // A greeting set for this index wins over the general one, whichever was set later.
  return found != greetings_.end() ? found->second : greeting_;
}

namespace {

bool Matches(const std::string& pattern, const std::string& line) {
  // Compares only what stands before the "*". "HEAD *" needs the five characters "HEAD ", so a
  // bare "HEAD" doesn't match; "*" alone compares nothing and matches every line.
  if (!pattern.empty() && pattern.back() == '*')
    return line.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return line == pattern;
}

}  // namespace

ScriptedReply ScriptedServer::ReplyTo(const std::string& line) {
  std::lock_guard lock(mutex_);
  for (ActiveRule& active : rules_) {
    const Rule& rule = active.rule;
    // A used-up rule is passed over and the search goes on, so a later rule with the same pattern
    // can take its place. With uses at 0 the count is ignored.
    if (!Matches(rule.pattern, line) || (rule.uses > 0 && active.used >= rule.uses))
      continue;
    // Uses are counted over all connections together, not for each one.
    ++active.used;
    return rule.reply;
  }
  return defaultReply_;
}

bool ScriptedServer::CloseAfter(size_t commandsAnswered) const {
  std::lock_guard lock(mutex_);
  // At or above the limit, so lowering it also reaches older connections: one that has answered 5
  // commands closes after its 6th when the limit becomes 2. The default, SIZE_MAX, is out of reach
  // in practice.
  return commandsAnswered >= closeAfter_;
}

void ScriptedServer::RecordCommand(size_t connection, const std::string& line) {
  {
    std::lock_guard lock(mutex_);
    // Both lists grow under one lock, so the overall order and the connection's own agree. This
    // happens before the reply is chosen, so WaitForCommands may return while the answer is still
    // to be sent.
    commands_.emplace_back(connection, line);
    connections_[connection].commands.push_back(line);
  }
  changed_.notify_all();
}

void ScriptedServer::RecordBytes(size_t connection, const char* bytes, size_t size) {
  // Wakes nobody, since no wait depends on raw bytes. They are stored before the commands in them
  // are, so after WaitForCommands the bytes of those commands are there.
  std::lock_guard lock(mutex_);
  connections_[connection].received.append(bytes, size);
  connections_[connection].receipts.emplace_back(bytes, size);
}

void ScriptedServer::RecordArticle(std::string article) {
  {
    std::lock_guard lock(mutex_);
    articles_.push_back(std::move(article));
  }
  changed_.notify_all();
}

void ScriptedServer::RecordClosed(size_t connection) {
  {
    std::lock_guard lock(mutex_);
    connections_[connection].closed = true;
  }
  changed_.notify_all();
}

std::vector<std::string> ScriptedServer::Commands() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  for (const auto& [connection, line] : commands_)
    lines.push_back(line);
  return lines;
}

std::vector<std::string> ScriptedServer::Commands(size_t connection) const {
  std::lock_guard lock(mutex_);
  // A connection not yet accepted gives an empty list instead of an error, so a test may ask too
  // early.
  if (connection >= connections_.size())
    return {};
  return connections_[connection].commands;
}

std::vector<std::string> ScriptedServer::Articles() const {
  std::lock_guard lock(mutex_);
  return articles_;
}

std::string ScriptedServer::Received(size_t connection) const {
  std::lock_guard lock(mutex_);
  if (connection >= connections_.size())
    return {};
  return connections_[connection].received;
}

std::vector<std::string> ScriptedServer::Receipts(size_t connection) const {
  std::lock_guard lock(mutex_);
  if (connection >= connections_.size()) return {};
  return connections_[connection].receipts;
}

size_t ScriptedServer::Connections() const {
  std::lock_guard lock(mutex_);
  return connections_.size();
}

size_t ScriptedServer::ClosedConnections() const {
  std::lock_guard lock(mutex_);
  size_t closed = 0;
  for (const ConnectionRecord& record : connections_)
    closed += record.closed ? 1 : 0;
  return closed;
}

template <typename Predicate>
bool ScriptedServer::WaitFor(Milliseconds timeout, Predicate predicate) const {
  std::unique_lock lock(mutex_);
  // The predicate runs with mutex_ held, so it must read the fields directly; calling
  // Connections() or another locking method from it would lock the same mutex twice. It is tested
  // before the first wait and once more at the time-out.
  return changed_.wait_for(lock, timeout, [&] { return predicate(); });
}

bool ScriptedServer::WaitForCommands(size_t count, Milliseconds timeout) const {
  // Counts from the server's start over all connections: after 2 commands, waiting for 3 needs
  // just one more.
  return WaitFor(timeout, [&] { return commands_.size() >= count; });
}

bool ScriptedServer::WaitForConnections(size_t count, Milliseconds timeout) const {
  return WaitFor(timeout, [&] { return connections_.size() >= count; });
}

bool ScriptedServer::WaitForClosed(size_t count, Milliseconds timeout) const {
  return WaitFor(timeout, [&] {
    // Counted here and not through ClosedConnections(), which takes the lock that WaitFor already
    // holds.
    size_t closed = 0;
    for (const ConnectionRecord& record : connections_)
      closed += record.closed ? 1 : 0;
    return closed >= count;
  });
}
