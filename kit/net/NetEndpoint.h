// SPDX-License-Identifier: GPL-3.0-or-later
// A TCP connection to a news server: connect with a time-out, send, receive
// with a time-out, close. Every wait is bounded, so an unreachable or silent
// server can only hold up the engine thread for the time-outs set here.
#pragma once

#include <memory>
#include <string>

#include <sys/socket.h>

#include <cstddef>

#include "kit/messaging/SupportDefs.h"
#include "kit/net/TlsVerdict.h"

class BDeflateStream;
class BNetBuffer;
class BTlsSession;
class BWakeSignal;

class BNetEndpoint {
 public:
  // Only stream endpoints exist; any other type leaves InitCheck() failing.
  explicit BNetEndpoint(int type = SOCK_STREAM);
  ~BNetEndpoint();
  BNetEndpoint(const BNetEndpoint&) = delete;
  BNetEndpoint& operator=(const BNetEndpoint&) = delete;

  status_t InitCheck() const { return init_; }

  // Remembers the local port; the socket is made by Connect, once the
  // address family is known. Port 0 lets the system choose.
  status_t Bind(uint16 port = 0);

  // Resolves `host` (a name or an IPv4/IPv6 literal) and tries each address
  // in turn until one connects. The whole attempt ends after the connect
  // time-out. Returns B_OK, B_NAME_NOT_FOUND when the name doesn't resolve,
  // B_TIMED_OUT, or the failed call's negative errno (-ECONNREFUSED ...).
  status_t Connect(const char* host, uint16 port);
  // Why a connection could not be made, in a few lower-case words for the
  // end of a sentence: "connection refused", "no such host", "timed out".
  static std::string ErrorText(status_t status);

  // Receive (and send) time-out in microseconds; B_INFINITE_TIMEOUT waits
  // for ever.
  void SetTimeout(bigtime_t timeout) { timeout_ = timeout; }
  bigtime_t Timeout() const { return timeout_; }
  void SetConnectTimeout(bigtime_t timeout) { connectTimeout_ = timeout; }
  // Every wait (connecting, the handshake, sending, receiving) also ends
  // when `wake` is signalled, with B_INTERRUPTED (Send: -1). It must
  // outlive the endpoint; null watches nothing.
  void SetWakeSignal(const BWakeSignal* wake);

  // Starts TLS on the connected socket: right after Connect for a TLS port,
  // or after the server agreed to STARTTLS. `host` is the name the
  // certificate must carry (an IP literal is checked as an address). The
  // handshake ends by the shorter of the connect and receive time-outs.
  // Anything but an accepted verdict closes the connection; afterwards Send
  // and Receive go through TLS.
  TlsVerdict StartTls(const std::string& host, const std::string& trustedFingerprint = {});
  bool IsSecure() const { return tls_ != nullptr; }

  // Deflates everything sent and inflates everything received from here
  // on (after the server's 206 to COMPRESS DEFLATE), over TLS when that
  // runs. B_OK, or why not (then nothing changed).
  status_t StartCompression();
  bool IsCompressing() const { return deflate_ != nullptr; }
  // Bytes received on the wire and what they inflated to, since
  // StartCompression.
  uint64 CompressedBytesReceived() const;
  uint64 InflatedBytesReceived() const;

  // Sends all `size` bytes; returns `size`, or -1 on failure (closed peer,
  // time-out). Never raises SIGPIPE.
  int32 Send(const void* data, size_t size, int flags = 0);

  // Waits up to the time-out for data and returns what one receive gave:
  // the byte count, 0 when the peer closed, or a negative status
  // (B_TIMED_OUT, B_INTERRUPTED, -errno; B_NO_INIT when not connected;
  // B_BAD_DATA for a compressed stream that can not be inflated).
  int32 Receive(void* buffer, size_t size, int flags = 0);
  // The same, appending the received bytes to `buffer`.
  int32 Receive(BNetBuffer& buffer, size_t size, int flags = 0);

  void Close();
  bool IsConnected() const { return socket_ >= 0; }

  static constexpr bigtime_t kDefaultConnectTimeout = 10'000'000;

 private:
  status_t ConnectTo(const struct addrinfo* address, bigtime_t deadline);
  status_t WaitForConnect(int socket, bigtime_t deadline);
  void TuneConnectedSocket();
  void RearmQuickAck();
  status_t PollFor(short events, bigtime_t deadline);

  int32 SendOnWire(const void* data, size_t size, int flags);
  int32 ReceiveFromWire(void* buffer, size_t size, int flags);
  int32 ReceiveInflated(void* buffer, size_t size, int flags);

  std::unique_ptr<BTlsSession> tls_;
  std::unique_ptr<BDeflateStream> deflate_;
  int socket_ = -1;
  const BWakeSignal* wake_ = nullptr;
  uint16 localPort_ = 0;
  bigtime_t timeout_ = B_INFINITE_TIMEOUT;
  bigtime_t connectTimeout_ = kDefaultConnectTimeout;
  status_t init_ = B_OK;
};
