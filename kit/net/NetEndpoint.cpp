// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/net/NetEndpoint.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "kit/net/DeflateStream.h"
#include "kit/net/NetBuffer.h"
#include "kit/net/TlsSession.h"
#include "kit/net/WakeSignal.h"
#include "kit/support/Clock.h"
#include "kit/support/Translation.h"

namespace {

// Connects a non-blocking TCP socket and moves bytes over it, turning a call that would block into
// a poll with a deadline. Data to send passes through the deflate stream when there is one, then
// through the TLS session or straight to the socket; received data takes the same path backwards.
// Connect has to come first, then StartTls or StartCompression if wanted, and Close drops all
// layers together. Time-outs, local port and wake signal outlive a connection and serve the next
// one.
bigtime_t Now() { return system_time(); }

// Callers work this out once before their loop, so that retries share one time-out. 10,000,000 at
// clock 5,000,000 gives 15,000,000; a negative time-out counts as 0, and the infinite value must
// pass through unchanged to stay recognisable.
bigtime_t DeadlineAfter(bigtime_t timeout) {
  if (timeout == B_INFINITE_TIMEOUT)
    return B_INFINITE_TIMEOUT;
  return Now() + std::max<bigtime_t>(timeout, 0);
}

// Call it before anything else can change errno. ECONNREFUSED, 111 on Linux, becomes -111; an
// errno of 0 becomes B_ERROR, so a failed call never returns 0.
status_t LastError() {
  return errno != 0 ? -errno : B_ERROR;
}

struct AddressListDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

status_t Resolve(const char* host, uint16 port, AddressList& list) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  char service[8];
  std::snprintf(service, sizeof service, "%u", unsigned(port));
  addrinfo* found = nullptr;
  if (getaddrinfo(host, service, &hints, &found) != 0 || found == nullptr)
    return B_NAME_NOT_FOUND;
  list.reset(found);
  return B_OK;
}

// Runs before connect, because a connected socket can't be bound any more. With port 0 the bind is
// skipped and connect picks a free port.
status_t BindLocalPort(int socket, int family, uint16 port) {
  if (port == 0)
    return B_OK;
  sockaddr_storage local{};
  socklen_t length = 0;
  if (family == AF_INET6) {
    auto* address = reinterpret_cast<sockaddr_in6*>(&local);
    address->sin6_family = AF_INET6;
    address->sin6_port = htons(port);
    address->sin6_addr = in6addr_any;
    length = sizeof *address;
  } else {
    auto* address = reinterpret_cast<sockaddr_in*>(&local);
    address->sin_family = AF_INET;
    address->sin_port = htons(port);
    address->sin_addr.s_addr = htonl(INADDR_ANY);
    length = sizeof *address;
  }
  if (bind(socket, reinterpret_cast<sockaddr*>(&local), length) != 0)
    return LastError();
  return B_OK;
}

}  // namespace

BNetEndpoint::BNetEndpoint(int type) {
  if (type != SOCK_STREAM)
    init_ = B_BAD_VALUE;
}

BNetEndpoint::~BNetEndpoint() {
  Close();
}

status_t BNetEndpoint::Bind(uint16 port) {
  if (init_ != B_OK)
    return init_;
  localPort_ = port;
  return B_OK;
}

status_t BNetEndpoint::Connect(const char* host, uint16 port) {
  if (init_ != B_OK)
    return init_;
  if (host == nullptr || *host == '\0' || port == 0)
    return B_BAD_VALUE;
  // Only after the arguments pass, so a bad host or port leaves the present connection standing.
  // TLS and compression go too, so the new connection starts in clear.
  Close();
  AddressList addresses;
  status_t status = Resolve(host, port, addresses);
  if (status != B_OK)
    return status;
  // One deadline for the whole list: with the default of 10 seconds, a first address that takes 4
  // to fail leaves 6 for the rest.
  bigtime_t deadline = DeadlineAfter(connectTimeout_);
  status = B_ERROR;
  for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
    status = ConnectTo(address, deadline);
    // A refusal moves on to the next address; a time-out or a wake signal ends the loop, since the
    // deadline is shared and the signal calls off the whole attempt.
    if (status == B_OK || status == B_TIMED_OUT || status == B_INTERRUPTED)
      break;
  }
  if (status == B_OK)
    TuneConnectedSocket();
  return status;
}

std::string BNetEndpoint::ErrorText(status_t status) {
  switch (status) {
    case -ECONNREFUSED:
      return translation::Translated("Network", PARCH_TRANSLATE_NOOP("Network", "connection refused"));
    case B_NAME_NOT_FOUND: return translation::Translated("Network", PARCH_TRANSLATE_NOOP("Network", "no such host"));
    case B_TIMED_OUT: return translation::Translated("Network", PARCH_TRANSLATE_NOOP("Network", "timed out"));
    case B_BAD_DATA:
      return translation::Translated("Network", PARCH_TRANSLATE_NOOP("Network", "the compressed stream is broken"));
    case -ENETUNREACH:
    case -EHOSTUNREACH: return translation::Translated("Network", PARCH_TRANSLATE_NOOP("Network", "unreachable"));
    default: break;
  }
  // The C library's text comes in its own locale.
  std::string text = status < 0 ? std::strerror(-status)
                                : translation::Translated("Network", PARCH_TRANSLATE_NOOP("Network", "unknown error"));
  if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// Sets socket_ only on success; a failed candidate is closed here. SOCK_NONBLOCK makes connect
// return at once with EINPROGRESS, and it stays on: the send and receive loops need EAGAIN in
// place of a block that would outlast their deadline.
status_t BNetEndpoint::ConnectTo(const addrinfo* address, bigtime_t deadline) {
  int candidate = socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC,
                         address->ai_protocol);
  if (candidate < 0)
    return LastError();
  status_t status = BindLocalPort(candidate, address->ai_family, localPort_);
  if (status == B_OK && connect(candidate, address->ai_addr, address->ai_addrlen) != 0)
    status = errno == EINPROGRESS ? WaitForConnect(candidate, deadline) : LastError();
  if (status != B_OK) {
    close(candidate);
    return status;
  }
  socket_ = candidate;
  return B_OK;
}

status_t BNetEndpoint::WaitForConnect(int socket, bigtime_t deadline) {
  if (status_t ready = WaitForSocket(socket, POLLOUT, deadline, wake_); ready != B_OK)
    return ready;
  // Writable means only that the attempt is over; SO_ERROR tells how. A refused connection gives
  // 111 there, returned as -111, which ErrorText matches as -ECONNREFUSED.
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    return LastError();
  return error == 0 ? B_OK : -error;
}

void BNetEndpoint::TuneConnectedSocket() {
  // Commands are single short lines; don't let Nagle hold them back.
  int on = 1;
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  RearmQuickAck();
}

// Linux drops TCP_QUICKACK after a while. A server that writes a reply in
// pieces with Nagle on waits for our ACK, so a delayed ACK would cost about
// 40 ms on every reply; so it is set again whenever a receive is about to
// wait, which also sends the ACK still held back. A receive that finds
// data waiting (a stream of replies) costs no second call.
void BNetEndpoint::RearmQuickAck() {
  int on = 1;
  setsockopt(socket_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

status_t BNetEndpoint::PollFor(short events, bigtime_t deadline) {
  return WaitForSocket(socket_, events, deadline, wake_);
}

// The session waits on the socket by itself, so it needs the signal too; StartTls passes it to a
// session made later.
void BNetEndpoint::SetWakeSignal(const BWakeSignal* wake) {
  wake_ = wake;
  if (tls_)
    tls_->SetWakeSignal(wake);
}

TlsVerdict BNetEndpoint::StartTls(const std::string& host, const std::string& trustedFingerprint) {
  TlsVerdict verdict;
  if (socket_ < 0 || tls_) {
    verdict.status = B_NO_INIT;
    verdict.problem = TlsProblem::kHandshakeFailed;
    return verdict;
  }
  // Keeps the handshake bounded when receives may wait for ever. With 60 seconds for receives and
  // 10 for connecting, the limit is 10.
  bigtime_t limit = timeout_ == B_INFINITE_TIMEOUT ? connectTimeout_ : std::min(timeout_, connectTimeout_);
  auto session = std::make_unique<BTlsSession>(socket_);
  session->SetWakeSignal(wake_);
  verdict = session->Handshake(host, trustedFingerprint, DeadlineAfter(limit));
  if (verdict.Accepted())
    tls_ = std::move(session);
  else
    Close();
  return verdict;
}

status_t BNetEndpoint::StartCompression() {
  if (socket_ < 0)
    return B_NO_INIT;
  // A second call keeps the running stream: both directions build on earlier bytes, and a fresh
  // stream would lose that history.
  if (deflate_)
    return B_OK;
  auto stream = std::make_unique<BDeflateStream>();
  if (stream->InitCheck() != B_OK)
    return stream->InitCheck();
  deflate_ = std::move(stream);
  return B_OK;
}

uint64 BNetEndpoint::CompressedBytesReceived() const {
  return deflate_ ? deflate_->WireBytesIn() : 0;
}

uint64 BNetEndpoint::InflatedBytesReceived() const {
  return deflate_ ? deflate_->PlainBytesIn() : 0;
}

int32 BNetEndpoint::Send(const void* data, size_t size, int flags) {
  if (socket_ < 0 || (data == nullptr && size > 0))
    return -1;
  if (!deflate_)
    return SendOnWire(data, size, flags);
  std::string wire;
  // A failed send leaves the compressor ahead of what the peer has received, so the connection
  // can't be carried on after -1.
  if (deflate_->Compress(data, size, &wire) != B_OK || SendOnWire(wire.data(), wire.size(), flags) < 0)
    return -1;
  // Counts the caller's bytes, not the wire's: 1000 bytes deflated to 300 return 1000.
  return int32(std::min<size_t>(size, INT32_MAX));
}

int32 BNetEndpoint::SendOnWire(const void* data, size_t size, int flags) {
  if (tls_)
    return tls_->Send(data, size, timeout_);
  const char* bytes = static_cast<const char*>(data);
  size_t sent = 0;
  bigtime_t deadline = DeadlineAfter(timeout_);
  while (sent < size) {
    // May take only part: if 400 of 1000 bytes go, the next round offers the other 600 under the
    // same deadline.
    ssize_t result = send(socket_, bytes + sent, size - sent, flags | MSG_NOSIGNAL);
    if (result > 0) {
      sent += size_t(result);
      continue;
    }
    if (result < 0 && errno == EINTR)
      continue;
    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && PollFor(POLLOUT, deadline) == B_OK)
      continue;
    return -1;
  }
  return int32(std::min<size_t>(size, INT32_MAX));
}

int32 BNetEndpoint::Receive(void* buffer, size_t size, int flags) {
  if (socket_ < 0)
    return B_NO_INIT;
  if (buffer == nullptr || size == 0)
    return B_BAD_VALUE;
  // The result is an int32 whose negative values are statuses, so a larger request is cut to what
  // a count can express.
  size = std::min<size_t>(size, INT32_MAX);
  return deflate_ ? ReceiveInflated(buffer, size, flags) : ReceiveFromWire(buffer, size, flags);
}

// Compressed bytes may inflate to nothing yet (half a deflate block), so
// the wire is read until something comes out, the peer closes or a
// receive times out. No more is inflated than the caller takes: what one
// received chunk would still give waits in the stream, not in memory.
int32 BNetEndpoint::ReceiveInflated(void* buffer, size_t size, int flags) {
  for (;;) {
    ssize_t inflated = deflate_->Inflate(buffer, size);
    // 0 here means that the fed bytes are used up, not that the peer closed; a count or B_BAD_DATA
    // goes to the caller.
    if (inflated != 0) return int32(inflated);
    char wire[64 * 1024];
    int32 received = ReceiveFromWire(wire, sizeof wire, flags);
    if (received <= 0) return received;
    // Feed replaces the stream's input, which loses nothing because Inflate has just returned 0
    // and so used it all.
    deflate_->Feed(wire, size_t(received));
  }
}

int32 BNetEndpoint::ReceiveFromWire(void* buffer, size_t size, int flags) {
  if (tls_) {
    return tls_->Receive(buffer, size, timeout_);
  }
  bigtime_t deadline = DeadlineAfter(timeout_);
  for (;;) {
    ssize_t result = recv(socket_, buffer, size, flags);
    if (result >= 0)
      return int32(result);
    if (errno == EINTR)
      continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      return LastError();
    RearmQuickAck();
    if (status_t ready = PollFor(POLLIN, deadline); ready != B_OK)
      return ready;
  }
}

// Reads into a chunk first, so the buffer grows by what arrived and not by what was asked for. The
// other Receive refuses a size of 0.
int32 BNetEndpoint::Receive(BNetBuffer& buffer, size_t size, int flags) {
  std::vector<char> chunk;
  try {
    chunk.resize(std::min<size_t>(size, INT32_MAX));
  } catch (const std::exception&) {
    return B_NO_MEMORY;
  }
  int32 received = Receive(chunk.data(), chunk.size(), flags);
  if (received > 0) {
    status_t status = buffer.AppendData(chunk.data(), size_t(received));
    if (status != B_OK)
      return status;
  }
  return received;
}

// Shutdown still writes to the socket, so it must come before the descriptor is closed. Setting
// socket_ to -1 makes a second call do nothing, so Connect and the destructor can call this in any
// state.
void BNetEndpoint::Close() {
  deflate_.reset();
  if (tls_)
    tls_->Shutdown();
  tls_.reset();
  if (socket_ >= 0)
    close(socket_);
  socket_ = -1;
}
