// SPDX-License-Identifier: GPL-3.0-or-later
// What a server offered, kept in the cache for the next session: it reads
// back as written, and anything else there reads as nothing known.
#include "store/KnownCapabilities.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/NewsDirs.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

using Lines = std::vector<std::string>;
// Checks the capability lines kept for each server in a file of the cache folder, named by host
// and port. The fixture makes a NewsDirs in the temporary home and sets alldirs to it before each
// test. Two marks are kept beside the list and live differently: a changed list drops the one for
// a failing overview but leaves the one for a login, which goes with Forget.
const Lines kList{"VERSION 2", "READER", "COMPRESS DEFLATE", "OVER MSGID"};

class KnownCapabilitiesTest : public TempHomeTest {
 protected:
  void SetUp() override {
    // The base class comes first, so that the temporary home is there when NewsDirs makes its
    // folders.
    TempHomeTest::SetUp();
    dirs_ = std::make_unique<NewsDirs>();
    alldirs = dirs_.get();
  }
  void TearDown() override {
    // The fixture owns the object and frees it soon after, so the global pointer must not outlive
    // it; another test also expects to find it null.
    alldirs = nullptr;
    TempHomeTest::TearDown();
  }
  std::string Folder() const { return CacheHome() + "/Parchlet/servers"; }
  std::unique_ptr<NewsDirs> dirs_;
};

TEST_F(KnownCapabilitiesTest, ReadsBackWhatWasWrittenInAPrivateFolder) {
  EXPECT_EQ(known_capabilities::Read("news.example:119"), Lines{});
  known_capabilities::Write("news.example:119", kList);
  EXPECT_EQ(known_capabilities::Read("news.example:119"), kList);
  EXPECT_EQ(known_capabilities::Read("other.example:119"), Lines{});
  struct stat info;
  ASSERT_EQ(stat(Folder().c_str(), &info), 0);
  // The mask 077 picks out the bits of group and others; none may be set.
  EXPECT_EQ(info.st_mode & 077, 0u);
  // No lines: nothing known any more.
  known_capabilities::Write("news.example:119", {});
  EXPECT_EQ(known_capabilities::Read("news.example:119"), Lines{});
  known_capabilities::Write("news.example:119", kList);
  known_capabilities::Forget("news.example:119");
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/news.example:119"));
}

TEST_F(KnownCapabilitiesTest, AFileThatIsNoListReadsAsNothing) {
  known_capabilities::Write("news.example:119", kList);
  // In turn: no line end after the last line, a control character, an empty line, and a line of
  // 9000 characters. The first three also hold good lines such as READER, yet the whole file
  // counts as nothing, not just the bad line.
  for (const std::string& bytes : {std::string("READER\nCOMPRESS DEFLATE"), std::string("READER\n\x01\n"),
                                   std::string("READER\n\nOVER\n"), std::string(9000, 'A') + "\n"}) {
    disk::Write(Folder() + "/news.example:119", bytes);
    EXPECT_EQ(known_capabilities::Read("news.example:119"), Lines{}) << bytes.substr(0, 40);
  }
}

// Beside the list, not in it: kept when the list is written again.
TEST_F(KnownCapabilitiesTest, ThatAServerAskedForALoginIsKeptBesideTheList) {
  EXPECT_FALSE(known_capabilities::AsksForLogin("news.example:119"));
  known_capabilities::RememberAsksForLogin("news.example:119");
  EXPECT_TRUE(known_capabilities::AsksForLogin("news.example:119"));
  // The mark was stored while there was no list, and must not be taken for one.
  EXPECT_EQ(known_capabilities::Read("news.example:119"), Lines{});
  known_capabilities::Write("news.example:119", kList);
  EXPECT_EQ(known_capabilities::Read("news.example:119"), kList);
  EXPECT_TRUE(known_capabilities::AsksForLogin("news.example:119"));
  EXPECT_FALSE(known_capabilities::AsksForLogin("other.example:119"));
  known_capabilities::Forget("news.example:119");
  EXPECT_FALSE(known_capabilities::AsksForLogin("news.example:119"));
}

// Beside the list too, but only until the list changes: a server whose
// list changed may have been mended.
TEST_F(KnownCapabilitiesTest, ThatAServerFailedOverIsKeptUntilItsListChanges) {
  known_capabilities::Write("news.example:119", kList);
  known_capabilities::RememberAsksForLogin("news.example:119");
  EXPECT_FALSE(known_capabilities::OverviewFails("news.example:119"));
  known_capabilities::RememberOverviewFails("news.example:119");
  // Remembering the same thing twice must do no harm.
  known_capabilities::RememberOverviewFails("news.example:119");
  EXPECT_TRUE(known_capabilities::OverviewFails("news.example:119"));
  EXPECT_FALSE(known_capabilities::OverviewFails("other.example:119"));
  EXPECT_EQ(known_capabilities::Read("news.example:119"), kList);
  // This list lacks two of the four lines written before, so it counts as changed.
  known_capabilities::Write("news.example:119", Lines{"VERSION 2", "READER"});
  EXPECT_FALSE(known_capabilities::OverviewFails("news.example:119"));
  EXPECT_TRUE(known_capabilities::AsksForLogin("news.example:119"));
}

TEST_F(KnownCapabilitiesTest, AServerNameThatIsNoFileNameIsNeitherReadNorWritten) {
  known_capabilities::Write("../escape", kList);
  // Joined to the servers folder, "../escape" would land one level up, so that is where a stray
  // file would show.
  EXPECT_FALSE(std::filesystem::exists(CacheHome() + "/Parchlet/escape"));
  EXPECT_EQ(known_capabilities::Read("../escape"), Lines{});
}

}  // namespace
