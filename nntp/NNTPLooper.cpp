#include "nntp/NNTPLooper.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/net/NetEndpoint.h"
#include "nntp/IdleTimer.h"
#include "nntp/Requests.h"
#include "kit/support/Clock.h"

int32 ReplyCode(const char* line, int32 fallback) {
  char* end = nullptr;
  long code = std::strtol(line, &end, 10);
  return end == line ? fallback : int32(code);
}

NNTPLooper::NNTPLooper() : BLooper("NNTPLooper") {}

// A kept connection is told goodbye also when the engine goes without
// its Quit (at the end of the program).
NNTPLooper::~NNTPLooper() {
  StopThread();
  if (link_ == Link::kKept) SayGoodbye();
}

namespace {
// Posted behind a stop request: everything before it is dropped.
constexpr uint32 kStopDone = FourCC("stpd");
// "Service ends": a server that is about to close the connection says so.
constexpr int32 kServiceEnds = 400;
// Posted by the idle timer when a kept connection has waited its time.
constexpr uint32 kIdleEnd = FourCC("idle");

const char* LinkName(NNTPLooper::Link link) {
  switch (link) {
    case NNTPLooper::Link::kClosed: return "closed";
    case NNTPLooper::Link::kOpen: return "open";
    case NNTPLooper::Link::kKept: return "kept";
    case NNTPLooper::Link::kReused: return "reused";
  }
  return "?";
}
}  // namespace

void NNTPLooper::RequestStop() {
  stop_ = true;
  PostMessage(kStopDone);
}

void NNTPLooper::MessageReceived(BMessage* message) {
  if (message->what == kStopDone) {
    stop_ = false;
    PostStatus("Idle");
    return;
  }
  if (message->what == kIdleEnd) return IdleEnded(message->GetInt32(IdleTimer::kToken, -1));
  // While stopping, only closing the connection is still done. A group
  // list dropped before it began still ends, so that its window can ask
  // again.
  if (stop_ && message->what != DISCONNECT) {
    if (message->what == GET_GROUPLIST) PostToOwner(BMessage(LIST_FAILED));
    return;
  }
  switch (message->what) {
    case CONNECT: ConnectTo(); break;
    case DISCONNECT: EndBatch(); break;
    case GET_GROUPLIST: GetGrouplist(); break;
    case GET_HEADERS: GetHeaders(); break;
    case GET_BODY: GetBody(); break;
    case GET_ARTICLE: GetArticle(); break;
    case SELECT_GROUP:
      if (!StillSelected()) SelectGroup();
      break;
    case POST_ARTICLE: SendArticle(); break;
    default: BLooper::MessageReceived(message); break;
  }
}

// A kept connection is told goodbye; the timer goes with it.
void NNTPLooper::Quit() {
  SayGoodbye();
  idleTimer_.reset();
  BLooper::Quit();
}

void NNTPLooper::EndBatch() {
  bool keep = false;
  CurrentMessage()->FindBool(requests::kKeepOpen, &keep);
  if (keep && IsConnected())
    SetLink(Link::kKept);
  else
    Disconnect();
}

void NNTPLooper::SetLink(Link next) {
  if (next == link_) return;
  debug.SendToConsole((std::string("Connection ") + LinkName(link_) + " -> " + LinkName(next)).c_str(), 2);
  if (link_ == Link::kKept && idleTimer_) idleTimer_->Disarm();
  link_ = next;
  if (next == Link::kClosed) {
    // What a server said of overview lines holds for its connection only.
    overview_ = OverviewSupport::kUnknown;
    early_ = EarlyReply::kNone;
    reader_.Reset();
    if (endpoint_) endpoint_->Close();
    endpoint_.reset();
  }
  if (next == Link::kKept) {
    if (!idleTimer_) idleTimer_ = std::make_unique<IdleTimer>(this, kIdleEnd);
    idleTimer_->Arm(idleTime_, ++idleToken_);
  }
}

// A report from an idle time that was cut short by a new batch is stale.
void NNTPLooper::IdleEnded(int32 token) {
  if (link_ == Link::kKept && token == idleToken_) SayGoodbye();
}

void NNTPLooper::SayGoodbye() {
  if (!IsConnected()) return;
  Send("QUIT\r\n", true);
  Disconnect();
}

// A connection kept from the batch before is taken again by a CONNECT to
// the same server, unless the server has closed it or spoken on it
// meanwhile (a goodbye before closing). Another server's is ended.
bool NNTPLooper::TakeKept(const std::string& server) {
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

bool NNTPLooper::KeptIsQuiet() {
  if (reader_.Buffered() > 0) return false;
  char byte;
  endpoint_->SetTimeout(0);
  int32 received = endpoint_->Receive(&byte, 1);
  endpoint_->SetTimeout(limits_.silence);
  return received == B_TIMED_OUT;
}

// The server may close a kept connection just as the next command goes
// out: then it sends no reply, or says "400" (service ends) and closes.
// Only the first exchange on a connection taken again can tell so; the
// reply to any later one means what it says.
bool NNTPLooper::KeptWasDead(bool replied, const char* line) {
  return !replied || ReplyCode(line, 0) == kServiceEnds;
}

// A new connection in place of a kept one that was dead, with its group
// selected again. It goes unmentioned unless it fails too; then that is
// alerted once, and the request that needed it adds no second alert.
bool NNTPLooper::Reopen() {
  std::string group = selectedGroup_;
  Disconnect();
  debug.SendToConsole(("Reopening the connection to " + server_).c_str(), 2);
  try {
    OpenSession(server_);
    if (!IsConnected()) throw PLConnectionError("Can not connect to server " + server_ + ": " + LostReason());
    if (!group.empty()) SelectOnServer(group);
    return IsConnected();
  } catch (const PLException& error) {
    Disconnect();
    error.Alert(B_WARNING_ALERT);
    connectFailed_ = true;
    return false;
  }
}

// A GROUP of the same group on a connection that has it selected would
// change nothing but cost a round trip.
bool NNTPLooper::StillSelected() const {
  std::string group;
  return IsConnected() && !selectedGroup_.empty() && CurrentMessage()->FindString(field::kGroup, &group) == B_OK &&
         group == selectedGroup_;
}

void NNTPLooper::PostToOwner(const BMessage& message) { owner_.SendMessage(message); }

void NNTPLooper::PostStatus(const std::string& text) {
  BMessage status(SET_STATUS);
  status.AddString(field::kStatus, text);
  PostToOwner(status);
}

status_t NNTPLooper::Connect(const char* host, uint16 port) {
  SetLink(Link::kClosed);
  selectedGroup_.clear();
  reader_ = ReplyReader(limits_.line);
  failure_.clear();
  overLimit_ = false;
  loggedIn_ = false;
  overview_ = OverviewSupport::kUnknown;
  overOffered_ = false;

  endpoint_ = std::make_unique<BNetEndpoint>();
  if (endpoint_->InitCheck() != B_OK) {
    endpoint_.reset();
    return B_NO_INIT;
  }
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

TlsVerdict NNTPLooper::StartTls(const std::string& host, const std::string& trustedFingerprint) {
  TlsVerdict verdict;
  verdict.problem = TlsProblem::kHandshakeFailed;
  if (!IsConnected()) return verdict;
  if (reader_.Buffered() > 0) {
    verdict.detail = "the server sent data before the handshake";
  } else {
    verdict = endpoint_->StartTls(host, trustedFingerprint);
    if (verdict.Accepted()) return verdict;
  }
  Disconnect();
  return verdict;
}

status_t NNTPLooper::StartCompression() {
  if (!IsConnected()) return B_NO_INIT;
  // What was received in clear can't be inflated afterwards.
  if (reader_.Buffered() > 0) return B_NOT_ALLOWED;
  return endpoint_->StartCompression();
}

int32 NNTPLooper::Send(const void* data, uint32 size, bool log) {
  if (!IsConnected()) return -1;
  int32 sent = endpoint_->Send(data, size);
  if (sent < 0) SetLink(Link::kClosed);
  if (log) logfile.WriteString(std::string(static_cast<const char*>(data), size).c_str(), false);
  return sent;
}

// Each receive waits at most until the line being read is due, so that a
// server trickling bytes can't hold a request for longer than that.
int32 NNTPLooper::ReceiveData(uint32 maxBytes) {
  if (!IsConnected()) return -1;
  bigtime_t wait = limits_.silence;
  if (lineDue_ > 0) wait = std::min(lineDue_ - Now(), limits_.silence);
  if (wait <= 0) {
    Fail("server " + server_ + " sent no complete line for " + ReplyLimits::TimeText(limits_.lineTime));
    return B_TIMED_OUT;
  }
  endpoint_->SetTimeout(wait);
  receiveBuffer_.resize(maxBytes);
  int32 received = endpoint_->Receive(receiveBuffer_.data(), maxBytes);
  if (received > 0) {
    reader_.Feed(std::string_view(receiveBuffer_.data(), size_t(received)));
    return received;
  }
  if (received == B_TIMED_OUT && wait < limits_.silence)
    Fail("server " + server_ + " sent no complete line for " + ReplyLimits::TimeText(limits_.lineTime));
  else if (received == B_TIMED_OUT)
    Fail("server " + server_ + " did not answer for " + ReplyLimits::TimeText(limits_.silence));
  else
    SetLink(Link::kClosed);
  return received;
}

// At most two receives: a line in more pieces comes on a later call.
bool NNTPLooper::ReceiveLine(std::string* text) {
  if (!IsConnected()) return false;
  for (int receives = 0;; ++receives) {
    ReplyReader::Result result = reader_.NextLine(text);
    if (result == ReplyReader::Result::kLine) return true;
    if (result == ReplyReader::Result::kTooLong) {
      Fail("server " + server_ + " sent a line longer than " + ReplyLimits::SizeText(limits_.line), true);
      return false;
    }
    if (receives == 2 || ReceiveData(kReceiveChunk) <= 0) return false;
  }
}

bool NNTPLooper::ReadString(char* line, uint32 size) {
  std::string text;
  if (size == 0 || !ReceiveLine(&text)) return false;
  // A line longer than the caller's buffer arrives cut.
  text.push_back('\n');
  size_t length = std::min<size_t>(text.size(), size - 1);
  std::memcpy(line, text.data(), length);
  line[length] = '\0';

  int32 code = ReplyCode(line, 0);
  if (code >= 200 && code <= 205)
    logfile.WriteString((std::string("\n") + line).c_str(), false);
  else if (code >= 100 && code <= 999)
    logfile.WriteString(line, false);
  return true;
}

// The connection can't be trusted to be in step any more: it ends, and
// the reason is kept for the request's alert.
void NNTPLooper::Fail(const std::string& why, bool overLimit) {
  failure_ = why;
  overLimit_ = overLimit;
  Disconnect();
  connectFailed_ = false;
}

std::string NNTPLooper::NoReplyText(const char* text) const {
  if (connectFailed_) return "";
  return failure_.empty() ? std::string(text) : std::string(text) + ": " + failure_;
}

std::string NNTPLooper::LostReason() const {
  return failure_.empty() ? std::string("the connection was lost") : failure_;
}

bigtime_t NNTPLooper::Now() { return system_time(); }

void NNTPLooper::Disconnect() {
  debug.SendToConsole("Disconnect()", 2);
  connectFailed_ = false;
  SetLink(Link::kClosed);
}
