// SPDX-License-Identifier: GPL-3.0-or-later
// CString: the pattern reader, the empty and unknown tokens, number printing.
#include "datetime/CString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A token is the text between two % signs, and an empty one stands for a literal percent sign. In
// "a%%b%x y%c" the first pair gives %, then "x y" is a token the base class does not know, so it
// is reported by name.
TEST(CString, Patterns) {
  struct Case {
    const char *pattern, *result;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"100%%", "100%"},
      {"%%%%", "%%"},
      {"%foo%", "Unknown Token: \"foo\""},
      {"a%%b%x y%c", "a%bUnknown Token: \"x y\"c"},
      {"abc%day", "abc"},  // an unterminated token vanishes with its %
      {"%", ""},
      {"x%", "x"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CString().Format(c.pattern), c.result) << '"' << c.pattern << '"';
}

TEST(CString, NullPatternIsEmpty) {
  CString text("old");
  EXPECT_EQ(text.Format(nullptr), "");
}

TEST(CString, FormattingAgainStartsFromNothing) {
  CString text("kept?");
  text.Format("one %%");
  EXPECT_EQ(text.Format("two"), "two");
}

// Records what the reader hands over, to show where token boundaries fall.
class TokenRecorder : public CString {
public:
  // Empty tokens arrive here as well, so an override that ignored them would lose the percent sign
  // that %% stands for.
  void AddToken(const std::string &token) override {
    tokens.push_back(token);
    append("<" + token + ">");
  }
  std::vector<std::string> tokens;
};

TEST(CString, ReaderHandsEveryTokenToTheSubclass) {
  TokenRecorder text;
  // After %y% the next two signs form an empty token, z is plain text, and %tail never closes, so
  // it is neither recorded nor printed.
  text.Format("a%x%b%%c%y%%%z%tail");
  EXPECT_EQ(text, "a<x>b<>c<y><>z");
  EXPECT_EQ(text.tokens, (std::vector<std::string>{"x", "", "y", ""}));
}

TEST(CString, Texts) {
  EXPECT_EQ(CString(), "");
  EXPECT_EQ(CString("abc"), "abc");
  EXPECT_EQ(CString(static_cast<const char *>(nullptr)), "");
  EXPECT_EQ(CString(std::string("def")), "def");
}

// The format follows printf rules, so its length letters must match the argument: %d for a
// promoted short, %ld for long, %lld for long long.
TEST(CString, Numbers) {
  EXPECT_EQ(CString(short(-5), "%d"), "-5");
  EXPECT_EQ(CString(42L, "%05ld"), "00042");
  EXPECT_EQ(CString(42L, "[%ld]"), "[42]");
  EXPECT_EQ(CString(1LL << 40, "%lld"), "1099511627776");
  EXPECT_EQ(CString(2.5f, "%.2f"), "2.50");
  EXPECT_EQ(CString(7L, nullptr), "");
}

TEST(CString, LongNumberIsCutAtTheBuffer) {
  const std::string full = std::string(149, '0') + "1";
  const CString cut(1L, "%0150ld");
  // At most 99 characters survive. The cut drops the tail, here the final 1, so the text holds
  // zeros alone; a width of 99 still fits whole.
  EXPECT_EQ(cut.size(), 99u);
  EXPECT_EQ(cut, full.substr(0, 99));
  EXPECT_EQ(CString(1L, "%098ld").size(), 98u);
  EXPECT_EQ(CString(1L, "%099ld").size(), 99u);
}

}  // namespace
