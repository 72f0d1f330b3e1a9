// SPDX-License-Identifier: GPL-3.0-or-later
// Connecting and logging in against a real INN 2, started by the test.
#include <gtest/gtest.h>

#include "tests/nntp/EngineHarness.h"
#include "tests/support/InnServer.h"

namespace {

class InnConnectTest : public EngineTest {
 protected:
  void StartInn(const InnOptions& options) {
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(inn_.Start(options), B_OK) << inn_.Error();
  }

  // The engine's answer to GROUP on the connection the batch left open.
  std::string Group(const std::string& name) { return Ask("GROUP " + name).value_or(""); }

  InnServer inn_;
};

}  // namespace

TEST_F(InnConnectTest, ConnectsInReaderMode) {
  StartInn({.groups = {"test.connect"}});
  ASSERT_TRUE(RunBatch({Connect(inn_.ServerName())}));
  EXPECT_TRUE(alerts_.Texts().empty());
  EXPECT_TRUE(engine_.IsConnected());
  EXPECT_EQ(Group("test.connect").substr(0, 4), "211 ");
}

TEST_F(InnConnectTest, TheStoredPasswordLogsInWhenTheServerAsks) {
  StartInn({.groups = {"test.login"}, .requireLogin = true, .user = "reader", .password = "right horse"});
  StoreLogin(inn_.ServerName(), "reader", "right horse");
  ASSERT_TRUE(RunBatch({Connect(inn_.ServerName())}));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_EQ(Group("test.login").substr(0, 4), "211 ");
  // The log must show that a password was sent but not which one: a placeholder stands in its
  // place.
  EXPECT_EQ(Log().find("right horse"), std::string::npos);
  EXPECT_NE(Log().find("AUTHINFO PASS <password>\n"), std::string::npos);
}

TEST_F(InnConnectTest, AWrongPasswordIsRejectedWithAnAlert) {
  StartInn({.groups = {"test.login"}, .requireLogin = true, .user = "reader", .password = "right horse"});
  StoreLogin(inn_.ServerName(), "reader", "wrong horse");
  // INN asks for the login at the first reader command.
  BMessage select(SELECT_GROUP);
  select.AddString(field::kGroup, "test.login");
  ASSERT_TRUE(RunBatch({Connect(inn_.ServerName()), select}));
  ASSERT_EQ(alerts_.Texts().size(), 1u) << Log();
  EXPECT_EQ(alerts_.Texts()[0].rfind("The server refused the login: 481 ", 0), 0u) << alerts_.Texts()[0];
}
