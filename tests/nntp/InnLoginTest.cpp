// SPDX-License-Identifier: GPL-3.0-or-later
// When a stored login goes to a real INN 2, with compression on (as it is
// by default): never in clear unasked, before compression where that is
// safe, and over a new connection when a compressed session asks for it.
#include <gtest/gtest.h>

#include "store/KnownCapabilities.h"
#include "store/ServerFile.h"
#include "tests/nntp/HandlerFixture.h"
#include "tests/support/InnServer.h"
#include "tests/support/TestCertificates.h"

namespace {

const char kGroup[] = "test.login";

class InnLoginTest : public HandlerTest {
 protected:
  static void SetUpTestSuite() { certificates_ = new TestCertificates(); }
  static void TearDownTestSuite() { delete certificates_; }

  void SetUp() override {
    HandlerTest::SetUp();
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(certificates_->Ok());
    trustTestCa_.emplace(certificates_->CaFile());
  }
  void TearDown() override {
    trustTestCa_.reset();
    HandlerTest::TearDown();
  }

  // An INN that offers TLS (and so refuses a login in clear), with three
  // articles in the group.
  void StartInn(bool requireLogin) {
    CertificateFiles files = certificates_->Files(CertificateKind::kValid);
    ASSERT_EQ(inn_.Start({.groups = {kGroup}, .requireLogin = requireLogin, .user = "reader",
                          .password = "right horse", .tlsCertificate = files.certificate, .tlsKey = files.key}),
              B_OK)
        << inn_.Error();
    for (int i = 1; i <= 3; ++i)
      ASSERT_EQ(inn_.Post({.newsgroups = kGroup, .messageId = "<l" + std::to_string(i) + "@login.test>"}), B_OK)
          << inn_.Error();
  }
  // The server file of INN's plain port or of its TLS one, a login stored.
  std::string AddServer(ServerSecurity security) {
    uint16 port = security == ServerSecurity::kTls ? inn_.TlsPort() : inn_.Port();
    std::string name = "127.0.0.1:" + std::to_string(port);
    ServerFile file(alldirs->Servers(), name);
    EXPECT_EQ(B_OK, file.Create());
    EXPECT_EQ(B_OK, file.SetSecurity(security));
    StoreLogin(name, "reader", "right horse");
    Subscribe(kGroup, name, 0);
    return name;
  }
  bool FetchHeaders(const std::string& server) {
    return RunBatch({Connect(server), WithGroup(GET_HEADERS, kGroup), BMessage(DISCONNECT)});
  }
  // Where `text` comes in the log, npos when it does not.
  size_t InLog(const std::string& text, size_t from = 0) const { return Log().find(text, from); }

  InnServer inn_;
  std::optional<TrustedCaFile> trustTestCa_;
  static TestCertificates* certificates_;
};

TestCertificates* InnLoginTest::certificates_ = nullptr;

}  // namespace

// The fault this guards against: with the login sent before COMPRESS to a
// plain INN that wants none, every request failed ("Seems to be an error,
// code: 483").
TEST_F(InnLoginTest, APlainServerThatWantsNoLoginFetchesHeadersWithALoginStored) {
  StartInn(false);
  const std::string server = AddServer(ServerSecurity::kPlain);
  ASSERT_TRUE(FetchHeaders(server));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front() << "\n" << Log();
  EXPECT_EQ(Files(kGroup).size(), 3u);
  EXPECT_EQ(InLog("AUTHINFO"), std::string::npos) << Log();
  EXPECT_NE(InLog("\n206 "), std::string::npos) << Log();
}

TEST_F(InnLoginTest, OverTlsTheLoginGoesBeforeCompression) {
  StartInn(true);
  const std::string server = AddServer(ServerSecurity::kTls);
  ASSERT_TRUE(FetchHeaders(server));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front() << "\n" << Log();
  EXPECT_EQ(Files(kGroup).size(), 3u);
  size_t login = InLog("AUTHINFO PASS <password>");
  ASSERT_NE(login, std::string::npos) << Log();
  EXPECT_LT(login, InLog("COMPRESS DEFLATE")) << Log();
}

// A server that asks in clear (480) gets the login it asked for, before
// compression; the next session sends it there at once.
TEST_F(InnLoginTest, APlainServerThatAsksGetsTheLoginBeforeCompressionFromThenOn) {
  StartInn(true);
  const std::string server = AddServer(ServerSecurity::kPlain);
  ASSERT_TRUE(FetchHeaders(server));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front() << "\n" << Log();
  EXPECT_EQ(Files(kGroup).size(), 3u);
  EXPECT_TRUE(known_capabilities::AsksForLogin(server));
  // Asked inside compression: the login went over a new connection.
  const size_t compressed = InLog("\n206 "), asked = InLog("480 "), quit = InLog("QUIT"),
               login = InLog("AUTHINFO USER <login>");
  EXPECT_LT(compressed, asked) << Log();
  EXPECT_LT(asked, quit) << Log();
  EXPECT_LT(quit, login) << Log();
  EXPECT_LT(login, InLog("COMPRESS DEFLATE", quit)) << Log();
  const size_t second = Log().size();
  ASSERT_TRUE(RunBatch({Connect(server), BMessage(DISCONNECT)}));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  size_t again = InLog("AUTHINFO PASS <password>", second);
  ASSERT_NE(again, std::string::npos) << Log().substr(second);
  EXPECT_LT(again, InLog("COMPRESS DEFLATE", second)) << Log().substr(second);
}
