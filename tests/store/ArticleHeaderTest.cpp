// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ArticleHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One header block and one question to it. A value of nullopt means the field is not there, while
// "" means it is there and empty; the two must not be mixed up.
struct ValueCase {
  const char* label;
  std::string block;
  const char* name;
  std::optional<std::string> value;
};

// Lets GoogleTest name a failing case by its label. Without it the parameter would be printed as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const ValueCase& c) { return out << c.label; }

class ArticleHeaderValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ArticleHeaderValue, ReadsTheFieldAsWritten) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(ArticleHeader::Parse(c.block).Value(c.name), c.value);
}

// Unfolding takes out the line end and keeps the blanks after it: "Hello\n\tworld" gives
// "Hello\tworld". Blanks at the start of the value are still dropped when it begins on the next
// line, so "Subject:\n Hello\n" gives "Hello". A continuation belongs to the line right before it,
// so after a broken line it is lost and not added to the last good field. No name generator is
// given, as the labels contain blanks that test names may not have; the cases are numbered
// instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArticleHeaderValue,
    ::testing::Values(
        ValueCase{"one blank", "Subject: Hello\n", "Subject", "Hello"},
        ValueCase{"no blank after the colon", "Subject:Hello\n", "Subject", "Hello"},
        ValueCase{"many blanks and a tab", "Subject: \t  Hello\n", "Subject", "Hello"},
        ValueCase{"name in lower case", "subject: Hello\n", "Subject", "Hello"},
        ValueCase{"asked in upper case", "Subject: Hello\n", "SUBJECT", "Hello"},
        ValueCase{"trailing blanks dropped", "Subject: Hello  \n", "Subject", "Hello"},
        ValueCase{"CR LF line ends", "Subject: Hello\r\nFrom: a@b\r\n", "From", "a@b"},
        ValueCase{"empty value", "Subject:\n", "Subject", ""},
        ValueCase{"blank before the colon", "Subject : Hello\n", "Subject", "Hello"},
        ValueCase{"folded with a tab", "Subject: Hello\n\tworld\n", "Subject", "Hello\tworld"},
        ValueCase{"folded with blanks", "Subject: Hello\n   world\nFrom: x\n", "Subject",
                  "Hello   world"},
        ValueCase{"value only on the next line", "Subject:\n Hello\n", "Subject", "Hello"},
        ValueCase{"later field wins", "Subject: one\nSubject: two\n", "Subject", "two"},
        ValueCase{"a longer name is another field", "Subject-X: no\n", "Subject", std::nullopt},
        ValueCase{"a prefix is another field", "Subj: no\n", "Subject", std::nullopt},
        ValueCase{"missing", "From: a@b\n", "Subject", std::nullopt},
        ValueCase{"after the empty line is body", "From: a\n\nSubject: body\n", "Subject",
                  std::nullopt},
        ValueCase{"line without colon is no field", "Subject Hello\n", "Subject", std::nullopt},
        ValueCase{"continuation after a broken line is dropped",
                  "Subject: Hello\nbroken line\n more\n", "Subject", "Hello"},
        ValueCase{"colon inside the value", "Subject: Re: Hello\n", "Subject", "Re: Hello"},
        ValueCase{"last line without line end", "Lines: 12", "Lines", "12"}));

// RFC 5322 Appendix A.5, "White Space, Comments, and Other Oddities".
TEST(ArticleHeaderRfc, UnfoldsTheAppendixExample) {
  // Besides folded lines the block has an empty line and a body, so it also checks that reading
  // stops in time.
  const std::string block =
      "From: Pete(A nice \\) chap) <pete(his account)@silly.test(his host)>\r\n"
      "To:A Group(Some people)\r\n"
      "     :Chris Jones <c@(Chris's host.)public.example>,\r\n"
      "         joe@example.org,\r\n"
      "  John <jdoe@one.test> (my dear friend); (the end of the group)\r\n"
      "Cc:(Empty list)(start)Hidden recipients  :(nobody(that I know))  ;\r\n"
      "Date: Thu,\r\n"
      "      13\r\n"
      "        Feb\r\n"
      "          1969\r\n"
      "      23:32\r\n"
      "               -0330 (Newfoundland Time)\r\n"
      "Message-ID:              <testabcd.1234@silly.test>\r\n"
      "\r\n"
      "Testing.\r\n";
  ArticleHeader header = ArticleHeader::Parse(block);
  // Each CR LF is gone and the blanks that began the next line remain: "Thu," and a line of six
  // blanks and "13" become "Thu,", six blanks and "13".
  EXPECT_EQ(header.Value("Date"),
            "Thu,      13        Feb          1969      23:32               -0330 "
            "(Newfoundland Time)");
  // The second line of this field is blanks followed by a colon. The leading blank decides that it
  // continues the field; looking for the colon first would make it a field without a name.
  EXPECT_EQ(header.Value("To"),
            "A Group(Some people)     :Chris Jones <c@(Chris's host.)public.example>,"
            "         joe@example.org,  John <jdoe@one.test> (my dear friend); (the end of the "
            "group)");
  EXPECT_EQ(header.Value("Message-ID"), "<testabcd.1234@silly.test>");
  // Asked in lower case for a field written "Cc". The comments in parentheses are part of the
  // value and are not taken out.
  EXPECT_EQ(header.Value("cc"), "(Empty list)(start)Hidden recipients  :(nobody(that I know))  ;");
  EXPECT_TRUE(header.Ended());
  // From, To, Cc, Date and Message-ID; neither the folded lines nor the body add a field.
  EXPECT_EQ(header.Fields().size(), 5u);
}

TEST(ArticleHeaderIncremental, LineByLineEqualsWholeBlock) {
  // The third line continues the second, so five lines give four fields, and the join has to work
  // across two separate calls.
  const std::vector<std::string> lines = {"Path: a!b\n", "Subject: long\n", "\tsecond half\n",
                                          "From: x@y\n", "Lines: 3\n"};
  std::string whole;
  ArticleHeader fed;
  for (const std::string& line : lines) {
    whole += line;
    // True means that the block is still open, and a continuation line counts as much as a new
    // field.
    EXPECT_TRUE(fed.AddLine(line));
  }
  ArticleHeader parsed = ArticleHeader::Parse(whole);
  // An ASSERT, because the loop below uses one index for both lists and would run past the end of
  // a shorter one.
  ASSERT_EQ(fed.Fields().size(), parsed.Fields().size());
  for (size_t i = 0; i < parsed.Fields().size(); ++i) {
    EXPECT_EQ(fed.Fields()[i].name, parsed.Fields()[i].name);
    EXPECT_EQ(fed.Fields()[i].value, parsed.Fields()[i].value);
  }
  EXPECT_EQ(fed.Value("Subject"), "long\tsecond half");
  // No empty line was fed, so the header is still open, yet its fields can already be read.
  EXPECT_FALSE(fed.Ended());
}

TEST(ArticleHeaderIncremental, EmptyLineEndsTheBlockForGood) {
  ArticleHeader header;
  EXPECT_TRUE(header.AddLine("Subject: a\n"));
  // A bare CR LF counts as the empty line. The false returned tells the caller that the header is
  // over.
  EXPECT_FALSE(header.AddLine("\r\n"));
  // The end holds even for a line that looks like a continuation; otherwise the subject would grow
  // to "a continued?".
  EXPECT_FALSE(header.AddLine(" continued?\n"));
  EXPECT_FALSE(header.AddLine("From: later\n"));
  EXPECT_TRUE(header.Ended());
  EXPECT_EQ(header.Value("Subject"), "a");
  EXPECT_EQ(header.Value("From"), std::nullopt);
}

TEST(ArticleHeaderIncremental, FieldsKeepEveryOccurrenceInOrder) {
  // Two spellings of one name: Fields() keeps both entries as written, while a lookup ignores case
  // and takes the last.
  ArticleHeader header = ArticleHeader::Parse("Received: one\nreceived: two\nX: y\n");
  std::vector<ArticleHeader::Field> fields = header.Fields();
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].name, "Received");
  EXPECT_EQ(fields[0].value, "one");
  EXPECT_EQ(fields[1].name, "received");
  EXPECT_EQ(fields[1].value, "two");
  // Asked as "Received", but the answer comes from the later field, which is written "received".
  EXPECT_EQ(header.ValueOr("Received", "-"), "two");
  EXPECT_EQ(header.ValueOr("Missing", "-"), "-");
}

}  // namespace
