// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SafeName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs a table of names through both forms of IsSafeName, the string view and the C string.
// Refused are the empty name, "." and "..", names with a slash or a NUL, names over 255 bytes and
// a ".parchlet-part." name; other leading dots, blanks and colons pass.
struct NameCase {
  const char* label;
  std::string name;
  bool safe;
};

class SafeNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeNameTest, Decides) {
  const NameCase& c = GetParam();
  // The view carries its length, so the name with the NUL inside arrives as three bytes and has to
  // be refused for it.
  EXPECT_EQ(IsSafeName(std::string_view(c.name)), c.safe);
  // Through a C string the name ends at its first NUL.
  if (c.name.find('\0') == std::string::npos) {
    EXPECT_EQ(IsSafeName(c.name.c_str()), c.safe);
  }
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores only. The rows of 255 and 256 characters sit on both sides of the length limit.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeNameTest,
    ::testing::Values(NameCase{"group", "comp.lang.c++", true},
                      NameCase{"host_with_port", "news.example.net:1119", true},
                      NameCase{"message_id", "1234@example.net", true},
                      NameCase{"dot_file", ".hidden", true},
                      NameCase{"three_dots", "...", true},
                      NameCase{"blank", "with blank", true},
                      NameCase{"max_length", std::string(255, 'n'), true},
                      NameCase{"too_long", std::string(256, 'n'), false},
                      NameCase{"empty", "", false},
                      NameCase{"dot", ".", false},
                      NameCase{"dotdot", "..", false},
                      NameCase{"slash", "/", false},
                      NameCase{"parent_path", "../etc", false},
                      NameCase{"subpath", "a/b", false},
                      NameCase{"trailing_slash", "group/", false},
                      NameCase{"embedded_nul", std::string("a\0b", 3), false},
                      NameCase{"staged", ".parchlet-part.123.1", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SafeNameNull, NullIsNotAName) { EXPECT_FALSE(IsSafeName(nullptr)); }

}  // namespace
