// SPDX-License-Identifier: GPL-3.0-or-later
// Where a server's password lives: in the keyring of a private session
// when one answers (the file then holds the name only), in the file when
// none does, and what happens when a keyring that held it has gone.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "kit/security/SecretStore.h"
#include "store/ServerFile.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/TempHome.h"

namespace {

// Every attribute of the file with its value, as getfattr -d shows them.
std::map<std::string, std::string> Attributes(const std::string& path) {
  std::map<std::string, std::string> found;
  // A call with size 0 returns the room needed, and a second call fills the buffer. Both return -1
  // on failure, which std::max turns into 0 before the cast to size_t would make it a huge length;
  // a missing file thus gives an empty map.
  std::string names(size_t(std::max<ssize_t>(listxattr(path.c_str(), nullptr, 0), 0)), '\0');
  names.resize(size_t(std::max<ssize_t>(listxattr(path.c_str(), names.data(), names.size()), 0)));
  // The list is a run of names, each ended by a NUL. The step goes to just past the next NUL, and
  // after the last name that is names.size(), which ends the loop.
  for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    std::string name = names.c_str() + at;
    // The value is sized by the byte count and not read as a C string, so the NUL that ends a
    // stored login stays visible to the checks.
    std::string value(size_t(std::max<ssize_t>(getxattr(path.c_str(), name.c_str(), nullptr, 0), 0)), '\0');
    value.resize(size_t(std::max<ssize_t>(getxattr(path.c_str(), name.c_str(), value.data(), value.size()), 0)));
    found[name] = value;
  }
  return found;
}

// Looks through all attributes and not just the one for the password, so a copy under another name
// is found too. A file that is missing or has no attributes gives false, so callers also check
// where the password did go.
bool AnyAttributeHolds(const std::string& path, const std::string& text) {
  for (const auto& [name, value] : Attributes(path))
    if (value.find(text) != std::string::npos) return true;
  return false;
}

// The folder's path is a member initializer that calls Home(), so the base class must have its
// home ready before SetUp runs. SetUp then makes the folder on disk before BDirectory opens it.
class ServerFileFixture : public TempHomeTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folderPath_);
    folder_.SetTo(folderPath_.c_str());
    ASSERT_EQ(folder_.InitCheck(), B_OK);
  }
  std::string PathOf(const std::string& name) const { return folderPath_ + "/" + name; }
  // The file has to exist before a login is written, since the login is kept in attributes of the
  // file.
  ServerFile Made(const std::string& name) {
    ServerFile file(folder_, name);
    EXPECT_EQ(file.Create(), B_OK);
    return file;
  }
  // Gives "login/password" in one string. The login is returned even when the expected status is
  // an error, so "reader/" after a failure shows that the name was still read and the password
  // came back empty.
  static std::string Read(ServerFile& file, status_t expected = B_OK) {
    std::string login, password;
    EXPECT_EQ(file.ReadLogin(&login, &password), expected);
    return login + "/" + password;
  }

  std::string folderPath_ = Home() + "/servers";
  BDirectory folder_;
};

class ServerFileKeyringTest : public ServerFileFixture {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so nothing below touches
    // a keyring that isn't the private one.
    if (std::string why = PrivateKeyringMissing(); !why.empty()) GTEST_SKIP() << why;
    ServerFileFixture::SetUp();
    // The keyring outlives each test; every test starts without entries.
    for (int i = 0; i < 100 && SecretStore(ServerFile::kKeyringSchema).Remove({}) == SecretResult::kOk; ++i) {
    }
  }
  // What the keyring holds for host and port, asked directly.
  static std::string InKeyring(const std::string& host, const std::string& port) {
    std::string secret;
    SecretResult found = SecretStore(ServerFile::kKeyringSchema).Lookup({{"server", host}, {"port", port}}, &secret);
    // A failed lookup comes back as its result code in angle brackets, so a check can tell "no
    // such entry" from other failures and from a secret.
    return found == SecretResult::kOk ? secret : "<" + std::to_string(int(found)) + ">";
  }
};

// The text InKeyring gives for a lookup that finds no entry. It holds the number of that
// SecretResult value and has to change along with the enum.
constexpr const char* kNotFound = "<1>";

}  // namespace

TEST_F(ServerFileKeyringTest, TheKeyringKeepsThePasswordAndTheFileOnlyTheName) {
  ServerFile file = Made("news.example.net");
  ASSERT_EQ(file.WriteLogin("reader", "right horse"), B_OK);
  EXPECT_EQ(Read(file), "reader/right horse");
  EXPECT_TRUE(file.HasLogin());
  // The length 7 is given because the literal would otherwise end at its first NUL: six letters
  // and the NUL stored with them.
  EXPECT_EQ(disk::Xattr(PathOf("news.example.net"), "PARCH:Login"), std::string("reader\0", 7));
  EXPECT_FALSE(disk::Xattr(PathOf("news.example.net"), "PARCH:Password"));
  EXPECT_FALSE(AnyAttributeHolds(PathOf("news.example.net"), "right horse"));
  // The name has no port, so the entry is filed under 119, the standard port for NNTP.
  EXPECT_EQ(InKeyring("news.example.net", "119"), "right horse");
  // Asks a second time by another route than SecretStore. When SecretTool gives nothing, the check
  // is left out and doesn't fail.
  if (std::optional<std::string> seen = SecretTool({"lookup", "server", "news.example.net", "port", "119"})) {
    EXPECT_EQ(*seen, "right horse");
  }
}

TEST_F(ServerFileKeyringTest, TheNameGivesHostAndPortAndTheLabel) {
  struct Case {
    const char* name;
    const char* host;
    const char* port;
  };
  // The host is stored without the brackets of an IPv6 address, and only a colon after them starts
  // a port: [2001:db8::1]:563 gives 2001:db8::1 and 563, while [::1] has no port and gets 119. The
  // label keeps the name as it was typed.
  for (const Case& c : {Case{"news.example.net:1119", "news.example.net", "1119"},
                        Case{"[2001:db8::1]:563", "2001:db8::1", "563"}, Case{"[::1]", "::1", "119"}}) {
    SCOPED_TRACE(c.name);
    ServerFile file = Made(c.name);
    ASSERT_EQ(file.WriteLogin("reader", std::string("pw of ") + c.name), B_OK);
    EXPECT_EQ(InKeyring(c.host, c.port), std::string("pw of ") + c.name);
    if (std::optional<std::string> seen = SecretTool({"search", "server", c.host, "port", c.port})) {
      EXPECT_NE(seen->find(std::string("label = Parchlet login for ") + c.name + "\n"), std::string::npos) << *seen;
    }
    EXPECT_EQ(file.Remove(), B_OK);
  }
}

TEST_F(ServerFileKeyringTest, APasswordInTheFileMovesIntoTheKeyringWhenRead) {
  ServerFile file = Made("news.example.net");
  {
    // The keyring is out of reach until this object goes at the closing brace. Nothing was in the
    // keyring for this server yet, so the login may go into the file without being asked for.
    HiddenKeyring gone;
    ASSERT_EQ(file.WriteLogin("reader", "right horse"), B_OK);
  }
  EXPECT_EQ(disk::Xattr(PathOf("news.example.net"), "PARCH:Password"), std::string("right horse\0", 12));
  EXPECT_EQ(InKeyring("news.example.net", "119"), kNotFound);

  // The read itself does the move, so ReadLogin can change both the keyring and the file. The
  // second read below gets the password from the keyring alone.
  EXPECT_EQ(Read(file), "reader/right horse");
  EXPECT_EQ(InKeyring("news.example.net", "119"), "right horse");
  EXPECT_FALSE(AnyAttributeHolds(PathOf("news.example.net"), "right horse"));
  EXPECT_EQ(Read(file), "reader/right horse");
}

TEST_F(ServerFileKeyringTest, AGoneKeyringIsSaidAndThePasswordGoesToTheFileOnlyWhenAsked) {
  ServerFile file = Made("news.example.net");
  ASSERT_EQ(file.WriteLogin("reader", "right horse"), B_OK);
  {
    HiddenKeyring gone;
    // The failure has a status of its own, so a caller can't take the empty password for a stored
    // one.
    EXPECT_EQ(Read(file, ServerFile::kKeyringUnavailable), "reader/");
    EXPECT_EQ(file.KeyringProblem(ServerFile::kKeyringUnavailable),
              "The keyring is not available; the password of news.example.net cannot be read");
    // Unlike a first login, this one replaces a password that went to the keyring, so it is
    // refused unless the third argument allows the file. The refusal leaves nothing of the new
    // password behind.
    EXPECT_EQ(file.WriteLogin("reader", "new horse"), ServerFile::kKeyringUnavailable);
    EXPECT_FALSE(AnyAttributeHolds(PathOf("news.example.net"), "new horse"));
    ASSERT_EQ(file.WriteLogin("reader", "new horse", true), B_OK);
    EXPECT_EQ(Read(file), "reader/new horse");
  }
  // Back again, the typed password replaces the old one in the keyring.
  EXPECT_EQ(Read(file), "reader/new horse");
  EXPECT_EQ(InKeyring("news.example.net", "119"), "new horse");
  EXPECT_FALSE(AnyAttributeHolds(PathOf("news.example.net"), "horse"));
}

TEST_F(ServerFileKeyringTest, AnEntryRemovedFromTheKeyringIsSaid) {
  ServerFile file = Made("news.example.net");
  ASSERT_EQ(file.WriteLogin("reader", "right horse"), B_OK);
  // The entry goes without ServerFile knowing. The keyring answers but has nothing, which is
  // reported apart from a keyring that can't be reached.
  ASSERT_EQ(SecretStore(ServerFile::kKeyringSchema).Remove({{"server", "news.example.net"}, {"port", "119"}}),
            SecretResult::kOk);
  EXPECT_EQ(Read(file, ServerFile::kKeyringEntryMissing), "reader/");
}

TEST_F(ServerFileKeyringTest, ANewGroupListKeepsTheLoginInTheKeyring) {
  ServerFile file = Made("news.example.net");
  ASSERT_EQ(file.WriteLogin("reader", "right horse"), B_OK);
  // A new list replaces the file's contents, so the note of where the password lives has to
  // survive for the read below to look in the keyring.
  ASSERT_EQ(file.WriteGroupList({"comp.lang.c"}), B_OK);
  EXPECT_FALSE(AnyAttributeHolds(PathOf("news.example.net"), "right horse"));
  EXPECT_EQ(Read(file), "reader/right horse");
}

TEST_F(ServerFileKeyringTest, AnEmptyPasswordLeavesTheKeyring) {
  ServerFile file = Made("news.example.net");
  ASSERT_EQ(file.WriteLogin("reader", "right horse"), B_OK);
  // An empty password removes the entry and doesn't store an empty one. The read afterwards
  // succeeds, so the file no longer points to the keyring; otherwise it would report a missing
  // entry.
  ASSERT_EQ(file.WriteLogin("reader", ""), B_OK);
  EXPECT_EQ(Read(file), "reader/");
  EXPECT_EQ(InKeyring("news.example.net", "119"), kNotFound);
}

TEST_F(ServerFileKeyringTest, RemovingTheServerRemovesItsEntry) {
  // Two servers on the same host differ only in their port. Removal has to match host and port
  // together, or it would take the other login as well.
  ServerFile file = Made("news.example.net:1119");
  ServerFile other = Made("news.example.net");
  ASSERT_EQ(file.WriteLogin("reader", "right horse"), B_OK);
  ASSERT_EQ(other.WriteLogin("reader", "other horse"), B_OK);
  ASSERT_EQ(file.Remove(), B_OK);
  EXPECT_EQ(InKeyring("news.example.net", "1119"), kNotFound);
  EXPECT_EQ(InKeyring("news.example.net", "119"), "other horse");
  if (std::optional<std::string> seen = SecretTool({"search", "--all", "server", "news.example.net"})) {
    EXPECT_EQ(seen->find("port = 1119"), std::string::npos) << *seen;
    EXPECT_NE(seen->find("port = 119"), std::string::npos) << *seen;
  }
}

// Outside a keyring session, as every other test runs: the file as always.
class ServerFileWithoutKeyring : public ServerFileFixture {};

TEST_F(ServerFileWithoutKeyring, ABusThatLeadsNowhereKeepsThePasswordInTheFile) {
  // No socket exists at this path, so connecting to the session bus fails. It is set before the
  // first login is written.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + Home() + "/no-bus").c_str(), 1);
  ServerFile file = Made("news.example.net");
  ASSERT_EQ(file.WriteLogin("reader", "right horse"), B_OK);
  EXPECT_EQ(disk::Xattr(PathOf("news.example.net"), "PARCH:Password"), std::string("right horse\0", 12));
  // This attribute marks a password kept elsewhere; it must not be there when the file holds the
  // password itself.
  EXPECT_FALSE(disk::Xattr(PathOf("news.example.net"), "PARCH:PasswordIn"));
  EXPECT_EQ(Read(file), "reader/right horse");
  EXPECT_EQ(file.Remove(), B_OK);
}

TEST_F(ServerFileWithoutKeyring, APasswordLeftInAGoneKeyringIsNeverReadAsEmpty) {
  ServerFile file = Made("news.example.net");
  // The attributes are written by hand to give the state a keyring session leaves behind: a name,
  // the mark and no password.
  disk::SetXattr(PathOf("news.example.net"), "PARCH:Login", std::string("reader\0", 7));
  disk::SetXattr(PathOf("news.example.net"), "PARCH:PasswordIn", std::string("keyring\0", 8));
  // The starting values show that ReadLogin sets both strings even when it fails, so no old
  // password stays in the caller's variable.
  std::string login = "x", password = "x";
  EXPECT_EQ(file.ReadLogin(&login, &password), ServerFile::kKeyringUnavailable);
  EXPECT_EQ(login, "reader");
  EXPECT_EQ(password, "");
  EXPECT_TRUE(file.HasLogin());
  // A new list carries the mark over.
  ASSERT_EQ(file.WriteGroupList({"comp.lang.c"}), B_OK);
  EXPECT_EQ(Read(file, ServerFile::kKeyringUnavailable), "reader/");
  EXPECT_EQ(file.WriteLogin("reader", "right horse"), ServerFile::kKeyringUnavailable);
  EXPECT_FALSE(disk::Xattr(PathOf("news.example.net"), "PARCH:Password"));
  ASSERT_EQ(file.WriteLogin("reader", "right horse", true), B_OK);
  // The forced write drops the mark together with storing the password; with the mark left, the
  // next read would still turn to the keyring.
  EXPECT_FALSE(disk::Xattr(PathOf("news.example.net"), "PARCH:PasswordIn"));
  EXPECT_EQ(Read(file), "reader/right horse");
}
