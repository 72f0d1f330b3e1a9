// SPDX-License-Identifier: GPL-3.0-or-later
// TLS on a connected, non-blocking socket: the client side of the handshake
// with SNI and host name verification against the system's trust store, then
// encrypted sends and receives. Every wait is bounded by the deadline or the
// time-out the caller gives, like those of the plain endpoint.
#pragma once

#include <memory>
#include <string>

#include <cstddef>

#include "kit/messaging/SupportDefs.h"
#include "kit/net/TlsVerdict.h"

class BWakeSignal;
struct ssl_st;
struct ssl_ctx_st;

class BTlsSession {
 public:
  // `socket` stays owned by the caller and must outlive the session.
  explicit BTlsSession(int socket);
  ~BTlsSession();
  BTlsSession(const BTlsSession&) = delete;
  BTlsSession& operator=(const BTlsSession&) = delete;

  // Runs the handshake for `host` (a name or an IP literal) until
  // `deadline` (steady clock, microseconds; B_INFINITE_TIMEOUT for none). A
  // certificate that fails verification is still accepted when its
  // fingerprint equals `trustedFingerprint`.
  TlsVerdict Handshake(const std::string& host, const std::string& trustedFingerprint,
                       bigtime_t deadline);

  // Every wait also ends when `wake` is signalled (BNetEndpoint's).
  void SetWakeSignal(const BWakeSignal* wake) { wake_ = wake; }

  // As BNetEndpoint::Send / Receive, over the session.
  int32 Send(const void* data, size_t size, bigtime_t timeout);
  int32 Receive(void* buffer, size_t size, bigtime_t timeout);

  // Says goodbye without waiting for the peer's answer.
  void Shutdown();

  static bigtime_t Now();
  static bigtime_t DeadlineAfter(bigtime_t timeout);

 private:
  enum class Wait { kDone, kAgain, kFailed, kClosed };
  // `ended` says why a wait failed: B_TIMED_OUT, B_INTERRUPTED, or left.
  Wait AfterCall(int result, bigtime_t deadline, status_t* ended);
  bool Configure(const std::string& host);

  int socket_;
  const BWakeSignal* wake_ = nullptr;
  ssl_ctx_st* context_ = nullptr;
  ssl_st* ssl_ = nullptr;
  bool established_ = false;
};
