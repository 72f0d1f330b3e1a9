// SPDX-License-Identifier: GPL-3.0-or-later
// get-list onto a server folder that is full, for real: the new list does
// not fit, and the old one with its login must come through whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "store/ServerFile.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/SmallDisk.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

using Reply = ScriptedReply;

// "215", then `count` groups named "<stem>.00000" on, then ".".
std::string ListReply(const std::string& stem, int count) {
  // Each line is in the form of LIST: name, highest number, lowest number, and "y" for a group
  // open to posting.
  std::string reply = "215 list follows\n";
  char name[64];
  for (int i = 0; i < count; ++i) {
    // The longest stem used here has 37 characters. With a dot, six digits and the 8 of " 10 1
    // y\n" that makes 52, inside the 64 of `name`; a longer stem would be cut without notice.
    std::snprintf(name, sizeof name, "%s.%05d 10 1 y\n", stem.c_str(), i);
    reply += name;
  }
  return reply + ".";
}

// What the server file holds after a get-list of ListReply with the same arguments: the names
// alone, one a line. The five digits with leading zeros keep the names in sorted order up to
// 99999.
std::string StoredList(const std::string& stem, int count) {
  std::string list;
  char name[64];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "%s.%05d\n", stem.c_str(), i);
    list += name;
  }
  return list;
}

class SyncFullDiskTest : public ToolHomeTest {
 protected:
  // A set, because directory_iterator gives the names in no fixed order.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(ServerPath())) names.insert(entry.path().filename());
    return names;
  }
};

TEST_F(SyncFullDiskTest, GetListOntoAFullDiskKeepsTheOldListAndItsLogin) {
  // Set up before add-server, so that the server file is created on the small disk.
  SmallDisk disk(ServerPath(), 4 << 20);
  if (!disk.Usable()) GTEST_SKIP() << disk.Why();
  // The first entry answers one LIST only, so the first get-list stores the old groups and the
  // later ones are sent the new.
  ScriptedServer server({{"LIST", Reply::Text(ListReply("old.group", 20000)), 1},
                         {"LIST", Reply::Text(ListReply("new.group", 40000))}});
  const std::string name = server.ServerName();
  SyncOk({"add-server", name});
  SyncOk({"get-list", name});
  const std::string login(150, 'u');
  const std::string password = std::string(149, 'p') + "!";
  SyncOk({"login", name, login}, password + "\n");
  const std::string file = ServerPath(name);
  const std::string oldList = disk::Read(file);
  ASSERT_EQ(oldList, StoredList("old.group", 20000));
  ASSERT_EQ(disk::Xattr(file, "PARCH:Login"), login + '\0');
  ASSERT_EQ(disk::Xattr(file, "PARCH:Password"), password + '\0');

  // A name takes 16 bytes with its newline, so the new list needs 640000 bytes where 65536 are
  // left. On the emptied disk it fits beside the old list of 320000.
  disk.FillLeaving(64 << 10);
  // Taken after the disk is filled, so whatever the filler put into the folder is in both sets.
  const std::set<std::string> before = Entries();
  ToolResult result = Sync({"get-list", name});
  EXPECT_EQ(result.exitCode, 1);
  const std::string line =
      "parchlet-sync: Could not write the group list to the server file; the stored list was kept: ";
  // The reason after the colon is left open, but it must stay on the same line.
  EXPECT_EQ(result.err.rfind(line, 0), 0u) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  // Compared inside EXPECT_TRUE so that a failure doesn't print both lists.
  EXPECT_TRUE(disk::Read(file) == oldList) << "the old list changed";
  EXPECT_EQ(disk::Xattr(file, "PARCH:Login"), login + '\0');
  EXPECT_EQ(disk::Xattr(file, "PARCH:Password"), password + '\0');
  EXPECT_EQ(Entries(), before) << "something staged was left behind";

  disk.Free();
  EXPECT_EQ(ServerFile::List(BDirectory(ServerPath().c_str())), std::vector<std::string>{name});
  SyncOk({"get-list", name});
  EXPECT_TRUE(disk::Read(file) == StoredList("new.group", 40000)) << "the new list did not arrive whole";
  EXPECT_EQ(disk::Xattr(file, "PARCH:Login"), login + '\0');
  EXPECT_EQ(disk::Xattr(file, "PARCH:Password"), password + '\0');
  EXPECT_EQ(Entries(), std::set<std::string>{name});
}

// A list longer than one sorted run stops at the first run the disk can't
// take: said once in the disk's words, the rest not read.
TEST_F(SyncFullDiskTest, GetListStopsAtTheFirstWriteTheDiskRefuses) {
  SmallDisk disk(ServerPath(), 4 << 20);
  if (!disk.Usable()) GTEST_SKIP() << disk.Why();
  ScriptedServer server({{"LIST", Reply::Text(ListReply("a.rather.long.group.name.to.fill.runs", 150000))}});
  const std::string name = server.ServerName();
  SyncOk({"add-server", name});
  disk.FillLeaving(64 << 10);
  const std::set<std::string> before = Entries();
  ToolResult result = Sync({"get-list", name});
  EXPECT_EQ(result.exitCode, 1);
  // Here the whole message is fixed, reason included, unlike in the test above, where the write to
  // the server file itself fails.
  EXPECT_EQ(result.err,
            "parchlet-sync: The group list could not be stored: No space left on device; the stored list was kept\n");
  EXPECT_EQ(Entries(), before) << "something staged was left behind";
}

}  // namespace
