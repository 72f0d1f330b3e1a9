// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/net/TlsSession.h"
#include "kit/net/WakeSignal.h"
#include "kit/support/Clock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

// The first fault the chain check found; later ones are mostly its echoes.
struct FirstFault {
  // X509_V_OK stands for "no fault yet"; RecordFault writes only while it is still there.
  int error = X509_V_OK;
};

// Reserves one slot for the whole process on first use, so that Handshake and RecordFault reach
// the same pointer on any SSL object.
int FaultIndex() {
  static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

// Records instead of refusing, so that the handshake completes and the
// fingerprint is known; nothing is sent before the verdict.
int RecordFault(int preverified, X509_STORE_CTX* store) {
  if (preverified) return 1;
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* fault = ssl ? static_cast<FirstFault*>(SSL_get_ex_data(ssl, FaultIndex())) : nullptr;
  if (fault && fault->error == X509_V_OK) fault->error = X509_STORE_CTX_get_error(store);
  return 1;
}

TlsProblem ProblemOf(int error) {
  switch (error) {
    case X509_V_OK: return TlsProblem::kNone;
    case X509_V_ERR_CERT_HAS_EXPIRED: return TlsProblem::kExpired;
    case X509_V_ERR_CERT_NOT_YET_VALID: return TlsProblem::kNotYetValid;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return TlsProblem::kWrongName;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN: return TlsProblem::kSelfSigned;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return TlsProblem::kUnknownIssuer;
    default: return TlsProblem::kOtherCertificateFault;
  }
}

// SHA-256 gives 32 bytes, so the text is 95 characters: 64 upper-case hex digits and 31 colons.
// Handshake compares it as a string, so a change of form here would break every match with a
// trusted fingerprint.
std::string Fingerprint(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (certificate == nullptr || X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return {};
  std::string text;
  char pair[4];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : ":%02X", digest[i]);
    text += pair;
  }
  return text;
}

// Takes the oldest queued error and drops the rest. Entries left behind would make SSL_get_error
// misjudge a later call on this thread.
std::string OpenSslError() {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return {};
  const char* reason = ERR_reason_error_string(code);
  return reason ? reason : std::string();
}

bool IsAddressLiteral(const std::string& host) {
  unsigned char address[16];
  return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// The socket under the session, written with MSG_NOSIGNAL: OpenSSL's own
// socket BIO uses write(), which raises SIGPIPE on a closed peer.
int SocketOf(BIO* bio) { return int(reinterpret_cast<intptr_t>(BIO_get_data(bio))); }

// A result of 0 is not retried: it is the peer's close and goes on to OpenSSL as the end of data.
bool ShouldRetry(ssize_t result) {
  return result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
}

int SocketWrite(BIO* bio, const char* data, int size) {
  BIO_clear_retry_flags(bio);
  ssize_t result = send(SocketOf(bio), data, size_t(size), MSG_NOSIGNAL);
  // The retry flag is what turns EAGAIN into SSL_ERROR_WANT_WRITE in AfterCall; without it a full
  // send buffer would count as a failure. The flags are cleared first so that none stays set from
  // an earlier call.
  if (ShouldRetry(result)) BIO_set_retry_write(bio);
  return int(result);
}

int SocketRead(BIO* bio, char* data, int size) {
  BIO_clear_retry_flags(bio);
  ssize_t result = recv(SocketOf(bio), data, size_t(size), 0);
  if (ShouldRetry(result)) BIO_set_retry_read(bio);
  return int(result);
}

// OpenSSL flushes the BIO during the handshake and takes anything but success as a failure.
// Nothing is buffered here, so 1 is the true answer.
long SocketControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

int SocketCreate(BIO* bio) {
  // BIO reads and writes are refused until the BIO is marked as initialised.
  BIO_set_init(bio, 1);
  return 1;
}

BIO_METHOD* SocketMethod() {
  static BIO_METHOD* method = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "parchlet socket");
    BIO_meth_set_write(made, SocketWrite);
    BIO_meth_set_read(made, SocketRead);
    BIO_meth_set_ctrl(made, SocketControl);
    BIO_meth_set_create(made, SocketCreate);
    return made;
  }();
  return method;
}


}  // namespace

BTlsSession::BTlsSession(int socket) : socket_(socket) {}

// Configure may stop halfway, so either pointer can be null. SSL_free frees the BIO too, but the
// method has no destroy call, so the socket stays open for its owner to close.
BTlsSession::~BTlsSession() {
  if (ssl_) SSL_free(ssl_);
  if (context_) SSL_CTX_free(context_);
}

bigtime_t BTlsSession::Now() { return system_time(); }

bigtime_t BTlsSession::DeadlineAfter(bigtime_t timeout) {
  if (timeout == B_INFINITE_TIMEOUT) return B_INFINITE_TIMEOUT;
  return Now() + std::max<bigtime_t>(timeout, 0);
}

bool BTlsSession::Configure(const std::string& host) {
  context_ = SSL_CTX_new(TLS_client_method());
  if (context_ == nullptr) return false;
  SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
  // SSL_CERT_FILE and SSL_CERT_DIR reach OpenSSL through here.
  SSL_CTX_set_default_verify_paths(context_);
  SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, RecordFault);
  // A server that just closes its side is an end of data, as with plain TCP.
  SSL_CTX_set_options(context_, SSL_OP_IGNORE_UNEXPECTED_EOF);
  ssl_ = SSL_new(context_);
  if (ssl_ == nullptr) return false;
  BIO* bio = BIO_new(SocketMethod());
  if (bio == nullptr) return false;
  BIO_set_data(bio, reinterpret_cast<void*>(intptr_t(socket_)));
  // One BIO serves both directions, and the SSL object takes over its single reference, so it must
  // not be freed here.
  SSL_set_bio(ssl_, bio, bio);
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl_);
  // A literal is checked against the certificate's IP addresses and sent without a server name,
  // since SNI carries host names only.
  if (IsAddressLiteral(host)) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
  // "*.example.org" may still match a host, "ne*.example.org" may not.
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  return SSL_set_tlsext_host_name(ssl_, host.c_str()) == 1 && X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) == 1;
}

// Waits for what OpenSSL needs after a call that could not finish at once.
BTlsSession::Wait BTlsSession::AfterCall(int result, bigtime_t deadline, status_t* ended) {
  // Has to follow the SSL call directly, because it also looks at the thread's error queue, which
  // other OpenSSL calls change.
  int error = SSL_get_error(ssl_, result);
  short events = 0;
  switch (error) {
    case SSL_ERROR_NONE: return Wait::kDone;
    case SSL_ERROR_WANT_READ: events = POLLIN; break;
    case SSL_ERROR_WANT_WRITE: events = POLLOUT; break;
    case SSL_ERROR_ZERO_RETURN: return Wait::kClosed;
    case SSL_ERROR_SYSCALL:
      if (errno == EINTR) return Wait::kAgain;
      return Wait::kFailed;
    default: return Wait::kFailed;
  }
  // As the endpoint does before a plain receive waits: the ACK held back
  // goes now, so that a server holding its next piece for it is not kept.
  if (events == POLLIN) {
    int on = 1;
    setsockopt(socket_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
  }
  status_t ready = WaitForSocket(socket_, events, deadline, wake_);
  // kAgain tells the caller to repeat the same SSL call. `ended` is written only when the wait
  // itself fails, with a time-out or wake status, so callers set it to B_ERROR beforehand.
  if (ready == B_OK) return Wait::kAgain;
  *ended = ready;
  return Wait::kFailed;
}

TlsVerdict BTlsSession::Handshake(const std::string& host, const std::string& trustedFingerprint,
                                  bigtime_t deadline) {
  TlsVerdict verdict;
  ERR_clear_error();
  FirstFault fault;
  if (!Configure(host)) {
    verdict.problem = TlsProblem::kHandshakeFailed;
    verdict.detail = OpenSslError();
    return verdict;
  }
  // `fault` lives on this stack frame, so the slot is emptied again after the loop, before any
  // return that follows; RecordFault copes with a null there.
  SSL_set_ex_data(ssl_, FaultIndex(), &fault);
  status_t ended = B_ERROR;
  Wait wait = Wait::kAgain;
  while (wait == Wait::kAgain) {
    int result = SSL_connect(ssl_);
    wait = result == 1 ? Wait::kDone : AfterCall(result, deadline, &ended);
  }
  SSL_set_ex_data(ssl_, FaultIndex(), nullptr);
  if (wait != Wait::kDone) {
    verdict.status = ended;
    verdict.problem = TlsProblem::kHandshakeFailed;
    verdict.detail = OpenSslError();
    if (verdict.detail.empty() && wait == Wait::kClosed) verdict.detail = "closed by the server";
    return verdict;
  }
  // Catches a verification result that reached the session without passing through the callback.
  if (fault.error == X509_V_OK && SSL_get_verify_result(ssl_) != X509_V_OK) fault.error = int(SSL_get_verify_result(ssl_));
  X509* peer = SSL_get1_peer_certificate(ssl_);
  verdict.fingerprint = Fingerprint(peer);
  X509_free(peer);
  verdict.problem = peer ? ProblemOf(fault.error) : TlsProblem::kOtherCertificateFault;
  if (peer == nullptr) verdict.detail = "no certificate";
  else if (verdict.problem == TlsProblem::kOtherCertificateFault)
    verdict.detail = X509_verify_cert_error_string(fault.error);

  std::string trusted = TlsVerdict::NormalizedFingerprint(trustedFingerprint);
  // A matching fingerprint outweighs any certificate fault, yet `problem` keeps it: a self-signed
  // certificate the user trusts gives B_OK together with kSelfSigned. An empty `trusted` must not
  // count, or it would equal the empty fingerprint of a missing certificate.
  if (verdict.problem == TlsProblem::kNone || (!trusted.empty() && trusted == verdict.fingerprint)) {
    verdict.status = B_OK;
    established_ = true;
    return verdict;
  }
  // established_ stays false, so Send and Receive refuse to work although the handshake itself
  // completed.
  verdict.status = B_PERMISSION_DENIED;
  if (!trusted.empty()) verdict.trustedFingerprint = trusted;
  return verdict;
}

int32 BTlsSession::Send(const void* data, size_t size, bigtime_t timeout) {
  if (!established_ || (data == nullptr && size > 0)) return -1;
  const char* bytes = static_cast<const char*>(data);
  size_t sent = 0;
  bigtime_t deadline = DeadlineAfter(timeout);
  status_t ended = B_ERROR;
  while (sent < size) {
    int chunk = int(std::min<size_t>(size - sent, INT_MAX));
    // OpenSSL wants an unfinished write repeated with the same arguments. `sent` moves only on
    // success, so the pointer and length come out the same after kAgain.
    int result = SSL_write(ssl_, bytes + sent, chunk);
    if (result > 0) {
      sent += size_t(result);
      continue;
    }
    if (AfterCall(result, deadline, &ended) != Wait::kAgain) return -1;
  }
  return int32(std::min<size_t>(size, INT32_MAX));
}

int32 BTlsSession::Receive(void* buffer, size_t size, bigtime_t timeout) {
  if (!established_) return B_NO_INIT;
  if (buffer == nullptr || size == 0) return B_BAD_VALUE;
  int chunk = int(std::min<size_t>(size, INT32_MAX));
  bigtime_t deadline = DeadlineAfter(timeout);
  status_t ended = B_ERROR;
  for (;;) {
    int result = SSL_read(ssl_, buffer, chunk);
    if (result > 0) return int32(result);
    switch (AfterCall(result, deadline, &ended)) {
      case Wait::kAgain: continue;
      case Wait::kClosed: return 0;
      case Wait::kDone: return 0;
      // B_TIMED_OUT or B_INTERRUPTED when the wait ended it, B_ERROR when TLS itself failed.
      case Wait::kFailed: return ended;
    }
  }
}

void BTlsSession::Shutdown() {
  // A single call sends the closing alert without waiting for the peer's. The flag goes down
  // afterwards, so a second Shutdown sends nothing.
  if (established_) SSL_shutdown(ssl_);
  established_ = false;
}
