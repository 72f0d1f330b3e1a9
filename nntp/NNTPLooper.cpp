#include "nntp/NNTPLooper.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/Globals.h"
#include "app/MessageCodes.h"
#include "kit/net/NetBuffer.h"
#include "kit/net/NetEndpoint.h"

int32 ReplyCode(const char* line, int32 fallback) {
  char* end = nullptr;
  long code = std::strtol(line, &end, 10);
  return end == line ? fallback : int32(code);
}

NNTPLooper::NNTPLooper() : BLooper("NNTPLooper") {}

NNTPLooper::~NNTPLooper() { StopThread(); }

void NNTPLooper::MessageReceived(BMessage* message) {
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
  buffer_.reset();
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
  buffer_.reset();
  endpoint_.reset();
  connected_ = false;
  loggedIn_ = false;

  buffer_ = std::make_unique<BNetBuffer>();
  if (buffer_->InitCheck() != B_OK) {
    buffer_.reset();
    return B_NO_INIT;
  }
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
  if (buffer_->BytesRemaining() > 0) {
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
  if (buffer_->BytesRemaining() > 0) return B_NOT_ALLOWED;
  return endpoint_->StartCompression();
}

int32 NNTPLooper::Send(const void* data, uint32 size, bool log) {
  if (!connected_) return -1;
  int32 sent = endpoint_->Send(data, size);
  if (sent < 0) connected_ = false;
  if (log) logfile.WriteString(std::string(static_cast<const char*>(data), size).c_str(), false);
  return sent;
}

int32 NNTPLooper::ReceiveData(uint32 maxBytes) {
  if (!connected_) return -1;
  int32 received = endpoint_->Receive(*buffer_, maxBytes);
  if (received <= 0) connected_ = false;
  return received;
}

bool NNTPLooper::FindLineEnd(size_t* crOffset) const {
  const char* unread = buffer_->Data() + (buffer_->Size() - buffer_->BytesRemaining());
  const size_t count = buffer_->BytesRemaining();
  for (size_t i = 0; i + 1 < count; ++i) {
    if (unread[i] == '\r' && unread[i + 1] == '\n') {
      *crOffset = i;
      return true;
    }
  }
  return false;
}

bool NNTPLooper::ReadString(char* line, uint32 size) {
  if (!connected_) return false;
  if (buffer_->Size() > kCompactionThreshold) ChangeBuffer();
  if (buffer_->BytesRemaining() == 0 && ReceiveData(kReceiveChunk) <= 0) return false;

  size_t crOffset = 0;
  if (!FindLineEnd(&crOffset)) {
    // One more receive at most; a longer wait is the caller's to decide.
    if (ReceiveData(kReceiveChunk) <= 0 || !FindLineEnd(&crOffset)) return false;
  }
  HandOutLine(crOffset, line, size);

  int32 code = ReplyCode(line, 0);
  if (code >= 200 && code <= 205)
    logfile.WriteString((std::string("\n") + line).c_str(), false);
  else if (code >= 100 && code <= 999)
    logfile.WriteString(line, false);
  return true;
}

void NNTPLooper::HandOutLine(size_t crOffset, char* line, uint32 size) {
  char* unread = buffer_->Data() + (buffer_->Size() - buffer_->BytesRemaining());
  // A NUL from the server would end the line early and hand its rest out as
  // a line of its own (a "." there would end a reply too soon).
  std::replace(unread, unread + crOffset, '\0', '?');
  unread[crOffset] = '\n';
  unread[crOffset + 1] = '\0';
  // A line longer than the caller's buffer arrives cut; the buffer moves
  // past all of it, so the next call reads the next line.
  if (buffer_->RemoveString(line, size) != B_OK) debug.SendToConsole("Buffer not big enough for remove", 3);
}

void NNTPLooper::ChangeBuffer() {
  const size_t unread = buffer_->BytesRemaining();
  const size_t total = buffer_->Size();
  auto fresh = std::make_unique<BNetBuffer>();
  if (fresh->InitCheck() != B_OK) {
    debug.SendToConsole("InitCheck() failed while exchanging buffers\n", 3);
    return;
  }
  if (unread > 0) fresh->AppendData(buffer_->Data() + (total - unread), unread);
  buffer_ = std::move(fresh);
}

void NNTPLooper::Disconnect() {
  debug.SendToConsole("Disconnect()", 2);
  connected_ = false;
  connectFailed_ = false;
  buffer_.reset();
  if (endpoint_) endpoint_->Close();
  endpoint_.reset();
}
