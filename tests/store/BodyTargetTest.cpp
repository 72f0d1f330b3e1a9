// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BodyTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "store/GroupFolder.h"
#include "store/NewsFile.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

// Puts raw attributes on a group folder and on one article file, then checks what BodyTarget::Of
// reads from the two: the server comes from the folder, the number and whether the body is here
// from the article. The test body runs once for each row of the table at the end, in a fresh home.
// An attribute that is missing or has the wrong size must read as absent and must not spoil the
// other two answers.
std::string Int32Bytes(int32 value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }

struct Case {
  const char* what;
  std::optional<std::string> server;    // "PARCH:Server" of the folder, raw
  std::optional<std::string> number;    // "NEWS:msgnumber", raw
  std::optional<std::string> location;  // "PARCH:location", raw
  BodyTarget expected;
};

class BodyTargetTest : public TempHomeTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BodyTargetTest, ReadsServerNumberAndWhetherTheBodyIsHere) {
  const Case& row = GetParam();
  const std::string news = Home() + "/News";
  std::filesystem::create_directories(news + "/comp.lang.c");
  disk::Write(news + "/comp.lang.c/7@x", "Subject: x\n\n");
  // An empty optional leaves the attribute off the file altogether, which is not the same as
  // writing an empty one.
  if (row.server) disk::SetXattr(news + "/comp.lang.c", "PARCH:Server", *row.server);
  if (row.number) disk::SetXattr(news + "/comp.lang.c/7@x", "NEWS:msgnumber", *row.number);
  if (row.location) disk::SetXattr(news + "/comp.lang.c/7@x", "PARCH:location", *row.location);

  BDirectory folder((news + "/comp.lang.c").c_str());
  NewsFile article(&folder, "7@x", B_READ_ONLY);
  ASSERT_EQ(article.InitCheck(), B_OK);
  BodyTarget target = BodyTarget::Of(GroupFolder(BDirectory(news.c_str()), "comp.lang.c"), article);
  EXPECT_EQ(target.server, row.expected.server);
  EXPECT_EQ(target.number, row.expected.number);
  EXPECT_EQ(target.hasBody, row.expected.hasBody);
}

// The explicit lengths keep the closing NUL in the stored bytes, so "news.a" is written as 7 bytes
// and must come back as 6 characters. A stored -1 comes back as -1, while a missing number or one
// of two bytes gives no number.
INSTANTIATE_TEST_SUITE_P(
    Articles, BodyTargetTest,
    ::testing::Values(
        Case{"remote", std::string("news.a\0", 7), Int32Bytes(7), std::string("remote\0", 7), {"news.a", 7, false}},
        Case{"local", std::string("news.a\0", 7), Int32Bytes(7), std::string("local\0", 6), {"news.a", 7, true}},
        Case{"no location", std::string("news.a\0", 7), Int32Bytes(-1), std::nullopt, {"news.a", -1, false}},
        Case{"no server", std::nullopt, Int32Bytes(7), std::string("local\0", 6), {"", 7, true}},
        Case{"no number", std::string("news.a\0", 7), std::nullopt, std::nullopt, {"news.a", std::nullopt, false}},
        Case{"misshapen number", std::string("news.a\0", 7), std::string("ab"), std::nullopt,
             {"news.a", std::nullopt, false}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.what;
      // GoogleTest takes only letters, digits and underscores in these names, so "no server" has
      // to become "no_server".
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

}  // namespace
