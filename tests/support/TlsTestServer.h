// A small TLS server on a free port of 127.0.0.1, in a thread of the test:
// each connection gets the handshake with the given certificate, then the
// greeting, then every line it sends back. With `startTls`, a connection
// first speaks in clear ("ready", then "382" to STARTTLS), as a news server
// does before TLS starts on its plain port.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "kit/messaging/SupportDefs.h"
#include "tests/support/TestCertificates.h"

struct ssl_ctx_st;

class TlsTestServer {
 public:
  TlsTestServer(const CertificateFiles& files, bool startTls = false);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  bool Ok() const { return listener_ >= 0 && context_ != nullptr; }
  uint16 Port() const { return port_; }
  static constexpr const char* kGreeting = "200 hello over TLS\r\n";

 private:
  void Serve();
  void Talk(int peer);

  int listener_ = -1;
  uint16 port_ = 0;
  bool startTls_;
  ssl_ctx_st* context_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
