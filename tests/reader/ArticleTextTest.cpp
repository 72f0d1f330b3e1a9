// SPDX-License-Identifier: GPL-3.0-or-later
// What the article view shows of an article file.
#include "reader/ArticleText.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Turns raw article files into the text a reader sees, then checks which stretches of such text
// get a colour or act as a link. A table of cases feeds one parameterised test of FromContent. The
// colouring tests hand a text to Colourings and look a run up by the offset where it starts, so
// from and to must be offsets into that same text. TextLinkAt is asked about one position at a
// time.
struct TextCase {
  const char* name;
  const char* content;
  const char* shown;
};

// GoogleTest finds this by argument-dependent lookup, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ArticleText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ArticleText, ShowsItsHeaderLinesAnEmptyLineAndTheBody) {
  EXPECT_EQ(article_text::FromContent(GetParam().content), GetParam().shown);
}

// Newsgroups, Followup-To and Reply-To move behind the other header lines: in
// WhereAnswersGoAfterTheOthers, Newsgroups is first in the file but third in the text. Path,
// Message-ID and Lines are dropped. The empty line after the headers comes even without a body, so
// an empty file still gives one line end. The names become part of the test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, ArticleText,
    ::testing::Values(
        TextCase{"InTheOrderOfTheFile",
                 "Path: a!b\nSubject: Hi\nFrom: Ann <a@x>\nMessage-ID: <1@x>\nOrganization: Home\nDate: today\n"
                 "\nBody line 1\nBody line 2\n",
                 "Subject: Hi\nFrom: Ann <a@x>\nOrganization: Home\nDate: today\n\nBody line 1\nBody line 2\n"},
        TextCase{"WithoutItsBodyTheLinesAlone", "From: Ann\nSubject: Hi\nLines: 2\n", "From: Ann\nSubject: Hi\n\n"},
        TextCase{"OtherSpellingsAreNotShown", "from: ann\nFrom:ann\nSubject:  two blanks\nFrom: Ann\n\nx\n",
                 "Subject:  two blanks\nFrom: Ann\n\nx\n"},
        TextCase{"FoldedLinesShowUnfolded", "Subject: one\n two\nDate: d\n\n", "Subject: one two\nDate: d\n\n"},
        TextCase{"TheBodyIsShownByteForByte", "From: A\n\n..dot\n\nSubject: not a header\n\tend",
                 "From: A\n\n..dot\n\nSubject: not a header\n\tend"},
        TextCase{"AnEmptyFile", "", "\n"},
        TextCase{"WhereAnswersGoAfterTheOthers",
                 "Newsgroups: comp.lang.c,alt.test\nFrom: Ann <a@x>\nfollowup-to: alt.test\nSubject: Hi\n"
                 "Reply-To: =?UTF-8?Q?Ann_L=C3=A9ger?= <r@x>\n\nx\n",
                 "From: Ann <a@x>\nSubject: Hi\nNewsgroups: comp.lang.c,alt.test\nFollowup-To: alt.test\n"
                 "Reply-To: Ann L\u00e9ger <r@x>\n\nx\n"},
        TextCase{"WhereAnswersGoFoldedAndWithoutTheOthers", "Newsgroups: a.b,\n c.d\nSubject: cut",
                 "Subject: cut\nNewsgroups: a.b, c.d\n\n"},
        TextCase{"ALineWithoutItsLineEnd", "Subject: cut", "Subject: cut\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArticleTextLong, ALongHeaderLineIsShownWholeAndEndsWhereItEnds) {
  std::string subject = "Subject: " + std::string(3000, 'x') + "\n";
  EXPECT_EQ(article_text::FromContent(subject + "Lines: 1\n\nbody\n"), subject + "\nbody\n");
}

}  // namespace

namespace {

// Colours told apart by their red alone; the window takes them from the palette.
const article_text::Colours kColours{{{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}}, {40, 0, 0, 255}, {50, 0, 0, 255}};

// Quoted lines by depth, the signature dimmed; header lines never.
TEST(ArticleTextColours, QuotesByDepthAndTheSignature) {
  const std::string text =
      "Subject: > no\n\nmine\n> one\n>> two\n> > two too\n>>> three\n>>>> four\n-- \nAnn\n";
  std::vector<TextColorRun> runs = article_text::Colourings(text, kColours);
  // Finds the first match, so a line looked up here must not also occur earlier inside another
  // line.
  auto at = [&](const char* line) { return text.find(line); };
  auto colourOf = [&](const char* line) -> std::optional<rgb_color> {
    for (const TextColorRun& run : runs)
      if (run.from == at(line)) return run.color;
    return std::nullopt;
  };
  // Five quoted lines and the signature make six. It is an ASSERT because runs[0] and back() below
  // need a run to read.
  ASSERT_EQ(runs.size(), 6u);  // no links among them
  // The end is exclusive: the run stops at the line end, which is not coloured.
  EXPECT_EQ(runs[0].to, at("\n>> two"));
  EXPECT_EQ(colourOf("> one"), kColours.quotes[0]);
  EXPECT_EQ(colourOf(">> two"), kColours.quotes[1]);
  EXPECT_EQ(colourOf("> > two too"), kColours.quotes[1]);
  EXPECT_EQ(colourOf(">>> three"), kColours.quotes[2]);
  // The depths go round again.
  EXPECT_EQ(colourOf(">>>> four"), kColours.quotes[0]);
  EXPECT_EQ(runs.back().from, at("-- \n"));
  EXPECT_EQ(runs.back().to, text.size());
  EXPECT_EQ(runs.back().color, kColours.signature);
  EXPECT_FALSE(colourOf("mine"));
  // No empty line means no body, so the quote mark counts for nothing.
  EXPECT_TRUE(article_text::Colourings("Subject: x\n> not a body\n", kColours).empty());
}

}  // namespace

namespace {

TEST(ArticleTextLinks, AddressesAreFoundWithoutTheirSurroundings) {
  struct Row {
    std::string text;
    size_t at;
    std::string link;
  };
  const Row rows[] = {
      {"see https://example.org/a?b=c.", 6, "https://example.org/a?b=c"},
      {"(http://example.org/x)", 10, "http://example.org/x"},
      {"<news:comp.lang.c>", 3, "news:comp.lang.c"},
      {"mail mailto:ann@example.net, now", 20, "mailto:ann@example.net"},
      {"see https://example.org", 2, ""},
      {"http:// alone", 3, ""},
      {"no:scheme here", 2, ""},
  };
  for (const Row& row : rows) EXPECT_EQ(TextLinkAt(row.text, row.at), row.link) << row.text;
}

TEST(ArticleTextLinks, LinksAreUnderlinedAlsoInQuotes) {
  const std::string text = "Subject: http://not.body\n\n> see http://example.org/q.\n";
  std::vector<TextColorRun> runs = article_text::Colourings(text, kColours);
  // The quoted line and the address inside it give one run each; the address in the header line
  // gives none.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[1].underline);
  EXPECT_EQ(runs[1].color, kColours.link);
  EXPECT_EQ(text.substr(runs[1].from, runs[1].to - runs[1].from), "http://example.org/q");
}

}  // namespace
