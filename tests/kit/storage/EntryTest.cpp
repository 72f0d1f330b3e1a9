// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/Entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kit/storage/Directory.h"
#include "kit/storage/EntryRef.h"
#include "kit/storage/Path.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

// Checks BEntry against a real temporary folder: what kind of thing an entry names, how names,
// paths and refs convert, and what Remove and Rename do to the disk. SetUp fills the folder with a
// file, an empty folder, a folder holding one file and a link to the first file, then points home
// at it, so tests can open entries by a name relative to it. Where the disk changes, the result is
// read back with lstat or the disk helpers, not taken from the returned status alone.
class EntryTest : public TempHomeTest {
 protected:
  void SetUp() override {
    disk::Write(Home() + "/file", "x");
    mkdir((Home() + "/empty").c_str(), 0755);
    mkdir((Home() + "/full").c_str(), 0755);
    disk::Write(Home() + "/full/article", "x");
    EXPECT_EQ(symlink((Home() + "/file").c_str(), (Home() + "/link").c_str()), 0);
    home.SetTo(Home().c_str());
  }
  // lstat does not follow links, so a link counts as present even when its target is gone.
  bool OnDisk(const std::string& name) {
    struct stat info;
    return lstat((Home() + "/" + name).c_str(), &info) == 0;
  }

  BDirectory home;
};

TEST_F(EntryTest, KindsOfEntries) {
  struct Case { const char* name; bool exists, file, dir, link; };
  for (Case c : {Case{"file", true, true, false, false},
                 Case{"empty", true, false, true, false},
                 Case{"link", true, false, false, true},
                 Case{"missing", false, false, false, false}}) {
    // With no traverse argument the link is looked at itself, so it is a symlink and not a file. A
    // missing last name still gives B_OK; Exists is what tells it apart.
    BEntry entry(&home, c.name);
    ASSERT_EQ(entry.InitCheck(), B_OK) << c.name;
    EXPECT_EQ(entry.Exists(), c.exists) << c.name;
    EXPECT_EQ(entry.IsFile(), c.file) << c.name;
    EXPECT_EQ(entry.IsDirectory(), c.dir) << c.name;
    EXPECT_EQ(entry.IsSymLink(), c.link) << c.name;
  }
}

TEST_F(EntryTest, TraverseFollowsALink) {
  // The third argument makes the entry stand for the link's target, so the path below ends in
  // "file" and not in "link".
  BEntry entry(&home, "link", true);
  EXPECT_TRUE(entry.IsFile());
  BPath path;
  entry.GetPath(&path);
  EXPECT_EQ(std::string(path.Path()), Home() + "/file");
}

TEST_F(EntryTest, NameAndPath) {
  BEntry entry(&home, "full/article");
  char name[B_FILE_NAME_LENGTH];
  ASSERT_EQ(entry.GetName(name), B_OK);
  EXPECT_STREQ(name, "article");
  BPath path;
  ASSERT_EQ(entry.GetPath(&path), B_OK);
  EXPECT_EQ(std::string(path.Path()), Home() + "/full/article");
  BDirectory parent;
  ASSERT_EQ(entry.GetParent(&parent), B_OK);
  EXPECT_EQ(parent.Path(), Home() + "/full");
}

TEST_F(EntryTest, RefRoundTrip) {
  BEntry entry((Home() + "/file").c_str());
  entry_ref ref;
  ASSERT_EQ(entry.GetRef(&ref), B_OK);
  EXPECT_EQ(ref, entry_ref(Home().c_str(), "file"));
  BEntry again(&ref);
  EXPECT_TRUE(again.IsFile());
}

TEST_F(EntryTest, RemoveFilesLinksAndEmptyFolders) {
  // The order matters: removing "file" first leaves "link" dangling, so the second pass works only
  // if Remove acts on the link itself.
  for (const char* name : {"file", "link", "empty"}) {
    BEntry entry(&home, name);
    EXPECT_EQ(entry.Remove(), B_OK) << name;
    EXPECT_FALSE(OnDisk(name)) << name;
  }
}

TEST_F(EntryTest, NonEmptyFolderIsRefused) {
  BEntry entry(&home, "full");
  EXPECT_EQ(entry.Remove(), B_DIRECTORY_NOT_EMPTY);
  EXPECT_TRUE(OnDisk("full/article"));
  BEntry missing(&home, "missing");
  EXPECT_EQ(missing.Remove(), B_ENTRY_NOT_FOUND);
}

TEST_F(EntryTest, RenameKeepsAnExistingTargetUnlessAsked) {
  disk::Write(Home() + "/other", "other");
  BEntry entry(&home, "file");
  // Without the second argument a taken name blocks the rename and both files keep their content.
  // With true the target is replaced, and the entry goes by its new name afterwards.
  EXPECT_EQ(entry.Rename("other"), B_FILE_EXISTS);
  EXPECT_EQ(disk::Read(Home() + "/other"), "other");
  EXPECT_EQ(entry.Rename("other", true), B_OK);
  EXPECT_EQ(disk::Read(Home() + "/other"), "x");
  char name[B_FILE_NAME_LENGTH];
  entry.GetName(name);
  EXPECT_STREQ(name, "other");
}

TEST_F(EntryTest, AMissingFolderMakesNoEntry) {
  // Here the parent folder is absent, not just the last name, so the entry fails at once instead
  // of giving B_OK as "missing" does.
  BEntry entry(&home, "missing/name");
  EXPECT_EQ(entry.InitCheck(), B_ENTRY_NOT_FOUND);
  EXPECT_FALSE(entry.Exists());
  char name[B_FILE_NAME_LENGTH];
  EXPECT_LT(entry.GetName(name), 0);
  EXPECT_LT(entry.Remove(), 0);
  EXPECT_EQ(BEntry("").InitCheck(), B_BAD_VALUE);
  EXPECT_EQ(BEntry(&home, nullptr).InitCheck(), B_BAD_VALUE);
}

TEST_F(EntryTest, CopyStaysValidAfterTheOriginalGoes) {
  BEntry copy;
  {
    BEntry original(&home, "file");
    // The original is destroyed when the block ends, so the copy must hold by itself whatever it
    // needs to find the file.
    copy = original;
  }
  EXPECT_TRUE(copy.IsFile());
}

}  // namespace
