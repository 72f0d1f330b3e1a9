// SPDX-License-Identifier: GPL-3.0-or-later
// The connection, its reads and where it stands between batches.
#include "nntp/Session.h"

#include <algorithm>

#include "core/Globals.h"
#include "kit/net/NetEndpoint.h"
#include "kit/support/Clock.h"
#include "nntp/AlertText.h"

namespace {
// "Service ends": a server that is about to close the connection says so.
constexpr int32 kServiceEnds = 400;
// The start of a line too long to hand out, kept: it may say whose it is.
constexpr size_t kLineStart = 32;

const char* LinkName(Session::Link link) {
  switch (link) {
    case Session::Link::kClosed: return "closed";
    case Session::Link::kOpen: return "open";
    case Session::Link::kKept: return "kept";
    case Session::Link::kReused: return "reused";
  }
  return "?";
}

// The server may close a kept connection just as the next command goes
// out: then it sends no reply, or says "400" (service ends) and closes.
// Only the first reply on a connection taken again can tell so; the reply
// to any later one means what it says.
bool KeptWasDead(Outcome outcome, int32 code) { return Gone(outcome) || code == kServiceEnds; }

// Every status line is logged, and each success from 200 to 205 is set
// off by an empty line before it.
void LogStatusLine(const std::string& line) {
  int32 code = ReplyCode(line, 0);
  if (code >= 200 && code <= 205)
    logfile.WriteString(("\n" + line + "\n").c_str(), false);
  else if (code >= 100 && code <= 999)
    logfile.WriteString((line + "\n").c_str(), false);
}
}  // namespace

Session::Session(const std::atomic<bool>* stop) : stop_(stop) {}

Session::~Session() = default;

void Session::SetLimits(const ReplyLimits& limits) {
  limits_ = limits;
  pace_ = ReplyPace(limits.slowRate, limits.slowSpan);
}

void Session::SetLink(Link next) {
  if (next == link_) return;
  debug.SendToConsole((std::string("Connection ") + LinkName(link_) + " -> " + LinkName(next)).c_str(), 2);
  link_ = next;
  if (next == Link::kReused) sentSinceReuse_.clear();
  if (next != Link::kClosed) return;
  ahead_.clear();
  aheadSent_ = false;
  // What a server said of overview lines holds for its connection only.
  overview_.support = OverviewOffer::Support::kUnknown;
  articleUnknown_ = false;
  reader_.Reset();
  if (endpoint_) endpoint_->Close();
  endpoint_.reset();
}

Outcome Session::Close(Outcome how, const std::string& why, ServerLine* reply) {
  SetLink(Link::kClosed);
  ending_ = {how, how == Outcome::kUnopened ? std::string() : why};
  if (reply) {
    reply->outcome = how;
    reply->why = why;
  }
  return how;
}

Outcome Session::Closed(ServerLine* reply) const {
  reply->outcome = ending_.how == Outcome::kUnopened ? Outcome::kUnopened : Outcome::kClosed;
  reply->why = ending_.why;
  reply->code = 0;
  return reply->outcome;
}

void Session::Abandon(Outcome outcome, const std::string& why) { Close(outcome, why); }

void Session::Disconnect() {
  debug.SendToConsole("Disconnect()", 2);
  SetLink(Link::kClosed);
  ending_ = {};
}

status_t Session::Connect(const char* host, uint16 port) {
  SetLink(Link::kClosed);
  ending_ = {};
  selected_.clear();
  reader_ = ReplyReader(limits_.line);
  loggedIn_ = false;
  overview_ = {};

  endpoint_ = std::make_unique<BNetEndpoint>();
  if (endpoint_->InitCheck() != B_OK) {
    endpoint_.reset();
    return B_NO_INIT;
  }
  endpoint_->SetWakeSignal(&wake_);
  status_t status = endpoint_->Bind(0);
  if (status == B_OK) status = endpoint_->Connect(host, port);
  if (status != B_OK) {
    endpoint_.reset();
    return status;
  }
  endpoint_->SetTimeout(limits_.silence);
  SetLink(Link::kOpen);
  return B_OK;
}

TlsVerdict Session::StartTls(const std::string& host, const std::string& trustedFingerprint) {
  TlsVerdict verdict;
  verdict.problem = TlsProblem::kHandshakeFailed;
  if (!IsOpen()) return verdict;
  if (reader_.Buffered() > 0) {
    verdict.detail = "the server sent data before the handshake";
  } else {
    verdict = endpoint_->StartTls(host, trustedFingerprint);
    if (verdict.Accepted()) return verdict;
  }
  Disconnect();
  return verdict;
}

status_t Session::StartCompression() {
  if (!IsOpen()) return B_NO_INIT;
  // What was received in clear can't be inflated afterwards.
  if (reader_.Buffered() > 0) return B_NOT_ALLOWED;
  return endpoint_->StartCompression();
}

bool Session::IsCompressing() const { return endpoint_ && endpoint_->IsCompressing(); }
bool Session::IsSecure() const { return endpoint_ && endpoint_->IsSecure(); }

// A send on no connection is not logged; a failed one is.
Outcome Session::Send(const std::string& commands, bool log) {
  if (!IsOpen()) {
    ServerLine closed;
    return Closed(&closed);
  }
  const std::string text = ahead_ + commands;
  if (!ahead_.empty()) {
    ahead_.clear();
    aheadSent_ = true;
  }
  if (link_ == Link::kReused) sentSinceReuse_ += text;
  int32 sent = endpoint_->Send(text.data(), text.size());
  if (log) logfile.WriteString(text.c_str(), false);
  if (sent < 0 && StopRequested()) return Close(Outcome::kStopped, "");
  // A kept connection found dead is replaced at its first reply.
  if (sent < 0 && link_ != Link::kReused) return Close(Outcome::kLost, "");
  return Outcome::kOk;
}

// Each receive waits at most until the line being read is due, and until
// the reply turns too slow, so that a server trickling bytes can't hold a
// request for longer than either. The pace is judged once a receive has
// taken what is there: bytes that waited while the engine was busy count.
// A wait the stop ended is a stop.
Outcome Session::ReceiveData(ServerLine* reply) {
  for (;;) {
    const bigtime_t now = system_time();
    bigtime_t wait = limits_.silence;
    if (lineDue_ > 0) wait = std::min(lineDue_ - now, limits_.silence);
    if (wait <= 0) return Received(B_TIMED_OUT, wait, false, reply);
    const bigtime_t paceDue = pace_.Due();
    const bool paced = paceDue != B_INFINITE_TIMEOUT && paceDue - now < wait;
    endpoint_->SetTimeout(paced ? std::max<bigtime_t>(paceDue - now, 0) : wait);
    receiveBuffer_.resize(kReceiveChunk);
    int32 received = endpoint_->Receive(receiveBuffer_.data(), kReceiveChunk);
    // A wake left over from a stop that ended already.
    if (received == B_INTERRUPTED && !StopRequested()) {
      wake_.Clear();
      continue;
    }
    return Received(received, wait, paced, reply);
  }
}

Outcome Session::Received(int32 received, bigtime_t lineWait, bool paced, ServerLine* reply) {
  if (received > 0) {
    const bigtime_t now = system_time();
    pace_.Received(size_t(received), now);
    if (pace_.TooSlow(now)) return Close(Outcome::kTimedOut, alert_text::SendsTooSlowly(server_, limits_), reply);
    reader_.Feed(std::string_view(receiveBuffer_.data(), size_t(received)));
    return Outcome::kOk;
  }
  if (received == B_INTERRUPTED) return Close(Outcome::kStopped, "", reply);
  if (received == B_BAD_DATA)
    return Close(Outcome::kCorrupt, alert_text::BrokenStream(server_), reply);
  if (received == B_TIMED_OUT && paced)
    return Close(Outcome::kTimedOut, alert_text::SendsTooSlowly(server_, limits_), reply);
  if (received == B_TIMED_OUT && lineWait < limits_.silence)
    return Close(Outcome::kTimedOut, alert_text::NoCompleteLine(server_, limits_), reply);
  if (received == B_TIMED_OUT) return Close(Outcome::kTimedOut, alert_text::Silent(server_, limits_), reply);
  if (received < 0)
    debug.SendToConsole(("Receive from " + server_ + ": " + BNetEndpoint::ErrorText(received)).c_str(), 3);
  return Close(Outcome::kLost, "", reply);
}

// Receives until `cut` hands out a line, or the connection ends (false,
// with the reply saying how).
bool Session::Gather(ReplyReader::Result (ReplyReader::*cut)(std::string*), ServerLine* reply,
                     ReplyReader::Result* result) {
  lineDue_ = system_time() + limits_.lineTime;
  bool open = true;
  while (open && (*result = (reader_.*cut)(&reply->line)) == ReplyReader::Result::kNeedMore)
    open = ReceiveData(reply) == Outcome::kOk;
  lineDue_ = 0;
  return open;
}

Outcome Session::LineTooLong(ServerLine* reply) {
  return Close(Outcome::kTooLong,
               "server " + server_ + " sent a line longer than " + ReplyLimits::SizeText(limits_.line), reply);
}

Outcome Session::ReadLine(ServerLine* reply) {
  if (StopRequested()) return Close(Outcome::kStopped, "", reply);
  if (!IsOpen()) return Closed(reply);
  reply->why.clear();
  ReplyReader::Result result;
  if (!Gather(&ReplyReader::NextLine, reply, &result)) return reply->outcome;
  if (result == ReplyReader::Result::kTooLong) return LineTooLong(reply);
  return reply->outcome = Outcome::kOk;
}

// Each status line begins a reply, and its pace is measured from there.
Outcome Session::ReadStatusLine(ServerLine* reply) {
  reply->code = 0;
  pace_.Begin(system_time(), reader_.Buffered() > 0);
  if (ReadLine(reply) != Outcome::kOk) return reply->outcome;
  LogStatusLine(reply->line);
  reply->code = ReplyCode(reply->line, 0);
  reply->outcome = reply->code >= kFirstErrorCode ? Outcome::kRefused : Outcome::kOk;
  return reply->outcome;
}

Outcome Session::ReadStatus(ServerLine* reply) {
  if (aheadSent_) {
    aheadSent_ = false;
    if (Outcome outcome = ReadAhead(reply); Gone(outcome)) return outcome;
  }
  const bool reused = link_ == Link::kReused;
  Outcome outcome = ReadStatusLine(reply);
  if (!reused || outcome == Outcome::kStopped) return outcome;
  if (KeptWasDead(outcome, reply->code)) return Replace(reply);
  SetLink(Link::kOpen);
  sentSinceReuse_.clear();
  return outcome;
}

// One line of a multi-line reply. A reply that passes its budget ends the
// connection: it can't be skipped without reading all of it, and it may
// never end.
Outcome Session::ReadBlockLine(ServerLine* reply, ReplyBudget* budget) {
  if (!IsOpen()) return Closed(reply);
  ReplyReader::Result result;
  if (!Gather(&ReplyReader::NextBlockLine, reply, &result)) return reply->outcome;
  if (result == ReplyReader::Result::kEndOfBlock) return reply->outcome = Outcome::kEnd;
  if (result == ReplyReader::Result::kTooLong) {
    reply->line.assign(reader_.Unread(kLineStart));
    return LineTooLong(reply);
  }
  reply->line.push_back('\n');
  if (reply->line.size() > budget->left)
    return Close(Outcome::kTooLong,
                 budget->what + " from server " + server_ + " passed the limit of " +
                     ReplyLimits::SizeText(budget->limit),
                 reply);
  budget->left -= reply->line.size();
  return reply->outcome = Outcome::kOk;
}

Outcome Session::Command(const std::string& command, ServerLine* reply, bool log) {
  Send(command, log);
  Outcome outcome = ReadStatus(reply);
  if (outcome != Outcome::kRefused || reply->code != kLoginRequired || !CanLogIn()) return outcome;
  if (LogInAsked(reply) != Outcome::kOk) return reply->outcome;
  Send(command, log);
  return ReadStatus(reply);
}

Outcome Session::Select(const std::string& group, ServerLine* reply) {
  Status(alert_text::SelectingGroup(group));
  const bigtime_t sent = system_time();
  Outcome outcome = Command("GROUP " + group + "\r\n", reply);
  roundTrip_ = system_time() - sent;
  if (outcome == Outcome::kOk) selected_ = group;
  return outcome;
}

void Session::NoteOverviewFails() {
  overview_.support = OverviewOffer::Support::kNone;
  if (profile_) profile_->RememberOverviewFails();
}

// What was to go ahead of the first command goes now: a connection taken
// again must start with nothing owed.
void Session::Keep() {
  if (!ahead_.empty() && IsOpen()) {
    Send("", true);
    aheadSent_ = false;
    ServerLine settled;
    if (Gone(ReadAhead(&settled))) return;
  }
  SetLink(Link::kKept);
}

bool Session::TakeKept(const std::string& server) {
  if (link_ != Link::kKept) return false;
  if (server != server_) {
    SayGoodbye();
    return false;
  }
  if (!KeptIsQuiet()) {
    Disconnect();
    return false;
  }
  SetLink(Link::kReused);
  return true;
}

bool Session::KeptIsQuiet() {
  if (reader_.Buffered() > 0) return false;
  char byte;
  endpoint_->SetTimeout(0);
  int32 received = endpoint_->Receive(&byte, 1);
  endpoint_->SetTimeout(limits_.silence);
  return received == B_TIMED_OUT;
}

void Session::SayGoodbye() {
  if (!IsOpen()) return;
  ahead_.clear();
  Send("QUIT\r\n", true);
  Disconnect();
}

// A kept connection that turned out dead: a new one in its place, with its
// group selected again and what was sent on the old one sent once more. It
// goes unmentioned unless it fails too; then the sentence is the reply's.
Outcome Session::Replace(ServerLine* reply) {
  const std::string group = selected_;
  const std::string sent = sentSinceReuse_;
  Disconnect();
  debug.SendToConsole(("Reopening the connection to " + server_).c_str(), 2);
  if (Reopen(group, reply) != Outcome::kOk) return reply->outcome;
  // Unlogged: what went out unlogged the first time must not reach the log now.
  Send(sent, false);
  return ReadStatus(reply);
}

// A new connection to the same server, in place of one just ended, with
// `group` selected again. kOk, or kUnopened with the sentence in `reply`.
Outcome Session::Reopen(const std::string& group, ServerLine* reply) {
  std::string why;
  Outcome opened = Open(server_, profile_, &why);
  if (opened == Outcome::kStopped) return Close(Outcome::kStopped, "", reply);
  if (opened != Outcome::kOk || !IsOpen()) {
    ServerLine ended;
    ended.why = ending_.why;
    if (why.empty()) why = alert_text::CanNotConnect(server_, alert_text::LostReason(ended));
    return Close(Outcome::kUnopened, why, reply);
  }
  ServerLine selected;
  if (!group.empty() && Select(group, &selected) != Outcome::kOk)
    return Close(Outcome::kUnopened, alert_text::GroupFailed(selected, server_, group), reply);
  return reply->outcome = Outcome::kOk;
}
