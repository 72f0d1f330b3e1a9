#include "nntp/NNTPLooper.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "app/Globals.h"
#include "app/MessageCodes.h"
#include "kit/net/NetEndpoint.h"

int32 ReplyCode(const char* line, int32 fallback) {
  char* end = nullptr;
  long code = std::strtol(line, &end, 10);
  return end == line ? fallback : int32(code);
}

NNTPLooper::NNTPLooper() : BLooper("NNTPLooper") {}

NNTPLooper::~NNTPLooper() { StopThread(); }

namespace {
// Posted behind a stop request: everything before it is dropped.
constexpr uint32 kStopDone = FourCC("stpd");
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
  // While stopping, only closing the connection is still done.
  if (stop_ && message->what != DISCONNECT) return;
  switch (message->what) {
    case CONNECT: ConnectTo(); break;
    case DISCONNECT: Disconnect(); break;
    case GET_GROUPLIST: GetGrouplist(); break;
    case GET_HEADERS: GetHeaders(); break;
    case GET_BODY: GetBody(); break;
    case SELECT_GROUP: SelectGroup(); break;
    case POST_ARTICLE: SendArticle(); break;
    default: BLooper::MessageReceived(message); break;
  }
}

void NNTPLooper::Quit() {
  reader_.Reset();
  endpoint_.reset();
  connected_ = false;
  BLooper::Quit();
}

void NNTPLooper::PostToOwner(const BMessage& message) { owner_.SendMessage(message); }

void NNTPLooper::PostStatus(const std::string& text) {
  BMessage status(SET_STATUS);
  status.AddString(field::kStatus, text);
  PostToOwner(status);
}

status_t NNTPLooper::Connect(const char* host, uint16 port) {
  endpoint_.reset();
  connected_ = false;
  reader_ = ReplyReader(limits_.line);
  failure_.clear();
  overLimit_ = false;
  loggedIn_ = false;
  overview_ = OverviewSupport::kUnknown;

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
  endpoint_->SetTimeout(kReceiveTimeout);
  connected_ = true;
  return B_OK;
}

TlsVerdict NNTPLooper::StartTls(const std::string& host, const std::string& trustedFingerprint) {
  TlsVerdict verdict;
  verdict.problem = TlsProblem::kHandshakeFailed;
  if (!connected_) return verdict;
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
  if (!connected_) return B_NO_INIT;
  // What was received in clear can't be inflated afterwards.
  if (reader_.Buffered() > 0) return B_NOT_ALLOWED;
  return endpoint_->StartCompression();
}

int32 NNTPLooper::Send(const void* data, uint32 size, bool log) {
  if (!connected_) return -1;
  int32 sent = endpoint_->Send(data, size);
  if (sent < 0) connected_ = false;
  if (log) logfile.WriteString(std::string(static_cast<const char*>(data), size).c_str(), false);
  return sent;
}

// Each receive waits at most until the line being read is due, so that a
// server trickling bytes can't hold a request for longer than that.
int32 NNTPLooper::ReceiveData(uint32 maxBytes) {
  if (!connected_) return -1;
  bigtime_t wait = kReceiveTimeout;
  if (lineDue_ > 0) wait = std::min(lineDue_ - Now(), kReceiveTimeout);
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
  if (received == B_TIMED_OUT && wait < kReceiveTimeout)
    Fail("server " + server_ + " sent no complete line for " + ReplyLimits::TimeText(limits_.lineTime));
  else if (received == B_TIMED_OUT)
    Fail("server " + server_ + " did not answer for " + ReplyLimits::TimeText(kReceiveTimeout));
  else
    connected_ = false;
  return received;
}

// At most two receives: a line in more pieces comes on a later call.
bool NNTPLooper::ReceiveLine(std::string* text) {
  if (!connected_) return false;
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

bigtime_t NNTPLooper::Now() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void NNTPLooper::Disconnect() {
  debug.SendToConsole("Disconnect()", 2);
  connected_ = false;
  connectFailed_ = false;
  overview_ = OverviewSupport::kUnknown;
  reader_.Reset();
  if (endpoint_) endpoint_->Close();
  endpoint_.reset();
}
