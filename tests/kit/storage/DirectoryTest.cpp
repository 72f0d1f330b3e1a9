// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/Directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>
#include <string>

#include "kit/storage/Entry.h"
#include "kit/storage/File.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

// Checks BDirectory against a real temporary home folder, using plain system calls and the disk
// helpers to set up files and to look at the results independently. The fixture opens the home
// folder before each test, and List reads the names that remain in a directory's listing. The
// listing position belongs to the BDirectory object, so the tests that list twice depend on
// Rewind, a copy or a newly opened object. The rest covers creating, linking, reading file
// information, and the error codes for names and folders that cannot be used.
class DirectoryTest : public TempHomeTest {
 protected:
  void SetUp() override { ASSERT_EQ(home.SetTo(Home().c_str()), B_OK); }

  // Reads on from the directory's present position and leaves it at the end, so a second call
  // without Rewind gives an empty set. An error ends the loop just as the end of the listing does.
  std::set<std::string> List(BDirectory& dir) {
    std::set<std::string> names;
    BEntry entry;
    char name[B_FILE_NAME_LENGTH];
    while (dir.GetNextEntry(&entry) == B_OK) {
      entry.GetName(name);
      names.insert(name);
    }
    return names;
  }

  BDirectory home;
};

TEST_F(DirectoryTest, PathIsAbsoluteAndClean) {
  EXPECT_EQ(home.Path(), Home());
  BDirectory sub;
  ASSERT_EQ(home.CreateDirectory("News", &sub), B_OK);
  EXPECT_EQ(sub.Path(), Home() + "/News");
  // Resolved from the folder itself: up to the home folder, back into News, then "." for the same
  // place. The path must come out without those steps.
  BDirectory again(&sub, "../News/.");
  EXPECT_EQ(again.Path(), Home() + "/News");
  EXPECT_EQ(BDirectory().Path(), "");
}

TEST_F(DirectoryTest, CreateDirectoryTakesOneNestedLevel) {
  ASSERT_EQ(home.CreateDirectory("Parchlet", nullptr), B_OK);
  BDirectory server;
  ASSERT_EQ(home.CreateDirectory("Parchlet/server", &server), B_OK);
  EXPECT_EQ(server.Path(), Home() + "/Parchlet/server");
  // The parent must be there already.
  EXPECT_EQ(home.CreateDirectory("a/b", nullptr), B_ENTRY_NOT_FOUND);
}

TEST_F(DirectoryTest, ExistingFolderGivesAnErrorAndStaysAsItIs) {
  ASSERT_EQ(mkdir((Home() + "/News").c_str(), 0755), 0);
  disk::Write(Home() + "/News/kept", "x");
  BDirectory out;
  EXPECT_EQ(home.CreateDirectory("News", &out), B_FILE_EXISTS);
  EXPECT_EQ(disk::Read(Home() + "/News/kept"), "x");
}

TEST_F(DirectoryTest, CreateDirectoryWithPermissions) {
  ASSERT_EQ(home.CreateDirectory("private", nullptr, 0700), B_OK);
  struct stat info;
  ASSERT_EQ(stat((Home() + "/private").c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds and keeps the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(DirectoryTest, CreateFileFailsOnATakenNameWhenAsked) {
  disk::Write(Home() + "/user", "kept");
  BFile file;
  // The last argument asks for failure when the name is taken, and the old content must survive
  // the attempt.
  EXPECT_EQ(home.CreateFile("user", &file, true), B_FILE_EXISTS);
  EXPECT_EQ(disk::Read(Home() + "/user"), "kept");

  // Without the flag the existing file is opened, content intact.
  ASSERT_EQ(home.CreateFile("user", &file, false), B_OK);
  EXPECT_TRUE(file.IsWritable());
  EXPECT_EQ(disk::Read(Home() + "/user"), "kept");

  ASSERT_EQ(home.CreateFile("fresh", &file, true), B_OK);
  EXPECT_EQ(file.Write("ab", 2), 2);
  // The file is still open here, so the written bytes must reach the disk without waiting for a
  // close.
  EXPECT_EQ(disk::Read(Home() + "/fresh"), "ab");
}

TEST_F(DirectoryTest, ListingGivesEachEntryOnceWithoutDots) {
  disk::Write(Home() + "/a", "");
  mkdir((Home() + "/b").c_str(), 0755);
  // A link to nowhere is still an entry, so the listing has to include it without looking at its
  // target.
  EXPECT_EQ(symlink("/nonexistent", (Home() + "/c").c_str()), 0);
  // The .config entry comes with the temporary home; the test makes the other three.
  std::set<std::string> expected = {".config", "a", "b", "c"};
  EXPECT_EQ(List(home), expected);

  BEntry entry;
  // A finished listing stays finished until Rewind.
  EXPECT_EQ(home.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(home.Rewind(), B_OK);
  EXPECT_EQ(List(home), expected);
}

TEST_F(DirectoryTest, ListingDoesNotFollowLinks) {
  mkdir((Home() + "/target").c_str(), 0755);
  BDirectory dir;
  home.CreateDirectory("group", &dir);
  EXPECT_EQ(symlink((Home() + "/target").c_str(), (Home() + "/group/link").c_str()), 0);
  BEntry entry;
  // The link is the folder's one entry, so the first call must return it. Its target is a
  // directory, which makes a followed link show up in the IsDirectory check.
  ASSERT_EQ(dir.GetNextEntry(&entry), B_OK);
  EXPECT_TRUE(entry.IsSymLink());
  EXPECT_FALSE(entry.IsDirectory());
}

// Large enough to be looked at by several threads.
TEST_F(DirectoryTest, ListStatsGivesEveryEntryOnceWithWhatLstatSays) {
  BDirectory many;
  ASSERT_EQ(home.CreateDirectory("many", &many), B_OK);
  constexpr int kFiles = 20000;
  // Sizes run from 0 to 6 bytes, so neighbouring files differ and swapped results would be
  // noticed: file 13 has 13 % 7 = 6 bytes, file 14 has none.
  for (int i = 0; i < kFiles; ++i) disk::Write(Home() + "/many/" + std::to_string(i), std::string(size_t(i % 7), 'x'));
  ASSERT_EQ(mkdir((Home() + "/many/folder").c_str(), 0700), 0);
  // The link's own size is 1, the length of its target's name, while file 0 is empty. An entry
  // that described the target instead would fail on size, inode and type.
  ASSERT_EQ(symlink("0", (Home() + "/many/link").c_str()), 0);
  std::vector<BDirectory::Stat> entries;
  ASSERT_EQ(many.ListStats(&entries), B_OK);
  ASSERT_EQ(entries.size(), size_t(kFiles + 2));
  std::set<std::string> names;
  for (const BDirectory::Stat& entry : entries) {
    names.insert(entry.name);
    struct stat expected;
    ASSERT_EQ(lstat((Home() + "/many/" + entry.name).c_str(), &expected), 0) << entry.name;
    EXPECT_EQ(entry.info.inode, uint64(expected.st_ino)) << entry.name;
    EXPECT_EQ(entry.info.size, int64(expected.st_size)) << entry.name;
    // The change time is one number of nanoseconds since the epoch. The cast comes before the
    // multiplication so that it is done in 64 bits.
    EXPECT_EQ(entry.info.changed, int64(expected.st_ctim.tv_sec) * 1000000000 + expected.st_ctim.tv_nsec);
    EXPECT_EQ(entry.info.isFile, S_ISREG(expected.st_mode)) << entry.name;
    EXPECT_EQ(entry.info.isDirectory, S_ISDIR(expected.st_mode)) << entry.name;
  }
  // A set drops repeated names, so equal sizes mean that no entry was listed twice.
  EXPECT_EQ(names.size(), entries.size());
  EXPECT_TRUE(names.count("link") && names.count("folder") && names.count("19999"));
  // The same order as an entry-by-entry listing.
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  for (const BDirectory::Stat& listed : entries) {
    // There is no Rewind before this loop, so ListStats must leave the directory's own listing
    // position at the start.
    ASSERT_EQ(many.GetNextEntry(&entry), B_OK);
    entry.GetName(name);
    ASSERT_EQ(listed.name, name);
  }
}

// An xattr write moves the change time and leaves the modification time.
TEST_F(DirectoryTest, StatEntrySeesAnAttributeWriteInTheChangeTime) {
  disk::Write(Home() + "/file", "text");
  node_stat before, after;
  ASSERT_EQ(home.StatEntry("file", &before), B_OK);
  // Past the file system clock's next step.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  disk::SetXattr(Home() + "/file", "NEWS:state", "read");
  ASSERT_EQ(home.StatEntry("file", &after), B_OK);
  EXPECT_EQ(after.modified, before.modified);
  EXPECT_NE(after.changed, before.changed);
  EXPECT_EQ(home.StatEntry("missing", &after), B_ENTRY_NOT_FOUND);
}

TEST_F(DirectoryTest, CopiesListOnTheirOwn) {
  for (const char* name : {"1", "2", "3"}) disk::Write(Home() + "/" + name, "");
  BDirectory copy(home);
  BEntry entry;
  // Moves the original one entry on after the copy was made. The copy still lists four names,
  // .config and the three files, and the original has three left.
  ASSERT_EQ(home.GetNextEntry(&entry), B_OK);
  // The original's position must not move the copy's.
  EXPECT_EQ(List(copy).size(), 4u);
  EXPECT_EQ(List(home).size(), 3u);
}

// A file without a name is in no listing until it is linked; a taken
// name is never replaced by the link.
TEST_F(DirectoryTest, AnUnnamedFileAppearsWholeWhenLinked) {
  BDirectory box;
  ASSERT_EQ(home.CreateDirectory("box", &box), B_OK);
  const std::string path = Home() + "/box/";
  // Opens the folder anew for each look, so the listing starts from the beginning and box's own
  // position plays no part.
  auto listing = [&] {
    BDirectory fresh(path.c_str());
    return List(fresh);
  };
  BFile unnamed;
  status_t made = unnamed.SetToUnnamed(&box);
  // Unnamed files need support from the file system, so this one error skips the test; another
  // error fails it.
  if (made == -EOPNOTSUPP) GTEST_SKIP() << "no unnamed files on this file system";
  ASSERT_EQ(made, B_OK);
  ASSERT_EQ(unnamed.Write("text", 4), 4);
  ASSERT_EQ(unnamed.WriteAttr("NAME", B_STRING_TYPE, 0, "v", 2), 2);
  EXPECT_EQ(listing(), std::set<std::string>{});
  disk::Write(path + "taken", "old");
  // The refused link must leave the unnamed file usable, because the same file is linked as "new"
  // next.
  EXPECT_EQ(box.LinkUnnamed(unnamed, "taken"), B_FILE_EXISTS);
  EXPECT_EQ(disk::Read(path + "taken"), "old");
  ASSERT_EQ(box.LinkUnnamed(unnamed, "new"), B_OK);
  // Closing an unnamed file discards it unless it has been linked. The content and attribute
  // checks below run after the close, so they read what the link kept.
  unnamed.Unset();
  EXPECT_EQ(listing(), (std::set<std::string>{"new", "taken"}));
  EXPECT_EQ(disk::Read(path + "new"), "text");
  // The attribute was written with its closing zero byte, and the length 2 keeps that byte in the
  // expected string.
  EXPECT_EQ(disk::Xattr(path + "new", "NAME"), std::string("v\0", 2));
}

TEST_F(DirectoryTest, Contains) {
  disk::Write(Home() + "/a", "");
  EXPECT_EQ(symlink("/nonexistent", (Home() + "/dangling").c_str()), 0);
  EXPECT_TRUE(home.Contains("a"));
  // The question is whether the name exists in the folder, not whether the link leads anywhere.
  EXPECT_TRUE(home.Contains("dangling"));
  EXPECT_TRUE(home.Contains(".config"));
  EXPECT_FALSE(home.Contains("b"));
  EXPECT_FALSE(home.Contains(""));
  EXPECT_FALSE(BDirectory().Contains("a"));
}

TEST_F(DirectoryTest, KeepsWorkingWhenRenamed) {
  BDirectory group;
  ASSERT_EQ(home.CreateDirectory("old", &group), B_OK);
  ASSERT_EQ(rename((Home() + "/old").c_str(), (Home() + "/new").c_str()), 0);
  // The folder was renamed behind the object's back. The file still lands in it under the new
  // name, so the object holds on to the open folder and not to its old path.
  ASSERT_EQ(group.CreateFile("article", nullptr), B_OK);
  EXPECT_EQ(access((Home() + "/new/article").c_str(), F_OK), 0);
}

TEST_F(DirectoryTest, UnusableFolders) {
  disk::Write(Home() + "/News", "a file");
  BDirectory file((Home() + "/News").c_str());
  EXPECT_EQ(file.InitCheck(), B_NOT_A_DIRECTORY);
  BDirectory missing(&home, "missing");
  EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
  BDirectory inMissing(&missing, "x");
  // Asks just for an error, whichever it is, since the base folder was never opened. The exact
  // codes are checked above for a file in the folder's place and for a missing folder.
  EXPECT_LT(inMissing.InitCheck(), 0);
  BDirectory copy(missing);
  EXPECT_LT(copy.InitCheck(), 0);

  BEntry entry;
  // Calls on a folder that failed to open must return an error and not fall back to another place,
  // such as the working directory.
  EXPECT_LT(missing.CreateDirectory("x", nullptr), 0);
  EXPECT_LT(missing.CreateFile("x", nullptr), 0);
  EXPECT_LT(missing.GetNextEntry(&entry), 0);
}

}  // namespace
