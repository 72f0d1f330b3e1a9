// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/NewsDirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "kit/storage/Entry.h"
#include "kit/storage/File.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// The expected paths are spelled out here by hand, apart from NewsDirs, so a changed folder name
// there fails the tests. Servers lies inside Settings, and Outbox inside News.
class NewsDirsTest : public TempHomeTest {
 protected:
  std::string Settings() const { return ConfigHome() + "/Parchlet"; }
  std::string Servers() const { return Settings() + "/server"; }
  std::string News() const { return Home() + "/News"; }
  std::string Outbox() const { return News() + "/out"; }
};

TEST_F(NewsDirsTest, FirstStartMakesFourEmptyFolders) {
  NewsDirs dirs;
  // Pairs the directory an accessor gives with the path it must have, so one loop can check both
  // the object and the disk.
  struct Member { BDirectory dir; std::string path; };
  for (const Member& m : {Member{dirs.Settings(), Settings()},
                          Member{dirs.Servers(), Servers()},
                          Member{dirs.News(), News()},
                          Member{dirs.Outbox(), Outbox()}}) {
    ASSERT_EQ(m.dir.InitCheck(), B_OK) << m.path;
    EXPECT_EQ(m.dir.Path(), m.path);
    EXPECT_TRUE(fs::is_directory(m.path)) << m.path;
  }
  // Settings itself is not checked for being empty, because it holds the server folder.
  EXPECT_TRUE(fs::is_empty(Settings() + "/server"));
  EXPECT_TRUE(fs::is_empty(Outbox()));
  // The outbox lies in the news folder and is its only entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(News()), {}), 1);
}

// Logins, passwords and articles not posted yet are the user's alone,
// whatever the umask: one that takes the owner's own bits too still gives
// folders the user can work in.
TEST_F(NewsDirsTest, SettingsFoldersAndTheOutboxArePrivateWhateverTheUmask) {
  for (mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)}) {
    SCOPED_TRACE(mask);
    fs::remove_all(Settings());
    fs::remove_all(News());
    mode_t before = umask(mask);
    NewsDirs dirs;
    umask(before);
    for (const std::string& path : {Settings(), Servers(), Outbox()}) {
      struct stat info;
      ASSERT_EQ(stat(path.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u) << path;
    }
  }
}

TEST_F(NewsDirsTest, FilledFoldersStayAsTheyAre) {
  fs::create_directories(Servers());
  fs::create_directories(Outbox());
  fs::create_directories(News() + "/comp.lang.c");
  disk::Write(Settings() + "/user", "Username\n");
  disk::Write(Servers() + "/news.example.net", "comp.lang.c 10 1 y\n");
  disk::SetXattr(Servers() + "/news.example.net", "PARCH:Login", "me");
  disk::SetXattr(News() + "/comp.lang.c", "PARCH:Server", "news.example.net");
  disk::Write(Outbox() + "/20240101.120000.me@example.net", "article");
  fs::permissions(Servers(), fs::perms(0750));
  fs::permissions(Outbox(), fs::perms(0755));
  fs::permissions(News(), fs::perms(0755));

  NewsDirs dirs;

  EXPECT_EQ(disk::Read(Settings() + "/user"), "Username\n");
  EXPECT_EQ(disk::Read(Servers() + "/news.example.net"), "comp.lang.c 10 1 y\n");
  EXPECT_EQ(disk::Xattr(Servers() + "/news.example.net", "PARCH:Login"), "me");
  EXPECT_EQ(disk::Xattr(News() + "/comp.lang.c", "PARCH:Server"), "news.example.net");
  EXPECT_EQ(disk::Read(Outbox() + "/20240101.120000.me@example.net"), "article");
  // Only what an earlier version left open to others is closed.
  EXPECT_EQ(fs::status(Servers()).permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(Outbox()).permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(News()).permissions(), fs::perms(0755));
  EXPECT_TRUE(dirs.Servers().Contains("news.example.net"));
}

// The outbox lies below News and must fail with it. The settings folders are in another tree and
// still work, and the file in the way keeps its content.
TEST_F(NewsDirsTest, AFileNamedNewsLeavesNewsAndOutboxUnusable) {
  disk::Write(News(), "not a folder");
  NewsDirs dirs;
  EXPECT_LT(dirs.News().InitCheck(), 0);
  EXPECT_LT(dirs.Outbox().InitCheck(), 0);
  EXPECT_EQ(dirs.Settings().InitCheck(), B_OK);
  EXPECT_EQ(dirs.Servers().InitCheck(), B_OK);
  EXPECT_EQ(disk::Read(News()), "not a folder");
}

TEST_F(NewsDirsTest, MissingSettingsFolderOfAFreshAccountIsMade) {
  // The parent of the settings folder goes as well, so more than one level has to be made.
  fs::remove_all(ConfigHome());
  NewsDirs dirs;
  EXPECT_EQ(dirs.Servers().InitCheck(), B_OK);
  EXPECT_TRUE(fs::is_directory(Servers()));
}

TEST_F(NewsDirsTest, AMissingHomeIsNotMade) {
  // Both variables must be set before NewsDirs is constructed. They move settings and cache out of
  // the home, so that making those folders can't bring the home back as their parent.
  std::string config = home_.Root() + "/config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_CACHE_HOME", (home_.Root() + "/cache").c_str(), 1);
  fs::remove_all(Home());
  NewsDirs dirs;
  EXPECT_LT(dirs.News().InitCheck(), 0);
  EXPECT_LT(dirs.Outbox().InitCheck(), 0);
  EXPECT_FALSE(fs::exists(Home()));
}

// The group summaries go to the cache folder, never into the news folder;
// they hold subjects and authors, so they are the user's alone.
TEST_F(NewsDirsTest, TheIndexFolderIsAPrivateFolderOfTheCache) {
  NewsDirs dirs;
  ASSERT_EQ(dirs.Index().InitCheck(), B_OK);
  EXPECT_EQ(dirs.Index().Path(), CacheHome() + "/Parchlet/index");
  // Both levels are checked: a private index inside an open Parchlet folder would not do.
  for (const std::string& path : {CacheHome() + "/Parchlet", CacheHome() + "/Parchlet/index"}) {
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << path;
  }
  // One entry, the outbox, shows that the index added nothing to the news folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(News()), {}), 1);
}

// The cache may be deleted while the program runs; the next use makes the
// index folder again.
TEST_F(NewsDirsTest, ADeletedCacheIsMadeAgainAtTheNextUse) {
  NewsDirs dirs;
  // The deletion comes after construction, so only the call to Index() below can make the folder
  // again.
  fs::remove_all(CacheHome());
  // One BDirectory is kept for both checks, because a further call to Index() could make the
  // folder anew and hide a failure.
  BDirectory index = dirs.Index();
  ASSERT_EQ(index.InitCheck(), B_OK);
  EXPECT_EQ(index.Path(), CacheHome() + "/Parchlet/index");
  struct stat info;
  ASSERT_EQ(stat((CacheHome() + "/Parchlet").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u);
}

// A cache folder that can not be made leaves the index unusable, and
// everything else as it was.
TEST_F(NewsDirsTest, ACacheThatIsAFileLeavesOnlyTheIndexUnusable) {
  // A plain file where the cache folder should be makes it impossible to create folders below it.
  disk::Write(CacheHome(), "not a folder");
  NewsDirs dirs;
  EXPECT_LT(dirs.Index().InitCheck(), 0);
  EXPECT_EQ(dirs.News().InitCheck(), B_OK);
  EXPECT_EQ(dirs.Servers().InitCheck(), B_OK);
}

TEST_F(NewsDirsTest, CopiesWorkOnTheirOwn) {
  NewsDirs dirs;
  BDirectory outbox = dirs.Outbox();
  BFile file;
  // The last argument makes the call fail if the file exists, so B_OK also proves that the outbox
  // was empty.
  ASSERT_EQ(outbox.CreateFile("pending", &file, true), B_OK);
  // The shared member lists from the start whatever a copy did.
  BDirectory again = dirs.Outbox();
  BEntry entry;
  // Were the position shared with the earlier copy, the listing might not start at the first
  // entry. The one file made above comes first, then the end.
  EXPECT_EQ(again.GetNextEntry(&entry), B_OK);
  EXPECT_EQ(again.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
}

// No fixture sets the pointer here. A test in the same program that points alldirs at its own
// object has to reset it, or this one fails.
TEST(NewsDirsGlobal, NullUntilTheProgramMakesIt) { EXPECT_EQ(alldirs, nullptr); }

}  // namespace
