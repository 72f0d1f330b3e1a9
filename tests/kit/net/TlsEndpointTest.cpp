// SPDX-License-Identifier: GPL-3.0-or-later
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <openssl/ssl.h>

#include "kit/net/NetEndpoint.h"
#include "kit/net/TlsVerdict.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TlsTestServer.h"

namespace {

// Drives BNetEndpoint through real TLS handshakes against local servers and checks the TlsVerdict
// that StartTls returns. The fixture holds one set of test certificates per suite and trusts their
// CA for the length of each test. A typical test starts a server with one kind of certificate,
// connects in clear, starts TLS for a chosen host name and then compares the verdict's problem,
// text and fingerprint. Others use a bare listening socket to play a peer that does not speak TLS.
// The last test needs no network and checks only how fingerprints are spelled.
class TlsEndpointTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once per suite, and TlsRefusalTest inherits it, so that suite makes a
  // set of its own and assigns the shared pointer again.
  static void SetUpTestSuite() { certificates_ = new TestCertificates(); }
  static void TearDownTestSuite() { delete certificates_; }
  void SetUp() override { ASSERT_TRUE(certificates_->Ok()); }

  static const TestCertificates& Certificates() { return *certificates_; }
  // Worked out from the certificate file, not from the endpoint, so it is an independent value to
  // compare a verdict with.
  static std::string Fingerprint(CertificateKind kind) {
    return OpenSslFingerprint(certificates_->Files(kind).certificate);
  }

  // Connects to `server` and starts TLS for `host`.
  TlsVerdict ConnectTls(BNetEndpoint& endpoint, const TlsTestServer& server, const std::string& host,
                        const std::string& trusted = {}) {
    endpoint.SetTimeout(5'000'000);
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and this
    // function returns a verdict.
    EXPECT_EQ(B_OK, endpoint.Connect("127.0.0.1", server.Port()));
    return endpoint.StartTls(host, trusted);
  }

  // Makes a single Receive of at most 256 bytes, and gives an empty string on a closed connection
  // or an error. It does not wait for a full line, so it suits short messages that arrive in one
  // go.
  static std::string ReadSome(BNetEndpoint& endpoint) {
    char buffer[256];
    int32 received = endpoint.Receive(buffer, sizeof buffer);
    return received > 0 ? std::string(buffer, size_t(received)) : std::string();
  }

  // Built with the fixture object, which is after SetUpTestSuite and before SetUp, so
  // certificates_ is already set. A TrustedCaFile made inside a test takes precedence over this
  // one for its scope.
  TrustedCaFile trustTestCa_{certificates_->CaFile()};

 private:
  static inline TestCertificates* certificates_ = nullptr;
};

TEST_F(TlsEndpointTest, ACertificateFromTheTrustedCaCarriesDataBothWays) {
  for (const char* host : {"localhost", "127.0.0.1"}) {
    SCOPED_TRACE(host);
    // A new server for each host, so ServerNameSeen can only report the handshake of this pass.
    TlsTestServer server(Certificates().Files(CertificateKind::kValid));
    ASSERT_TRUE(server.Ok());
    BNetEndpoint endpoint;
    TlsVerdict verdict = ConnectTls(endpoint, server, host);
    ASSERT_TRUE(verdict.Accepted()) << verdict.Text();
    EXPECT_EQ(TlsProblem::kNone, verdict.problem);
    EXPECT_EQ(Fingerprint(CertificateKind::kValid), verdict.fingerprint);
    EXPECT_TRUE(endpoint.IsSecure());
    EXPECT_EQ(TlsTestServer::kGreeting, ReadSome(endpoint));
    // A name is sent for the server to choose its certificate by; an
    // address never is (RFC 6066).
    EXPECT_EQ(server.ServerNameSeen(), std::string(host) == "localhost" ? "localhost" : "");
    const std::string line = "GROUP test.a\r\n";
    ASSERT_EQ(int32(line.size()), endpoint.Send(line.data(), line.size()));
    // The server echoes what it receives, so reading the same line back proves both directions.
    EXPECT_EQ(line, ReadSome(endpoint));
  }
}

struct RefusalCase {
  CertificateKind kind;
  const char* host;
  TlsProblem problem;
  // A fragment to look for in the verdict's text, not the full message.
  const char* words;
};

// Takes the parameter through WithParamInterface because TestWithParam would bring in a second
// ::testing::Test base beside the one from TlsEndpointTest.
class TlsRefusalTest : public TlsEndpointTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each fault refuses with its reason and the fingerprint; trusting that
// fingerprint lets the same certificate through.
TEST_P(TlsRefusalTest, IsRefusedWithItsReasonThenAcceptedOnceTrusted) {
  const RefusalCase& fault = GetParam();
  TlsTestServer server(Certificates().Files(fault.kind));
  ASSERT_TRUE(server.Ok());
  const std::string fingerprint = Fingerprint(fault.kind);
  // A SHA-256 fingerprint has 32 bytes: 64 hex digits and 31 colons make 95 characters. The check
  // also rules out an empty string, which find() below would match in any text.
  ASSERT_EQ(95u, fingerprint.size());

  BNetEndpoint refused;
  TlsVerdict verdict = ConnectTls(refused, server, fault.host);
  EXPECT_TRUE(verdict.CertificateRefused());
  EXPECT_EQ(fault.problem, verdict.problem);
  EXPECT_EQ(fingerprint, verdict.fingerprint);
  EXPECT_NE(std::string::npos, verdict.Text().find(fault.words)) << verdict.Text();
  EXPECT_NE(std::string::npos, verdict.Text().find(fingerprint)) << verdict.Text();
  EXPECT_FALSE(refused.IsConnected());

  BNetEndpoint trusted;
  // Same server, host and certificate as before; the fingerprint is the only change, so it alone
  // accounts for the acceptance.
  verdict = ConnectTls(trusted, server, fault.host, fingerprint);
  ASSERT_TRUE(verdict.Accepted()) << verdict.Text();
  EXPECT_EQ(TlsTestServer::kGreeting, ReadSome(trusted));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TlsRefusalTest,
    ::testing::Values(RefusalCase{CertificateKind::kWrongName, "localhost", TlsProblem::kWrongName, "another host name"},
                      RefusalCase{CertificateKind::kValid, "news.example", TlsProblem::kWrongName, "another host name"},
                      RefusalCase{CertificateKind::kValid, "127.0.0.2", TlsProblem::kWrongName, "another host name"},
                      RefusalCase{CertificateKind::kSelfSigned, "localhost", TlsProblem::kSelfSigned, "self-signed"},
                      RefusalCase{CertificateKind::kExpired, "localhost", TlsProblem::kExpired, "expired"}));

// A server that speaks nothing newer than TLS 1.1 is refused, though a
// client that allows it can talk to it.
TEST_F(TlsEndpointTest, AServerOlderThanTls12IsRefused) {
  // The last argument holds the server to TLS 1.1. The flag before it is the one the STARTTLS test
  // sets to true.
  TlsTestServer server(Certificates().Files(CertificateKind::kValid), false, TLS1_1_VERSION);
  ASSERT_TRUE(server.Ok());
  {
    // A plain OpenSSL client first finds out whether this library can speak TLS 1.1 at all. If it
    // could not, the refusal below would prove nothing about the endpoint.
    SSL_CTX* lax = SSL_CTX_new(TLS_client_method());
    // At higher security levels OpenSSL 3 turns TLS 1.1 down even when the minimum version allows
    // it.
    SSL_CTX_set_security_level(lax, 0);
    SSL_CTX_set_cipher_list(lax, "DEFAULT:@SECLEVEL=0");
    SSL_CTX_set_min_proto_version(lax, TLS1_VERSION);
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address));
    SSL* ssl = SSL_new(lax);
    SSL_set_fd(ssl, socket);
    bool spoken = SSL_connect(ssl) == 1 && SSL_version(ssl) == TLS1_1_VERSION;
    if (spoken) SSL_shutdown(ssl);
    SSL_free(ssl);
    close(socket);
    SSL_CTX_free(lax);
    // GTEST_SKIP returns from the test at once, so it comes after the probe's socket and OpenSSL
    // objects have been released.
    if (!spoken) GTEST_SKIP() << "this OpenSSL speaks no TLS 1.1 even when allowed, so there is nothing to refuse";
  }
  BNetEndpoint endpoint;
  TlsVerdict verdict = ConnectTls(endpoint, server, "localhost");
  EXPECT_FALSE(verdict.Accepted());
  EXPECT_FALSE(endpoint.IsSecure());
  // Nothing a user could trust would make it safe.
  EXPECT_TRUE(verdict.fingerprint.empty()) << verdict.Text();
  EXPECT_NE(verdict.Text().find("protocol version"), std::string::npos) << verdict.Text();
}

// The trust store is the system's, so a folder of hashed certificates
// named by SSL_CERT_DIR is trusted as everywhere else.
TEST_F(TlsEndpointTest, ACaInTheFolderSslCertDirNamesIsTrusted) {
  namespace fs = std::filesystem;
  // A writable array, because mkdtemp replaces the six X characters in place. The folder name is
  // copied to a string only after that.
  char pattern[] = "/tmp/parchlet-certdir-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  std::string hash;
  // OpenSSL finds a CA in a certificate folder by the hash of its subject name, so the file has to
  // be named after what this command prints.
  if (FILE* pipe = popen(("openssl x509 -hash -noout -in '" + Certificates().CaFile() + "'").c_str(), "r")) {
    char line[64] = {};
    if (std::fgets(line, sizeof line, pipe)) hash = line;
    pclose(pipe);
  }
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) hash.pop_back();
  ASSERT_FALSE(hash.empty());
  // The suffix is a counter for certificates that share a hash; the first one is 0.
  fs::copy_file(Certificates().CaFile(), folder + "/" + hash + ".0");
  std::ofstream(folder + "/empty.pem").close();
  const char* oldDir = std::getenv("SSL_CERT_DIR");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  std::optional<std::string> restore = oldDir ? std::optional<std::string>(oldDir) : std::nullopt;
  {
    // Stands in for the fixture's CA file during this block. As the file is empty, acceptance can
    // come only from the folder.
    TrustedCaFile noFile(folder + "/empty.pem");
    TlsTestServer server(Certificates().Files(CertificateKind::kValid));
    ASSERT_TRUE(server.Ok());
    {
      BNetEndpoint endpoint;
      EXPECT_FALSE(ConnectTls(endpoint, server, "localhost").Accepted()) << "nothing trusted yet";
    }
    // Set after a refused attempt in the same process, so the acceptance below also shows that the
    // variable is looked at again for a later connection.
    setenv("SSL_CERT_DIR", folder.c_str(), 1);
    BNetEndpoint endpoint;
    TlsVerdict verdict = ConnectTls(endpoint, server, "localhost");
    EXPECT_TRUE(verdict.Accepted()) << verdict.Text();
  }
  // The environment belongs to the process, so a folder left in it would reach tests that run
  // later, after it has been deleted. A variable that was unset before is unset again, not made
  // empty.
  if (restore) setenv("SSL_CERT_DIR", restore->c_str(), 1);
  else unsetenv("SSL_CERT_DIR");
  fs::remove_all(folder);
}

TEST_F(TlsEndpointTest, AnIssuerOutsideTheTrustStoreIsUnknown) {
  // The trust store now holds just the self-signed certificate, which did not issue the valid one.
  // The chain is in order but ends at an issuer nobody here trusts.
  TrustedCaFile noTestCa(Certificates().Files(CertificateKind::kSelfSigned).certificate);
  TlsTestServer server(Certificates().Files(CertificateKind::kValid));
  ASSERT_TRUE(server.Ok());
  BNetEndpoint endpoint;
  TlsVerdict verdict = ConnectTls(endpoint, server, "localhost");
  EXPECT_TRUE(verdict.CertificateRefused());
  EXPECT_EQ(TlsProblem::kUnknownIssuer, verdict.problem) << verdict.Text();
}

TEST_F(TlsEndpointTest, AChangedCertificateIsRefusedShowingBothFingerprints) {
  TlsTestServer server(Certificates().Files(CertificateKind::kSelfSigned));
  ASSERT_TRUE(server.Ok());
  // Plays the fingerprint trusted earlier, while the server shows a different certificate. The
  // verdict must carry both, so that they can be compared.
  const std::string trusted = Fingerprint(CertificateKind::kExpired);
  BNetEndpoint endpoint;
  TlsVerdict verdict = ConnectTls(endpoint, server, "localhost", trusted);
  EXPECT_TRUE(verdict.CertificateRefused());
  EXPECT_EQ(trusted, verdict.trustedFingerprint);
  EXPECT_NE(std::string::npos, verdict.Text().find(Fingerprint(CertificateKind::kSelfSigned))) << verdict.Text();
  EXPECT_NE(std::string::npos, verdict.Text().find(trusted)) << verdict.Text();
}

// STARTTLS: the same endpoint first talks in clear, then starts TLS.
TEST_F(TlsEndpointTest, StartsTlsAfterAnExchangeInClear) {
  // With true the server starts in clear and waits for STARTTLS before it does the handshake.
  TlsTestServer server(Certificates().Files(CertificateKind::kValid), true);
  ASSERT_TRUE(server.Ok());
  BNetEndpoint endpoint;
  endpoint.SetTimeout(5'000'000);
  ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", server.Port()));
  EXPECT_EQ("200 ready\r\n", ReadSome(endpoint));
  ASSERT_EQ(10, endpoint.Send("STARTTLS\r\n", 10));
  // rfind with position 0 gives 0 only when the text starts with "382", the NNTP reply that tells
  // the client to go on with TLS. It must be read before StartTls, or its bytes would be taken for
  // part of the handshake.
  EXPECT_EQ(0u, ReadSome(endpoint).rfind("382", 0));
  EXPECT_FALSE(endpoint.IsSecure());
  TlsVerdict verdict = endpoint.StartTls("localhost");
  ASSERT_TRUE(verdict.Accepted()) << verdict.Text();
  EXPECT_EQ(TlsTestServer::kGreeting, ReadSome(endpoint));
}

// A peer that takes the connection but never answers the handshake.
TEST_F(TlsEndpointTest, ASilentServerEndsTheHandshakeAtTheTimeOut) {
  // Nothing ever accepts on this socket. The kernel still completes connections from the listen
  // queue, so Connect succeeds and the handshake is what gets no answer.
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, listen(listener, 4));
  // The address was bound with port 0, which lets the system choose a free port; this reads back
  // which one it was.
  ASSERT_EQ(0, getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length));

  BNetEndpoint endpoint;
  endpoint.SetTimeout(200'000);
  ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", ntohs(address.sin_port)));
  TlsVerdict verdict = endpoint.StartTls("localhost");
  EXPECT_EQ(B_TIMED_OUT, verdict.status);
  EXPECT_FALSE(endpoint.IsConnected());
  EXPECT_NE(std::string::npos, verdict.Text().find("timed out")) << verdict.Text();
  close(listener);
}

// A server that speaks NNTP in clear on the port named for TLS.
TEST_F(TlsEndpointTest, APlainServerFailsTheHandshakeWithoutACertificateToTrust) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, listen(listener, 4));
  ASSERT_EQ(0, getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length));
  // The accept blocks until the endpoint connects, so the peer has to run in a thread of its own.
  std::thread greeter([listener] {
    int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    const char greeting[] = "200 news server ready, in clear\r\n";
    // Leaves out the array's closing zero byte. MSG_NOSIGNAL turns a write to a closed connection
    // into an error instead of a SIGPIPE that would end the test program.
    send(peer, greeting, sizeof greeting - 1, MSG_NOSIGNAL);
    char ignored[512];
    // Reads until the endpoint hangs up. Closing with unread handshake bytes could reset the
    // connection and lose the greeting before the endpoint has seen it.
    while (recv(peer, ignored, sizeof ignored, 0) > 0) {}
    close(peer);
  });
  BNetEndpoint endpoint;
  endpoint.SetTimeout(5'000'000);
  ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", ntohs(address.sin_port)));
  TlsVerdict verdict = endpoint.StartTls("localhost");
  // Returns once the endpoint has dropped the connection, so a failed StartTls that kept it open
  // would leave the test waiting here.
  greeter.join();
  close(listener);
  EXPECT_FALSE(verdict.Accepted());
  EXPECT_FALSE(verdict.CertificateRefused());
  EXPECT_EQ(TlsProblem::kHandshakeFailed, verdict.problem);
  EXPECT_EQ("", verdict.fingerprint);
  EXPECT_NE(std::string::npos, verdict.Text().find("the secure connection could not be set up")) << verdict.Text();
  EXPECT_FALSE(endpoint.IsConnected());
}

TEST(TlsVerdictTest, FingerprintsAreReadInAnyCommonSpelling) {
  const std::string canonical =
      "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89";
  struct Case {
    std::string text;
    std::string expected;
  };
  // Case and separators do not matter, but the text must come to exactly 32 bytes. "abcdef" is too
  // short, an added ":00" makes 33, and "zz" is not hex; these and the empty text give an empty
  // string.
  const Case cases[] = {
      {canonical, canonical},
      {"abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789", canonical},
      {"ab cd ef 01 23 45 67 89 ab cd ef 01 23 45 67 89 ab cd ef 01 23 45 67 89 ab cd ef 01 23 45 67 89", canonical},
      {"abcdef", ""},
      {canonical + ":00", ""},
      {"zz" + canonical.substr(2), ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, TlsVerdict::NormalizedFingerprint(c.text)) << c.text;
}

}  // namespace
