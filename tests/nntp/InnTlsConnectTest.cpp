// SPDX-License-Identifier: GPL-3.0-or-later
// Connecting over TLS to a real INN 2 that serves certificates the test
// made: implicit TLS on its own port, STARTTLS on the plain one, and the
// trust the user gives a certificate that fails verification.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/PLException.h"
#include "store/NewsDirs.h"
#include "store/ServerFile.h"
#include "tests/nntp/EngineHarness.h"
#include "tests/support/InnServer.h"
#include "tests/support/TestCertificates.h"

using ::testing::HasSubstr;

namespace {

// Runs the engine against a live INN that presents a certificate of a chosen kind, and checks what
// the user is told and whether a group can then be selected. StartInn comes first in a test,
// because AddServer takes the port from the running server and names the server file after it;
// RunBatch then connects by that name. The certificates are made once per suite and shared by its
// tests, while each test starts its own INN and puts the CA into the trust store anew.
class InnTlsConnectTest : public EngineTest {
 protected:
  // InnTlsRefusedTest inherits this pair, so each of the two suites makes its own set and deletes
  // it at its end.
  static void SetUpTestSuite() { certificates_ = new TestCertificates(); }
  static void TearDownTestSuite() { delete certificates_; }

  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(certificates_->Ok());
    // An optional, so that the trust begins after the base set-up and ends in TearDown before the
    // base tears down, not when the fixture is destroyed.
    trustTestCa_.emplace(certificates_->CaFile());
  }
  void TearDown() override {
    trustTestCa_.reset();
    EngineTest::TearDown();
  }

  void StartInn(CertificateKind kind, InnOptions options = {}) {
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    CertificateFiles files = certificates_->Files(kind);
    // The group and both TLS paths replace whatever the caller passed; other options, such as the
    // login, come through.
    options.groups = {"test.tls"};
    options.tlsCertificate = files.certificate;
    options.tlsKey = files.key;
    ASSERT_EQ(inn_.Start(options), B_OK) << inn_.Error();
  }

  // A server file for INN's TLS port (or its plain one for STARTTLS).
  std::string AddServer(ServerSecurity security, const std::string& trusted = {}) {
    // Any security other than kTls goes to the plain port.
    uint16 port = security == ServerSecurity::kTls ? inn_.TlsPort() : inn_.Port();
    std::string name = "127.0.0.1:" + std::to_string(port);
    ServerFile file(alldirs->Servers(), name);
    EXPECT_EQ(B_OK, file.Create());
    EXPECT_EQ(B_OK, file.SetSecurity(security));
    if (!trusted.empty()) {
      EXPECT_EQ(B_OK, file.SetTrustedFingerprint(trusted));
    }
    return name;
  }

  // Without a reply the text begins with "no reply", so a check of the first four characters
  // compares "no r" with "211 " and fails.
  std::string Group(const std::string& name) { return Ask("GROUP " + name).value_or("no reply\n" + Log()); }

  static std::string Fingerprint(CertificateKind kind) {
    return OpenSslFingerprint(certificates_->Files(kind).certificate);
  }

  InnServer inn_;

 private:
  std::optional<TrustedCaFile> trustTestCa_;
  static inline TestCertificates* certificates_ = nullptr;
};

struct RefusedCase {
  const char* name;
  CertificateKind kind;
  const char* reason;
};

// GoogleTest finds this by the argument's namespace and prints the case's name instead of its
// bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class InnTlsRefusedTest : public InnTlsConnectTest, public ::testing::WithParamInterface<RefusedCase> {};

}  // namespace

TEST_F(InnTlsConnectTest, ImplicitTlsWithTheCaInTheTrustStoreReads) {
  StartInn(CertificateKind::kValid);
  std::string server = AddServer(ServerSecurity::kTls);
  ASSERT_TRUE(RunBatch({Connect(server)}));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_EQ(Group("test.tls").substr(0, 4), "211 ");
}

TEST_P(InnTlsRefusedTest, IsRefusedWithTheReasonAndFingerprintUntilTrusted) {
  const RefusedCase& c = GetParam();
  StartInn(c.kind);
  const std::string fingerprint = Fingerprint(c.kind);
  std::string server = AddServer(ServerSecurity::kTls);
  // True means that the batch ran to its end, not that the connection was made: the checks below
  // expect a refusal.
  ASSERT_TRUE(RunBatch({Connect(server)}));
  ASSERT_EQ(alerts_.Texts().size(), 1u);
  EXPECT_THAT(alerts_.Texts()[0], HasSubstr("Can not connect securely to server " + server + ": "));
  EXPECT_THAT(alerts_.Texts()[0], HasSubstr(c.reason));
  EXPECT_THAT(alerts_.Texts()[0], HasSubstr(fingerprint));
  EXPECT_FALSE(engine_.IsConnected());

  // Trust is added to the file already on disk, and the next connect has to pick it up from there.
  ASSERT_EQ(B_OK, ServerFile(alldirs->Servers(), server).SetTrustedFingerprint(fingerprint));
  ASSERT_TRUE(RunBatch({Connect(server)}));
  // The alert of the first try is still in the list, so a size of 1 means that the second try
  // added none.
  EXPECT_EQ(alerts_.Texts().size(), 1u) << alerts_.Texts().back();
  EXPECT_EQ(Group("test.tls").substr(0, 4), "211 ");
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, InnTlsRefusedTest,
    ::testing::Values(RefusedCase{"WrongName", CertificateKind::kWrongName, "for another host name"},
                      RefusedCase{"SelfSigned", CertificateKind::kSelfSigned, "self-signed"},
                      RefusedCase{"Expired", CertificateKind::kExpired, "expired"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InnTlsConnectTest, ACertificateOtherThanTheTrustedOneIsRefusedShowingBoth) {
  StartInn(CertificateKind::kSelfSigned);
  // The fingerprint of a different certificate from the one INN presents: trust holds for one
  // exact certificate, not for the server.
  const std::string trusted = Fingerprint(CertificateKind::kExpired);
  std::string server = AddServer(ServerSecurity::kTls, trusted);
  ASSERT_TRUE(RunBatch({Connect(server)}));
  ASSERT_EQ(alerts_.Texts().size(), 1u);
  EXPECT_THAT(alerts_.Texts()[0], HasSubstr(Fingerprint(CertificateKind::kSelfSigned)));
  EXPECT_THAT(alerts_.Texts()[0], HasSubstr("not the trusted certificate " + trusted));
}

TEST_F(InnTlsConnectTest, StartTlsComesBeforeTheLoginAnInnRequires) {
  StartInn(CertificateKind::kValid, {.requireLogin = true, .user = "reader", .password = "right horse"});
  std::string server = AddServer(ServerSecurity::kStartTls);
  StoreLogin(server, "reader", "right horse");
  ASSERT_TRUE(RunBatch({Connect(server)}));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_EQ(Group("test.tls").substr(0, 4), "211 ") << Group("test.tls");
  std::string log = Log();
  size_t startTls = log.find("STARTTLS\r\n");
  // The log has a marker in place of the user name. Both positions are checked against npos first,
  // because npos is the largest size_t and a missing login would pass the comparison.
  size_t login = log.find("AUTHINFO USER <login>");
  ASSERT_NE(startTls, std::string::npos) << log;
  ASSERT_NE(login, std::string::npos) << log;
  EXPECT_LT(startTls, login) << log;
}
