// SPDX-License-Identifier: GPL-3.0-or-later
// The subscribed groups in the pane's order, and their article counts.
#include "reader/SubscribedGroups.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/storage/Directory.h"
#include "reader/GroupCounts.h"
#include "tests/reader/ReaderFixture.h"

namespace {

// Checks the order of group records, which folders are taken for groups, and how a group's
// articles are counted. The comparison is tested on bare records; the other tests build a news
// folder on disk through the fixture and read it back. Listed turns records into "server group"
// lines, so that one comparison covers both content and order.
std::vector<std::string> Listed(const std::vector<SubscribedGroup>& groups) {
  std::vector<std::string> lines;
  for (const SubscribedGroup& group : groups) lines.push_back(group.server + " " + group.group);
  return lines;
}

// `sign` is -1, 0 or 1: where `a` belongs relative to `b`.
struct CompareCase {
  SubscribedGroup a, b;
  int sign;
};

void PrintTo(const CompareCase& c, std::ostream* out) {
  *out << c.a.server << "/" << c.a.group << " vs " << c.b.server << "/" << c.b.group;
}

class CompareGroups : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareGroups, ByServerThenByGroupBytewise) {
  int order = CompareByServer_Group(&GetParam().a, &GetParam().b);
  // Reduces the result to its sign, as a comparison may return any positive or negative number: 7
  // becomes 1 - 0 = 1, and -3 becomes 0 - 1 = -1.
  EXPECT_EQ((order > 0) - (order < 0), GetParam().sign);
}

// In the first case the groups alone would sort the other way, so it shows that the server decides
// first.
INSTANTIATE_TEST_SUITE_P(Records, CompareGroups,
                         ::testing::Values(CompareCase{{"alpha", "z.last"}, {"beta", "a.first"}, -1},
                                           CompareCase{{"beta", "alt.test"}, {"beta", "comp.lang.c"}, -1},
                                           CompareCase{{"beta", "x"}, {"beta", "x"}, 0},
                                           // bytes, not letters: upper case first
                                           CompareCase{{"Zeta", "g"}, {"alpha", "g"}, -1},
                                           CompareCase{{"", "g"}, {"alpha", "a"}, -1}));

TEST(CompareGroupsNull, NullIsTheEmptyRecord) {
  SubscribedGroup some{"alpha", "g"};
  SubscribedGroup none;
  EXPECT_LT(CompareByServer_Group(nullptr, &some), 0);
  EXPECT_EQ(CompareByServer_Group(nullptr, &none), 0);
}

class SubscribedGroupsTest : public ReaderTest {};

// Subscribed in the reverse of the expected order, so the order of creation can't pass for
// sorting.
TEST_F(SubscribedGroupsTest, SortedByServerThenGroup) {
  Subscribe("beta", "comp.lang.c");
  Subscribe("beta", "alt.test");
  Subscribe("alpha", "rec.arts.sf");
  EXPECT_EQ(Listed(ReadSubscribedGroups(BDirectory(NewsPath().c_str()))),
            (std::vector<std::string>{"alpha rec.arts.sf", "beta alt.test", "beta comp.lang.c"}));
}

// Three entries must be left out, each for its own reason, while the real group beside them stays.
TEST_F(SubscribedGroupsTest, OnlyFoldersWithAServerAreGroups) {
  Subscribe("alpha", "rec.arts.sf");
  std::filesystem::create_directory(NewsPath("no.server"));
  std::filesystem::create_directory(NewsPath("empty.server"));
  disk::SetXattr(NewsPath("empty.server"), "PARCH:Server", std::string("", 1));
  disk::Write(NewsPath("stray-file"), "not a folder");
  // Carries a full server name with its NUL, so being a file is the only thing that rules it out.
  disk::SetXattr(NewsPath("stray-file"), "PARCH:Server", std::string("alpha", 6));
  EXPECT_EQ(Listed(ReadSubscribedGroups(BDirectory(NewsPath().c_str()))),
            (std::vector<std::string>{"alpha rec.arts.sf"}));
}

TEST_F(SubscribedGroupsTest, ANewsFolderWithOnlyTheOutboxHasNoGroups) {
  EXPECT_TRUE(ReadSubscribedGroups(BDirectory(NewsPath().c_str())).empty());
}

// Of the three files two are unread, one with its body and one without, so a stored body makes no
// difference. The folder inside the group must not count: `all` would be 4 with it.
TEST_F(SubscribedGroupsTest, CountsAreTheUnreadAndAllArticleFiles) {
  Subscribe("alpha", "g");
  Store("g", {.id = "1@x", .state = "unread"});
  Store("g", {.id = "2@x", .body = "local\n", .state = "unread"});
  Store("g", {.id = "3@x", .state = "read"});
  std::filesystem::create_directory(NewsPath("g/sub"));
  GroupCounts counts = GroupCounts::Of(BDirectory(NewsPath().c_str()), "g");
  EXPECT_EQ(counts.unread, 2);
  EXPECT_EQ(counts.all, 3);
}

}  // namespace
