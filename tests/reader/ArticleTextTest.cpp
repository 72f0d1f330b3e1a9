// What the article view shows of an article file.
#include "reader/ArticleText.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
  const char* name;
  const char* content;
  const char* shown;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ArticleText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ArticleText, ShowsFourHeaderLinesAnEmptyLineAndTheBody) {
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
        TextCase{"ALineWithoutItsLineEnd", "Subject: cut", "Subject: cut\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArticleTextLong, ALongHeaderLineIsShownWholeAndEndsWhereItEnds) {
  std::string subject = "Subject: " + std::string(3000, 'x') + "\n";
  EXPECT_EQ(article_text::FromContent(subject + "Lines: 1\n\nbody\n"), subject + "\nbody\n");
}

}  // namespace
