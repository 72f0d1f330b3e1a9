// SPDX-License-Identifier: GPL-3.0-or-later
// A small TLS server on a free port of 127.0.0.1, in a thread of the test:
// each connection gets the handshake with the given certificate, then the
// greeting, then every line it sends back. With `startTls`, a connection
// first speaks in clear ("ready", then "382" to STARTTLS), as a news server
// does before TLS starts on its plain port.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "kit/messaging/SupportDefs.h"
#include "tests/support/TestCertificates.h"

struct ssl_ctx_st;

class TlsTestServer {
 public:
  // `newestTls` other than 0 caps the protocol version the server speaks
  // (TLS1_1_VERSION: a server too old to trust), below the system's floor.
  TlsTestServer(const CertificateFiles& files, bool startTls = false, int newestTls = 0);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  bool Ok() const { return listener_ >= 0 && context_ != nullptr; }
  uint16 Port() const { return port_; }
  static constexpr const char* kGreeting = "200 hello over TLS\r\n";
  // The host name the last client named in its hello (SNI); "" for none.
  std::string ServerNameSeen() const;

 private:
  void Serve();
  void Talk(int peer);

  int listener_ = -1;
  uint16 port_ = 0;
  bool startTls_;
  ssl_ctx_st* context_ = nullptr;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::string serverName_;
  std::thread thread_;
};
