// What the article view shows of an article file.
#include "reader/ArticleText.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct TextCase {
  const char* name;
  const char* content;
  const char* shown;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ArticleText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ArticleText, ShowsItsHeaderLinesAnEmptyLineAndTheBody) {
  EXPECT_EQ(article_text::FromContent(GetParam().content), GetParam().shown);
}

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

// Quoted lines by depth, the signature dimmed; header lines never.
TEST(ArticleTextColours, QuotesByDepthAndTheSignature) {
  const std::string text = "Subject: > no\n\nmine\n> one\n>> two\n> > two too\n>>> three\n-- \nAnn\n";
  std::vector<TextColorRun> runs = article_text::Colourings(text);
  auto at = [&](const char* line) { return text.find(line); };
  auto colourOf = [&](const char* line) -> std::optional<rgb_color> {
    for (const TextColorRun& run : runs)
      if (run.from == at(line)) return run.color;
    return std::nullopt;
  };
  ASSERT_EQ(runs.size(), 5u);  // no links among them
  EXPECT_EQ(runs[0].to, at("\n>> two"));
  EXPECT_TRUE(colourOf("> one"));
  EXPECT_EQ(colourOf(">> two"), colourOf("> > two too"));
  EXPECT_NE(colourOf("> one"), colourOf(">> two"));
  EXPECT_NE(colourOf(">>> three"), colourOf(">> two"));
  EXPECT_EQ(runs.back().from, at("-- \n"));
  EXPECT_EQ(runs.back().to, text.size());
  EXPECT_FALSE(colourOf("mine"));
  EXPECT_TRUE(article_text::Colourings("Subject: x\n> not a body\n").empty());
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
  std::vector<TextColorRun> runs = article_text::Colourings(text);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[1].underline);
  EXPECT_EQ(text.substr(runs[1].from, runs[1].to - runs[1].from), "http://example.org/q");
}

}  // namespace
