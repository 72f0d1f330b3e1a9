// SPDX-License-Identifier: GPL-3.0-or-later
// The posting flags of a server's group list, kept beside the list.
#include "store/GroupFlags.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/prefs/NewsHome.h"

namespace {

// Checks how the posting flag is cut from a group list line and how the flags of a whole list are
// stored per server and looked up again. Write replaces the file of one server, Of answers from it
// and gives "y" for whatever it does not hold, and Forget drops what was stored. The tests share
// the news home of the fixture and read the file itself where its form matters.
class GroupFlagsTest : public NewsHomeTest {};

TEST_F(GroupFlagsTest, TheFlagIsTheFourthFieldOfAListLine) {
  // Blanks or tabs part the fields, and a line end is not part of the flag. A line that stops
  // before the fourth field gives an empty flag, even when a blank follows the third, as in "three
  // 1 2 ".
  const std::pair<const char*, const char*> rows[] = {
      {"comp.lang.c 0000012345 0000000001 y", "y"},
      {"comp.moderated 10 1 m\r\n", "m"},
      {"local.announce\t10\t1\tn", "n"},
      {"alias.group 1 1 =other.group", "=other.group"},
      {"name.only", ""},
      {"two 1", ""},
      {"three 1 2 ", ""},
  };
  for (const auto& [line, flag] : rows) EXPECT_EQ(group_flags::FlagOf(line), flag) << line;
}

TEST_F(GroupFlagsTest, TheFlagsOfAListComeBackPerGroup) {
  ASSERT_EQ(group_flags::Write("news.example.net", {{"comp.moderated", "m"}, {"comp.lang.c", "y"},
                                                    {"local.closed", "n"}, {"comp.mod", "x"}}),
            B_OK);
  // "comp" and "moderated" are parts of the stored name "comp.moderated": a lookup has to match
  // the whole name, or they would come back as "m".
  const std::pair<const char*, const char*> rows[] = {
      {"comp.moderated", "m"}, {"local.closed", "n"}, {"comp.mod", "x"}, {"comp.lang.c", "y"},
      {"comp", "y"},           {"moderated", "y"},    {"", "y"},
  };
  for (const auto& [group, flag] : rows) EXPECT_EQ(group_flags::Of("news.example.net", group), flag) << group;
  EXPECT_EQ(group_flags::Of("other.example.net", "comp.moderated"), "y");
  // Open groups are not kept: the list itself names them.
  EXPECT_EQ(disk::Read(SettingsPath("groupflags/news.example.net")), "comp.moderated m\nlocal.closed n\ncomp.mod x\n");
}

TEST_F(GroupFlagsTest, ANewListReplacesTheFlagsAndForgettingRemovesThem) {
  ASSERT_EQ(group_flags::Write("news", {{"a.b", "m"}}), B_OK);
  ASSERT_EQ(group_flags::Write("news", {{"c.d", "n"}}), B_OK);
  EXPECT_EQ(group_flags::Of("news", "a.b"), "y");
  EXPECT_EQ(group_flags::Of("news", "c.d"), "n");
  // With its one group open there is nothing to keep, so the file goes away instead of staying
  // empty.
  ASSERT_EQ(group_flags::Write("news", {{"c.d", "y"}}), B_OK);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath("groupflags/news")));
  ASSERT_EQ(group_flags::Write("news", {{"c.d", "n"}}), B_OK);
  group_flags::Forget("news");
  EXPECT_EQ(group_flags::Of("news", "c.d"), "y");
  EXPECT_EQ(group_flags::Write("../news", {{"c.d", "n"}}), B_BAD_VALUE);
}

}  // namespace
