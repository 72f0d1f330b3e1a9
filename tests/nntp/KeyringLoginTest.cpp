// SPDX-License-Identifier: GPL-3.0-or-later
// Logging in with a password the keyring holds: against a private INN 2
// with the keyring of a private session, and against the scripted server
// when the keyring that holds the password has gone.
#include <gtest/gtest.h>

#include "kit/security/SecretStore.h"
#include "store/ServerFile.h"
#include "tests/nntp/EngineHarness.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/InnServer.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/ScriptedServer.h"

using Reply = ScriptedReply;
using Lines = std::vector<std::string>;

namespace {

// Checks logins whose password is kept in the keyring. The INN tests save the login through
// ServerFile while the private keyring runs, and one of them then hides the keyring before
// connecting. The parameterised test writes the attributes of such a login by hand and has the
// scripted server ask for it at different moments. Each test sends the engine a batch of a connect
// and group selections, then compares the alerts with what was logged or received.
BMessage Select(const std::string& group) {
  BMessage select(SELECT_GROUP);
  select.AddString(field::kGroup, group);
  return select;
}

class InnKeyringTest : public EngineTest {
 protected:
  void SetUp() override {
    // Both checks come before the engine and INN are started; a skip inside SetUp leaves it at
    // once and keeps the test body from running.
    if (std::string why = PrivateKeyringMissing(); !why.empty()) GTEST_SKIP() << why;
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    EngineTest::SetUp();
    ASSERT_EQ(inn_.Start({.groups = {"test.login"}, .requireLogin = true, .user = "reader", .password = "right horse"}),
              B_OK)
        << inn_.Error();
  }
  ServerFile File() { return ServerFile(alldirs->Servers(), inn_.ServerName()); }
  std::string FilePath() { return alldirs->Servers().Path() + "/" + inn_.ServerName(); }

  InnServer inn_;
};

}  // namespace

TEST_F(InnKeyringTest, ThePasswordFromTheKeyringLogsIn) {
  ServerFile file = File();
  ASSERT_EQ(file.Create(), B_OK);
  ASSERT_EQ(file.WriteLogin("reader", "right horse"), B_OK);
  // The password must have gone to the keyring alone, with no copy in the server file's
  // attributes.
  ASSERT_FALSE(disk::Xattr(FilePath(), "PARCH:Password"));

  ASSERT_TRUE(RunBatch({Connect(inn_.ServerName()), Select("test.login")}));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  // The log masks the password, so the marker proves that it was sent and the next check that its
  // text was not written out.
  EXPECT_NE(Log().find("AUTHINFO PASS <password>\n"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("right horse"), std::string::npos);
  // Removing the server must take its password out of the keyring too. The lookup below uses the
  // host and port parsed from the server's name, the keys of the entry.
  ASSERT_EQ(file.Remove(), B_OK);
  std::string secret;
  ServerAddress address;
  ASSERT_EQ(ServerAddress::Parse(inn_.ServerName(), address), B_OK);
  EXPECT_EQ(SecretStore(ServerFile::kKeyringSchema)
                .Lookup({{"server", address.host}, {"port", std::to_string(address.port)}}, &secret),
            SecretResult::kNotFound);
}

TEST_F(InnKeyringTest, AGoneKeyringIsSaidOnceAndNoPasswordIsSent) {
  ServerFile file = File();
  ASSERT_EQ(file.Create(), B_OK);
  ASSERT_EQ(file.WriteLogin("reader", "right horse"), B_OK);
  // Has to follow WriteLogin, which needs the keyring to store the password.
  HiddenKeyring gone;
  // The second selection gives the engine another occasion to want the password; the alert must
  // still come only once.
  ASSERT_TRUE(RunBatch({Connect(inn_.ServerName()), Select("test.login"), Select("test.login")}));
  EXPECT_EQ(alerts_.Texts(),
            Lines{"The keyring is not available; the password of " + inn_.ServerName() + " cannot be read"});
  EXPECT_EQ(Log().find("AUTHINFO"), std::string::npos) << Log();
}

namespace {

// A login saved while a keyring ran, read where none does now.
struct GoneCase {
  const char* name;
  const char* greeting;
  const char* modeReader;  // the reply to MODE READER
  Lines commands;          // what the server must have received
};

void PrintTo(const GoneCase& c, std::ostream* out) { *out << c.name; }

class KeyringGoneLogin : public EngineTest, public ::testing::WithParamInterface<GoneCase> {
 protected:
  void StoreKeyringLogin(const std::string& server) {
    std::string path = alldirs->Servers().Path() + "/" + server;
    disk::Write(path, "");
    // The explicit lengths count the closing NUL that belongs to the stored value: 6 + 1 bytes for
    // "reader", 7 + 1 for "keyring".
    disk::SetXattr(path, "PARCH:Login", std::string("reader\0", 7));
    disk::SetXattr(path, "PARCH:PasswordIn", std::string("keyring\0", 8));
  }
};

}  // namespace

TEST_P(KeyringGoneLogin, IsSaidOnceAndNothingOfTheLoginIsSent) {
  const GoneCase& c = GetParam();
  ScriptedServer server;
  server.SetGreeting(Reply::Line(c.greeting));
  server.On("MODE READER", Reply::Line(c.modeReader));
  server.On("GROUP *", Reply::Line("480 authentication required"));
  // A login would be accepted here, so one sent by mistake would show up in the received commands.
  server.On("AUTHINFO *", Reply::Line("281 ok"));
  StoreKeyringLogin(server.ServerName());
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), Select("a"), Select("a")}));
  EXPECT_EQ(alerts_.Texts(),
            Lines{"The keyring is not available; the password of " + server.ServerName() + " cannot be read"});
  EXPECT_EQ(server.Commands(), c.commands);
}

// The later the server asks, the more it has received: nothing after a greeting of 205, no GROUP
// after a 480 to MODE READER, and a single "GROUP a" in the last case although the batch selects
// the group twice.
INSTANTIATE_TEST_SUITE_P(
    WhenAsked, KeyringGoneLogin,
    ::testing::Values(GoneCase{"InTheGreeting", "205 login please", "200 reader", {}},
                      GoneCase{"AtModeReader", "200 news ready", "480 log in first", {"CAPABILITIES", "MODE READER"}},
                      GoneCase{"AtTheFirstCommand", "200 news ready", "200 reader",
                               {"CAPABILITIES", "MODE READER", "GROUP a"}}),
    [](const ::testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });
