// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/ServerList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "prefs/Subscriptions.h"
#include "tests/prefs/NewsHome.h"

namespace fs = std::filesystem;

namespace {

// Adds, lists and removes servers, and stores their logins, in a temporary home. A server is one
// file in the server folder: its content is the group list and its attributes hold the login, so
// adding, listing and logging in all meet in that file. Subscribed groups live in the News folder
// instead and don't depend on it. A login can be saved only after the server was added, since
// saving doesn't create the file.
class ServerListTest : public NewsHomeTest {};

// Sorts its own copy, so that a test doesn't depend on the order in which the folder gives its
// entries.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ServerListTest, AddedServersAreListedWithAnythingElseInTheFolder) {
  EXPECT_TRUE(prefs::ReadServers().empty());
  EXPECT_TRUE(prefs::AddServer("news.example.net"));
  EXPECT_TRUE(prefs::AddServer("[::1]:1119"));
  // The listing doesn't check what an entry is, so a folder shows up as well.
  fs::create_directory(ServerPath("not-a-server"));
  EXPECT_EQ(Sorted(prefs::ReadServers()),
            (std::vector<std::string>{"[::1]:1119", "news.example.net", "not-a-server"}));
  struct stat info {};
  ASSERT_EQ(stat(ServerPath("news.example.net").c_str(), &info), 0);
  // Only the owner may read or write the file, which matters because the password is kept on it.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ServerListTest, AddingAListedServerKeepsItsListAndLogin) {
  ASSERT_TRUE(prefs::AddServer("news"));
  // Fills the list as a fetch would, so that a second AddServer which emptied or replaced the file
  // would be noticed.
  disk::Write(ServerPath("news"), "alt.test\ncomp.lang.c\n");
  prefs::SaveLoginPassword("news", "bob", "secret");
  EXPECT_FALSE(prefs::AddServer("news"));
  EXPECT_EQ(disk::Read(ServerPath("news")), "alt.test\ncomp.lang.c\n");
  prefs::Login login = prefs::ReadLoginPassword("news");
  EXPECT_EQ(login.login, "bob");
  EXPECT_EQ(login.password, "secret");
}

TEST_F(ServerListTest, AnEmptyNameAddsNothingAndSaysNothing) {
  // The exception is raised with an empty message, so a handler has no text to show.
  ExpectRaised<PLException>([] { prefs::AddServer(""); }, "");
  EXPECT_TRUE(prefs::ReadServers().empty());
}

TEST_F(ServerListTest, UnsafeNamesAreRefusedWithAClearError) {
  // From the server folder, "../../escape" would lead to "escape" directly in the config home,
  // which is where the last check looks.
  for (const char* name : {".", "..", "../../escape", "a/b"}) {
    ExpectRaised<PLFileError>([&] { prefs::AddServer(name); },
                              std::string("Not a usable server name: \"") + name + "\"");
    ExpectRaised<PLFileError>([&] { prefs::RemoveServer(name); },
                              std::string("Not a usable server name: \"") + name + "\"");
  }
  EXPECT_TRUE(prefs::ReadServers().empty());
  EXPECT_FALSE(fs::exists(ConfigHome() + "/escape"));
}

TEST_F(ServerListTest, RemovingAServerLeavesItsGroupsSubscribed) {
  prefs::AddServer("news");
  prefs::Subscribe("news", "comp.lang.c");
  EXPECT_TRUE(prefs::RemoveServer("news"));
  EXPECT_FALSE(prefs::RemoveServer("news"));
  EXPECT_TRUE(prefs::ReadServers().empty());
  EXPECT_EQ(prefs::ReadSubscriptions(), std::vector<std::string>{"comp.lang.c"});
  // The group keeps the name of the removed server, 4 characters and a NUL.
  EXPECT_EQ(disk::Xattr(NewsPath("comp.lang.c"), "PARCH:Server"), std::string("news\0", 5));
}

TEST_F(ServerListTest, AMissingServerFolderIsReported) {
  // With a file in place of the settings folder, the server folder inside it can't exist either.
  Block(SettingsPath());
  ExpectRaised<PLDirectoryError>([] { prefs::ReadServers(); }, "Could not find the server settings folder");
  ExpectRaised<PLDirectoryError>([] { prefs::SaveLoginPassword("news", "a", "b"); },
                                 "Server directory not found");
  ExpectRaised<PLDirectoryError>([] { prefs::ReadLoginPassword("news"); }, "Server directory not found");
}

TEST_F(ServerListTest, LoginsRoundTripAndEmptyFieldsStayEmpty) {
  prefs::AddServer("news");
  struct Row {
    std::string login, password;
  };
  // One server takes all the rows in turn, so each save must fully replace the one before, also
  // with empty or shorter values.
  for (const Row& row : {Row{"bob", "secret"}, Row{"", ""}, Row{std::string(19, 'l'), std::string(19, 'p')},
                         Row{std::string(99, 'l'), "p w d"}}) {
    prefs::SaveLoginPassword("news", row.login, row.password);
    prefs::Login read = prefs::ReadLoginPassword("news");
    EXPECT_EQ(read.login, row.login);
    EXPECT_EQ(read.password, row.password);
  }
  // "p w d" and its NUL make 6 bytes: nothing is left of the 19 characters stored before it.
  EXPECT_EQ(disk::Xattr(ServerPath("news"), "PARCH:Password"), std::string("p w d\0", 6));
}

TEST_F(ServerListTest, AServerWithoutALoginShowsEmptyFields) {
  prefs::AddServer("news");
  // A server without login attributes is no error; both fields read as empty.
  prefs::Login read = prefs::ReadLoginPassword("news");
  EXPECT_EQ(read.login, "");
  EXPECT_EQ(read.password, "");
}

TEST_F(ServerListTest, LoginWithoutAServerFile) {
  ExpectRaised<PLException>([] { prefs::SaveLoginPassword("", "bob", "x"); }, "");
  ExpectRaised<PLException>([] { prefs::ReadLoginPassword(""); }, "");
  ExpectRaised<PLFileError>([] { prefs::SaveLoginPassword("gone", "bob", "x"); }, "Can not find server file");
  // Seen from the server folder this path names the settings file "user", which must not be taken
  // for a server.
  ExpectRaised<PLFileError>([] { prefs::ReadLoginPassword("../user"); }, "Can not find server file");
  // The refused save must not have created the server file.
  EXPECT_FALSE(fs::exists(ServerPath("gone")));
}

}  // namespace
