// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/Path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace {

// Checks that BPath turns what it is given into a clean absolute path, without doubled or trailing
// slashes, "." or "..", and with relative names taken from the working folder. The rows of this
// type run through PathNormalizing, while the plain tests cover Append, GetParent and the unset
// state. The folders they name are not created first, so the results must not depend on them being
// there.
struct PathCase {
  const char* path;
  // Null when path stands alone. It may hold several parts, as "News/out" does.
  const char* leaf;
  const char* expected;
  // Empty for "/", which has no last part.
  const char* expectedLeaf;
};

class PathNormalizing : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathNormalizing, CleanAbsolutePath) {
  const PathCase& c = GetParam();
  BPath path(c.path, c.leaf);
  ASSERT_EQ(path.InitCheck(), B_OK);
  EXPECT_STREQ(path.Path(), c.expected);
  EXPECT_STREQ(path.Leaf(), c.expectedLeaf);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathNormalizing,
    ::testing::Values(PathCase{"/home/u", nullptr, "/home/u", "u"},
                      PathCase{"/home//u/", nullptr, "/home/u", "u"},
                      PathCase{"/home/./u", nullptr, "/home/u", "u"},
                      PathCase{"/home/x/../u", nullptr, "/home/u", "u"},
                      PathCase{"/", nullptr, "/", ""},
                      PathCase{"/home/u", "News", "/home/u/News", "News"},
                      PathCase{"/home/u/", "News/out", "/home/u/News/out", "out"}));

TEST(PathTest, RelativeIsTakenFromTheWorkingFolder) {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  BPath path("Parchlet.log");
  EXPECT_EQ(std::string(path.Path()), std::string(cwd) + "/Parchlet.log");
}

TEST(PathTest, Append) {
  BPath path("/home/u");
  EXPECT_EQ(path.Append("Parchlet"), B_OK);
  EXPECT_EQ(path.Append("server"), B_OK);
  EXPECT_STREQ(path.Path(), "/home/u/Parchlet/server");
  EXPECT_EQ(path.Append(""), B_OK);
  // An absolute part or null is refused and leaves the path as it was; the empty string before it
  // is accepted and changes nothing either.
  EXPECT_EQ(path.Append("/etc"), B_BAD_VALUE);
  EXPECT_EQ(path.Append(nullptr), B_BAD_VALUE);
  EXPECT_STREQ(path.Path(), "/home/u/Parchlet/server");
}

TEST(PathTest, Parent) {
  BPath parent;
  EXPECT_EQ(BPath("/home/u").GetParent(&parent), B_OK);
  EXPECT_STREQ(parent.Path(), "/home");
  EXPECT_EQ(BPath("/home").GetParent(&parent), B_OK);
  EXPECT_STREQ(parent.Path(), "/");
  // The root is where walking upwards ends: it gives an error and not itself again.
  EXPECT_EQ(BPath("/").GetParent(&parent), B_ENTRY_NOT_FOUND);
}

TEST(PathTest, UnsetPathIsEmptyNeverNull) {
  BPath path;
  EXPECT_EQ(path.InitCheck(), B_NO_INIT);
  EXPECT_STREQ(path.Path(), "");
  EXPECT_STREQ(path.Leaf(), "");
  // Append only extends a path that is set; it does not start one.
  EXPECT_EQ(path.Append("x"), B_NO_INIT);
  EXPECT_EQ(path.SetTo(""), B_BAD_VALUE);
  EXPECT_EQ(path.SetTo("/a", "/b"), B_BAD_VALUE);
}

}  // namespace
