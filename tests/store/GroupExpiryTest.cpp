// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/GroupExpiry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "store/NewsDirs.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Builds a small news tree with files of known state, size and age, then checks which of them
// GroupExpiry counts in Preview and deletes in Remove. Both calls get the same days and the same
// fixed time, and they must agree on the number of articles and bytes. Further tests hand it names
// that are no ordinary group folder and expect a refusal that deletes nothing. The last test
// covers the texts made from a result and needs no files.
constexpr int64 kDay = 24 * 60 * 60;

// Two groups and the outbox, with articles of every state and age, a file
// of the user's own, a link to an old read article outside the folder and
// a folder inside the group.
class GroupExpiryTest : public TempHomeTest {
 protected:
  void SetUp() override {
    dirs_ = std::make_unique<NewsDirs>();
    // alldirs merely points at what dirs_ owns. TearDown clears it before the fixture's members
    // are destroyed, so it never points at a deleted object.
    alldirs = dirs_.get();
    news_ = alldirs->News();
    for (const char* group : {"comp.lang.c", "alt.test"}) {
      fs::create_directories(Path(group));
      disk::SetXattr(Path(group), "PARCH:Server", std::string("news\0", 5));
    }
    Article("comp.lang.c/old-read", "read", 100, 1000);
    Article("comp.lang.c/week-read", "read", 7, 2000);
    Article("comp.lang.c/new-read", "read", 0, 30);
    Article("comp.lang.c/old-unread", "unread", 100, 10);
    Article("comp.lang.c/old-pending", "pending", 100, 10);
    Article("comp.lang.c/old-sent", "sent", 100, 10);
    // A state that is none of the others used here; an article that carries it must stay, however
    // old.
    Article("comp.lang.c/old-strange", "kept", 100, 10);
    Article("comp.lang.c/notes.txt", "", 100, 10);
    Article("comp.lang.c/sub/deep-read", "read", 100, 10);
    Article("outside-read", "read", 100, 10);
    fs::create_symlink(Path("outside-read"), Path("comp.lang.c/link-read"));
    Article("alt.test/old-read", "read", 100, 500);
    Article("out/old-read", "read", 100, 10);
    Article("out/old-sent", "sent", 100, 10);
    // The outbox gets the same server attribute as the groups, so its refusal can't come from a
    // missing one.
    disk::SetXattr(Path("out"), "PARCH:Server", std::string("news\0", 5));
  }
  void TearDown() override { alldirs = nullptr; }

  std::string Path(const std::string& leaf) const { return Home() + "/News/" + leaf; }

  // An article file of `size` bytes whose modification time is `age` days
  // (and a minute) ago; no state attribute for "".
  void Article(const std::string& leaf, const std::string& state, int64 age, size_t size) {
    fs::create_directories(fs::path(Path(leaf)).parent_path());
    disk::Write(Path(leaf), std::string(size, 'x'));
    if (!state.empty()) disk::SetXattr(Path(leaf), "NEWS:state", state + '\0');
    // The extra minute puts a file just past its limit: at 7 days it is 604860 seconds old against
    // a limit of 604800, and at 0 days it is still 60 seconds old.
    struct timespec times[2] = {{now_ - age * kDay - 60, 0}, {now_ - age * kDay - 60, 0}};
    // Comes last because writing the file would set its modification time anew.
    ASSERT_EQ(utimensat(AT_FDCWD, Path(leaf).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }

  // Lists the names directly in the folder, links and subfolders included, without going into
  // them.
  std::set<std::string> Left(const std::string& group) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Path(group))) names.insert(entry.path().filename());
    return names;
  }

  // File ages are counted back from this value and it is passed to each call, so the real date has
  // no influence.
  int64 now_ = 1798027200;  // Wed, 23 Dec 2026 12:00:00 UTC
  std::unique_ptr<NewsDirs> dirs_;
  BDirectory news_;
};

TEST_F(GroupExpiryTest, OnlyReadArticleFilesOlderThanTheDaysGo) {
  struct Row {
    int32 days;
    size_t articles;
    uint64 bytes;
    std::set<std::string> gone;
  };
  // The bytes are sums of the sizes from SetUp: 1000, then 1000 + 2000, then 30 more. A million
  // days is 86400000000 seconds, too much for 32 bits and further back than 1970, so that row also
  // checks that the limit doesn't wrap round.
  const Row rows[] = {
      {1000000, 0, 0, {}},
      {90, 1, 1000, {"old-read"}},
      {7, 2, 3000, {"old-read", "week-read"}},
      {0, 3, 3030, {"old-read", "week-read", "new-read"}},
  };
  const std::set<std::string> all = Left("comp.lang.c");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.days);
    // One object does both calls, so the preview must not change what the removal then finds.
    GroupExpiry expiry(news_, "comp.lang.c");
    GroupExpiry::Result preview = expiry.Preview(row.days, now_);
    EXPECT_EQ(preview.articles, row.articles);
    EXPECT_EQ(preview.bytes, row.bytes);
    EXPECT_EQ(Left("comp.lang.c"), all) << "a preview removes nothing";

    GroupExpiry::Result removed = expiry.Remove(row.days, now_);
    EXPECT_EQ(removed.status, B_OK);
    EXPECT_EQ(removed.articles, row.articles);
    EXPECT_EQ(removed.bytes, row.bytes);
    std::set<std::string> left = all;
    for (const std::string& name : row.gone) left.erase(name);
    EXPECT_EQ(Left("comp.lang.c"), left);
    // Put back for the next row.
    for (const std::string& name : row.gone)
      Article("comp.lang.c/" + name, "read", name == "old-read" ? 100 : name == "week-read" ? 7 : 0,
              name == "old-read" ? 1000 : name == "week-read" ? 2000 : 30);
  }
  EXPECT_TRUE(fs::exists(Path("outside-read"))) << "the link's target stays";
  EXPECT_TRUE(fs::is_symlink(Path("comp.lang.c/link-read")));
  EXPECT_TRUE(fs::exists(Path("comp.lang.c/sub/deep-read")));
  EXPECT_TRUE(fs::exists(Path("alt.test/old-read"))) << "only the named group";
}

TEST_F(GroupExpiryTest, TheOutboxAndWhatIsNoGroupAreRefused) {
  // In turn: the outbox, a name that isn't there, an empty one, the parent folder, a folder inside
  // a group, and a plain file. The limit of 0 days would take any read article if one of them were
  // let through.
  for (const char* name : {"out", "no.such.group", "", "..", "comp.lang.c/sub", "outside-read"}) {
    GroupExpiry::Result result = GroupExpiry(news_, name).Remove(0, now_);
    EXPECT_EQ(result.status, B_BAD_VALUE) << name;
    EXPECT_EQ(result.articles, 0u) << name;
  }
  EXPECT_TRUE(fs::exists(Path("out/old-read")));
  EXPECT_TRUE(fs::exists(Path("out/old-sent")));
  // The group itself is valid here, so the refusal is due to the negative number of days; 0 is
  // allowed.
  EXPECT_EQ(GroupExpiry(news_, "comp.lang.c").Remove(-1, now_).status, B_BAD_VALUE);
}

TEST_F(GroupExpiryTest, ALinkToAFolderOutsideIsNoGroup) {
  fs::create_directories(Path("../elsewhere"));
  disk::SetXattr(Path("../elsewhere"), "PARCH:Server", std::string("news\0", 5));
  Article("../elsewhere/old-read", "read", 100, 10);
  // The target has a server attribute and an old read article, just as a real group would, so
  // being a link is the one thing left to refuse it for.
  fs::create_directory_symlink(Path("../elsewhere"), Path("linked.group"));
  EXPECT_EQ(GroupExpiry(news_, "linked.group").Remove(0, now_).status, B_BAD_VALUE);
  EXPECT_TRUE(fs::exists(Path("../elsewhere/old-read")));
}

TEST(GroupExpiryTextTest, SizesAndSummaries) {
  EXPECT_EQ(GroupExpiry::SizeText(0), "0 bytes");
  EXPECT_EQ(GroupExpiry::SizeText(1), "1 byte");
  EXPECT_EQ(GroupExpiry::SizeText(1023), "1023 bytes");
  // KiB are shown without a fraction, so the 100 bytes over don't appear. From MiB on there is one
  // decimal: 3 MiB and 400 KiB is 3.39, shown as 3.4.
  EXPECT_EQ(GroupExpiry::SizeText(340 * 1024 + 100), "340 KiB");
  EXPECT_EQ(GroupExpiry::SizeText(3 * 1024 * 1024 + 400 * 1024), "3.4 MiB");
  EXPECT_EQ(GroupExpiry::SizeText(5ull * 1024 * 1024 * 1024), "5.0 GiB");
  // The braces give articles, bytes and status in that order.
  EXPECT_EQ(GroupExpiry::Summary("comp.lang.c", {12, 340 * 1024, B_OK}), "Removed 12 articles (340 KiB) from comp.lang.c");
  EXPECT_EQ(GroupExpiry::Summary("alt.test", {1, 10, B_OK}), "Removed 1 article (10 bytes) from alt.test");
}

}  // namespace
