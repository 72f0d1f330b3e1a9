// SPDX-License-Identifier: GPL-3.0-or-later
// expire from the command line: which groups, how old, what it says, and
// what it refuses.
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "kit/messaging/SupportDefs.h"
#include "tests/support/TestTime.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Runs parchlet-sync expire on a made-up news folder and checks which files go and what is
// printed. SetUp subscribes two groups and gives each file a state, a size and a modification time
// counted back from a fixed clock, so the ages don't depend on the day of the run. The tests then
// call expire with the default age, with a named group and other ages, and with bad arguments, and
// look into the folder again through Has.
constexpr int64 kDay = 24 * 60 * 60;

class SyncExpireTest : public ToolHomeTest {
 protected:
  void SetUp() override {
    SyncOk({"add-server", "news"});
    for (const char* group : {"comp.lang.c", "alt.test"}) SyncOk({"subscribe", "--force", "news", group});
    // Read and 200 days old goes under the default of 90 days. 30 days is too young, and unread,
    // pending or no state at all keeps a file of any age.
    Article("comp.lang.c/old-read", "read", 200, 3000);
    Article("comp.lang.c/month-read", "read", 30, 1000);
    Article("comp.lang.c/old-unread", "unread", 200, 10);
    Article("comp.lang.c/old-pending", "pending", 200, 10);
    Article("comp.lang.c/mine.txt", "", 200, 10);
    Article("alt.test/old-read", "read", 100, 100);
    Article("out/old-sent", "sent", 200, 10);
    Article("out/old-pending", "pending", 200, 10);
    Article("elsewhere-read", "read", 200, 10);
    // The target is read and 200 days old, so an expire that followed links would take this for an
    // old article of the group.
    fs::create_symlink(NewsPath("elsewhere-read"), NewsPath("comp.lang.c/link"));
  }
  void Article(const std::string& leaf, const std::string& state, int64 age, size_t size) {
    disk::Write(NewsPath(leaf), std::string(size, 'x'));
    if (!state.empty()) disk::SetXattr(NewsPath(leaf), "NEWS:state", state + '\0');
    time_t when = clock_.Now() - age * kDay;
    struct timespec times[2] = {{when, 0}, {when, 0}};
    // Has to come after the write, which sets the modification time to the real present.
    ASSERT_EQ(utimensat(AT_FDCWD, NewsPath(leaf).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  // symlink_status looks at the link itself, so a link is still found when its target is gone.
  bool Has(const std::string& leaf) const { return fs::exists(fs::symlink_status(NewsPath(leaf))); }

  ProgramClock clock_{1798027200};  // Wed, 23 Dec 2026 12:00:00 UTC
};

TEST_F(SyncExpireTest, EveryGroupByDefaultWithTheNinetyDays) {
  // 3000 bytes are 2.9 KiB, printed as 3. With the 100 of alt.test the total is 3100, or 3.03 KiB,
  // so 3 again.
  EXPECT_EQ(SyncOk({"expire"}),
            "Removed 1 article (100 bytes) from alt.test\n"
            "Removed 1 article (3 KiB) from comp.lang.c\n"
            "Removed 2 articles (3 KiB) from 2 groups\n");
  EXPECT_FALSE(Has("comp.lang.c/old-read"));
  EXPECT_FALSE(Has("alt.test/old-read"));
  for (const char* kept : {"comp.lang.c/month-read", "comp.lang.c/old-unread", "comp.lang.c/old-pending",
                           "comp.lang.c/mine.txt", "comp.lang.c/link", "elsewhere-read", "out/old-sent",
                           "out/old-pending"})
    EXPECT_TRUE(Has(kept)) << kept;
}

TEST_F(SyncExpireTest, NamedGroupsAndOtherAges) {
  // The clock stands about 20810 days after the start of 1970, so this cutoff lies well before it
  // and must still work as a date.
  EXPECT_EQ(SyncOk({"expire", "--days", "100000", "comp.lang.c"}), "Removed 0 articles (0 bytes) from comp.lang.c\n");
  EXPECT_TRUE(Has("comp.lang.c/old-read"));
  // Zero days takes both read articles: 3000 + 1000 bytes are 3.9 KiB, printed as 4.
  EXPECT_EQ(SyncOk({"expire", "--days", "0", "comp.lang.c"}), "Removed 2 articles (4 KiB) from comp.lang.c\n");
  EXPECT_FALSE(Has("comp.lang.c/month-read"));
  EXPECT_TRUE(Has("alt.test/old-read")) << "only the named group";
  EXPECT_TRUE(Has("comp.lang.c/old-unread"));
  EXPECT_TRUE(Has("elsewhere-read"));
}

TEST_F(SyncExpireTest, ABadAgeOrAnUnknownGroupRemovesNothing) {
  struct Row {
    Lines words;
    std::string err;
  };
  // In the row with two groups the first is valid. It must lose nothing either, so the names are
  // checked before anything is removed.
  const Row rows[] = {
      {{"expire", "--days", "x"}, "--days takes a number of days (0 or more), not \"x\""},
      {{"expire", "--days", "-1"}, "--days takes a number of days (0 or more), not \"-1\""},
      {{"expire", "--days", "12d"}, "--days takes a number of days (0 or more), not \"12d\""},
      {{"expire", "--days", "99999999999"}, "--days takes a number of days (0 or more), not \"99999999999\""},
      {{"expire", "--days", ""}, "--days takes a number of days (0 or more), not \"\""},
      {{"expire", "comp.lang.c", "no.such.group"}, "Not a subscribed group: \"no.such.group\""},
      {{"expire", "out"}, "Not a subscribed group: \"out\""},
      {{"expire", "../News/comp.lang.c"}, "Not a subscribed group: \"../News/comp.lang.c\""},
  };
  for (const Row& row : rows) {
    ToolResult result = Sync(row.words);
    EXPECT_EQ(result.exitCode, 1) << row.err;
    EXPECT_EQ(result.err, "parchlet-sync: " + row.err + "\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_TRUE(Has("comp.lang.c/old-read"));
  EXPECT_EQ(Sync({"expire", "--days"}).exitCode, 2) << "no number at all is a command line that makes no sense";
}

}  // namespace
