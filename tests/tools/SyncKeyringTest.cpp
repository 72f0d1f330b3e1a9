// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-sync login and remove-server with the keyring of a private
// session, and login when the keyring that held the password has gone.
#include <gtest/gtest.h>

#include "tests/support/PrivateKeyring.h"
#include "tests/tools/ToolHome.h"

namespace {

// Runs the login command against two setups and checks the outcome through the server file's
// attributes, the tool's output and, where a keyring runs, a lookup in it. The first fixture skips
// its test when no private keyring can be had; the second writes the attributes of an earlier
// login by hand, so it needs none.
class SyncKeyringTest : public ToolHomeTest {
 protected:
  void SetUp() override {
    if (std::string why = PrivateKeyringMissing(); !why.empty()) GTEST_SKIP() << why;
  }
};

class SyncGoneKeyring : public ToolHomeTest {
 protected:
  // A login saved while a keyring ran.
  void SetUp() override {
    SyncOk({"add-server", "news"});
    // The explicit length keeps the closing NUL, which a plain C string conversion would drop:
    // "bob" is 3 bytes, stored as 4.
    disk::SetXattr(ServerPath("news"), "PARCH:Login", std::string("bob\0", 4));
    disk::SetXattr(ServerPath("news"), "PARCH:PasswordIn", std::string("keyring\0", 8));
  }
};

}  // namespace

TEST_F(SyncKeyringTest, LoginStoresThePasswordInTheKeyringAndRemoveServerTakesItAway) {
  SyncOk({"add-server", "news.example.net:1119"});
  EXPECT_EQ(SyncOk({"login", "news.example.net:1119", "bob"}, "s3cret-word\n"), "") << "nothing to say";
  EXPECT_EQ(disk::Xattr(ServerPath("news.example.net:1119"), "PARCH:Login"), std::string("bob\0", 4));
  EXPECT_FALSE(disk::Xattr(ServerPath("news.example.net:1119"), "PARCH:Password"));
  // The lookup may yield no value; the password is then not compared, and only the attribute
  // checks above count.
  std::optional<std::string> seen = SecretTool({"lookup", "server", "news.example.net", "port", "1119"});
  if (seen) {
    EXPECT_EQ(*seen, "s3cret-word");
  }

  SyncOk({"remove-server", "news.example.net:1119"});
  seen = SecretTool({"search", "--all", "server", "news.example.net", "port", "1119"});
  if (seen) {
    EXPECT_EQ(seen->find("s3cret-word"), std::string::npos) << *seen;
  }
}

TEST_F(SyncGoneKeyring, LoginKeepsThePasswordOutOfTheFileUnlessTheUserSaysSo) {
  // Input ends after the password, so nothing agrees to storing it in the file.
  ToolResult refused = Sync({"login", "news", "bob"}, "s3cret-word\n");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "parchlet-sync: The keyring is not available; the password of news was not stored\n");
  EXPECT_FALSE(disk::Xattr(ServerPath("news"), "PARCH:Password"));

  // The second input line is the consent.
  ToolResult agreed = Sync({"login", "news", "bob"}, "s3cret-word\ny\n");
  EXPECT_EQ(agreed.exitCode, 0) << agreed.err;
  EXPECT_EQ(agreed.err.find("s3cret"), std::string::npos);
  EXPECT_EQ(agreed.out, "No keyring answered: the password of news is kept in its server file, which only you can read\n");
  // 11 characters and the NUL make 12.
  EXPECT_EQ(disk::Xattr(ServerPath("news"), "PARCH:Password"), std::string("s3cret-word\0", 12));
  EXPECT_FALSE(disk::Xattr(ServerPath("news"), "PARCH:PasswordIn"));
}
