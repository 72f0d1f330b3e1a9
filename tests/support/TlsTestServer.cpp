// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TlsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <pthread.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include "tests/support/Loopback.h"

namespace {

// Reads one line in clear, byte by byte, so that nothing of the handshake
// behind it is taken from the socket.
std::string ReadPlainLine(int peer) {
  std::string line;
  char c;
  for (;;) {
    ssize_t got = recv(peer, &c, 1, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1) break;
    line += c;
    if (c == '\n') break;
  }
  return line;
}

// A signal to the process cuts a call on a socket with a time-out short
// (EINTR even with SA_RESTART); the client has not gone.
bool Interrupted(SSL* ssl, int result) { return SSL_get_error(ssl, result) == SSL_ERROR_WANT_READ && errno == EINTR; }

void SendPlain(int peer, const char* text) { send(peer, text, std::strlen(text), MSG_NOSIGNAL); }

}  // namespace

TlsTestServer::TlsTestServer(const CertificateFiles& files, bool startTls, int newestTls) : startTls_(startTls) {
  context_ = SSL_CTX_new(TLS_server_method());
  // OpenSSL's higher security levels can rule out old protocol versions, so the level drops to 0
  // along with the cap; 0 for `newestTls` leaves the library's defaults alone.
  if (context_ && newestTls != 0) {
    SSL_CTX_set_security_level(context_, 0);
    SSL_CTX_set_cipher_list(context_, "DEFAULT:@SECLEVEL=0");
    SSL_CTX_set_min_proto_version(context_, TLS1_VERSION);
    SSL_CTX_set_max_proto_version(context_, newestTls);
  }
  if (context_ == nullptr || SSL_CTX_use_certificate_file(context_, files.certificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(context_, files.key.c_str(), SSL_FILETYPE_PEM) != 1) {
    if (context_) SSL_CTX_free(context_);
    // Null makes Ok() false and keeps the destructor from freeing the context again.
    context_ = nullptr;
    return;
  }
  uint16 port = 0;
  listener_ = LoopbackListener(port);
  if (listener_ < 0) return;
  port_ = port;
  thread_ = std::thread([this] { Serve(); });
}

TlsTestServer::~TlsTestServer() {
  // Flag, join, then release: Serve polls the listener and Talk uses the context until the thread
  // has ended.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
  if (context_) SSL_CTX_free(context_);
}

std::string TlsTestServer::ServerNameSeen() const {
  std::lock_guard lock(mutex_);
  return serverName_;
}

void TlsTestServer::Serve() {
  // The client may close while the greeting is on its way; only this
  // thread's writes are spared the signal, so a client's would still show.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  while (!stopping_) {
    pollfd entry{listener_, POLLIN, 0};
    // The 50 ms limit lets an idle server see the flag soon.
    if (poll(&entry, 1, 50) <= 0) continue;
    int peer = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) continue;
    // A client that stays silent for two seconds fails the read, which ends Talk, so the join
    // can't wait on it forever.
    timeval wait{2, 0};
    setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    Talk(peer);
    close(peer);
  }
}

void TlsTestServer::Talk(int peer) {
  if (startTls_) {
    SendPlain(peer, "200 ready\r\n");
    if (ReadPlainLine(peer).rfind("STARTTLS", 0) != 0) return;
    SendPlain(peer, "382 Continue with TLS negotiation\r\n");
  }
  SSL* ssl = SSL_new(context_);
  SSL_set_fd(ssl, peer);
  int accepted;
  while ((accepted = SSL_accept(ssl)) != 1 && Interrupted(ssl, accepted)) {
  }
  if (accepted == 1) {
    {
      const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
      std::lock_guard lock(mutex_);
      serverName_ = name ? name : "";
    }
    SSL_write(ssl, kGreeting, int(std::strlen(kGreeting)));
    char buffer[512];
    while (!stopping_) {
      int received = SSL_read(ssl, buffer, sizeof buffer);
      if (received > 0) {
        SSL_write(ssl, buffer, received);
        continue;
      }
      if (!Interrupted(ssl, received)) break;
    }
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
}
