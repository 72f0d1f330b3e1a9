// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/GroupBrowser.h"

#include <gtest/gtest.h>

#include "prefs/ServerList.h"
#include "tests/prefs/NewsHome.h"

namespace {

using Lines = std::vector<std::string>;

// Checks how a server's stored list file becomes the group names that prefs::ReadGroups returns
// for a filter. Before each test the server "news" is added and four names are written into its
// file. A test either reads that list or replaces the file's whole text first.
class GroupBrowserTest : public NewsHomeTest {
 protected:
  void SetUp() override {
    NewsHomeTest::SetUp();
    prefs::AddServer("news");
    disk::Write(ServerPath("news"), "alt.comp.misc\nalt.test\ncomp.lang.c\nrec.arts\n");
  }
};

TEST_F(GroupBrowserTest, TheFilterIsACaseSensitiveSubstring) {
  struct Row {
    const char* filter;
    Lines groups;
  };
  // "rec.arts\n" finds nothing because the line end is no part of the name that the filter is
  // matched against.
  const Row rows[] = {
      {"", {"alt.comp.misc", "alt.test", "comp.lang.c", "rec.arts"}},
      {"comp", {"alt.comp.misc", "comp.lang.c"}},
      {"Comp", {}},
      {".", {"alt.comp.misc", "alt.test", "comp.lang.c", "rec.arts"}},
      {"arts", {"rec.arts"}},
      {"rec.arts\n", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(prefs::ReadGroups("news", row.filter), row.groups) << row.filter;
}

TEST_F(GroupBrowserTest, AListNeverFetchedOrNoServerGivesNothing) {
  prefs::AddServer("fresh");
  EXPECT_TRUE(prefs::ReadGroups("fresh", "").empty());
  EXPECT_TRUE(prefs::ReadGroups("", "").empty());
  EXPECT_TRUE(prefs::ReadGroups("unknown", "").empty());
  EXPECT_TRUE(prefs::ReadGroups("..", "").empty());
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(GroupBrowserTest, LongNamesAndALastLineWithoutLineEndStayWhole) {
  std::string longName = "alt." + std::string(300, 'x');
  // Three lines: a name of 304 characters, an empty one that comes back as "", and one that ends
  // with the file.
  disk::Write(ServerPath("news"), longName + "\n\ncomp.z");
  EXPECT_EQ(prefs::ReadGroups("news", ""), (Lines{longName, "", "comp.z"}));
  EXPECT_EQ(prefs::ReadGroups("news", "xxx"), Lines{longName});
}

TEST_F(GroupBrowserTest, AMissingServerFolderIsReported) {
  Block(SettingsPath());
  ExpectRaised<PLDirectoryError>([] { prefs::ReadGroups("news", ""); },
                                 "Could not find the server settings folder");
}

TEST_F(GroupBrowserTest, ALargeListIsReadInOrder) {
  std::string list;
  Lines expected;
  for (int i = 0; i < 20000; ++i) {
    // Numbers run from 100000 to 119999, so the names keep one width and 6878 of them contain a 9.
    std::string name = "group." + std::to_string(100000 + i);
    list += name + "\n";
    if (name.find("9") != std::string::npos) expected.push_back(name);
  }
  disk::Write(ServerPath("news"), list);
  EXPECT_EQ(prefs::ReadGroups("news", "9"), expected);
}

}  // namespace
