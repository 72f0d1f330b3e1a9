// What the header list reads of one article file: cells from attributes,
// with their stand-ins when missing, and the article it answers.
#include "reader/ArticleSummary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/storage/Directory.h"
#include "tests/reader/ReaderFixture.h"

namespace {

constexpr const char* kGroup = "comp.lang.c";

// The raw field goes in; parent is the expected id without its angle brackets, or empty when the
// field holds no complete id.
struct ReferenceCase {
  const char* field;
  const char* parent;
};

// GoogleTest finds this by argument type and uses it to name the case in its output. The quotes
// keep the empty field visible.
void PrintTo(const ReferenceCase& c, std::ostream* out) { *out << '"' << c.field << '"'; }

class LastReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(LastReference, IsTheLastCompleteMessageId) {
  EXPECT_EQ(ArticleSummary::LastReference(GetParam().field), GetParam().parent);
}

// An id counts when it has both brackets: "<a@example> <b@exa" lacks the last one and falls back
// to a@example, while "b@example>" has no opening bracket and gives nothing. Blanks and tabs
// between or after ids make no difference.
INSTANTIATE_TEST_SUITE_P(Fields, LastReference,
                         ::testing::Values(ReferenceCase{"<a@example>", "a@example"},
                                           ReferenceCase{"<a@example> <b@example>", "b@example"},
                                           ReferenceCase{"<a@example>\t<b@example>  ", "b@example"},
                                           // cut off: the last whole id counts
                                           ReferenceCase{"<a@example> <b@exa", "a@example"},
                                           ReferenceCase{"<a/b@example>", "a/b@example"},
                                           ReferenceCase{"", ""}, ReferenceCase{"no ids at all", ""},
                                           ReferenceCase{"b@example>", ""},
                                           // a stray ">" closes the pair before it
                                           ReferenceCase{"<a@example> >b@example>", "a@example"}));

class ArticleSummaryTest : public ReaderTest {
 protected:
  // The group's folder has to exist before a test can store an article in it or open it through
  // Read.
  void SetUp() override {
    ReaderTest::SetUp();
    Subscribe("news.example.net", kGroup);
  }
  // Takes the file name, which differs from the message id when the id holds a slash. Store
  // returns that file name, so its result can be passed straight in.
  ArticleSummary Read(const std::string& name) {
    BDirectory folder(NewsPath(kGroup).c_str());
    return ArticleSummary::Read(folder, name.c_str());
  }
};

TEST_F(ArticleSummaryTest, TakesTheCellsFromTheAttributes) {
  StoredArticle article{.id = "1@example", .subject = "Hello", .from = "Bob <bob@example>",
                        .date = "Tue, 22 Dec 2026 09:00:00 +0000", .state = "read"};
  ArticleSummary summary = Read(Store(kGroup, article));
  EXPECT_EQ(summary.fileName, "1@example");
  EXPECT_EQ(summary.subject, "Hello");
  EXPECT_EQ(summary.author, "Bob <bob@example>");
  EXPECT_EQ(summary.date, "Tue, 22 Dec 2026 09:00:00 +0000");
  // The article above sets no line count, so this 2 comes from what the fixture stores by default.
  EXPECT_EQ(summary.lines, 2);
  EXPECT_EQ(summary.state, ArticleSummary::State::kRead);
  EXPECT_EQ(summary.messageId, "1@example");
  EXPECT_EQ(summary.parentKey, "");
}

// Earlier versions stored the fields as they came and no times.
TEST_F(ArticleSummaryTest, AnArticleStoredByAnEarlierVersionIsReadWhenShown) {
  StoredArticle article{.id = "1@example", .subject = "=?UTF-8?Q?Caf=C3=A9_talk?=",
                        .from = "=?ISO-8859-1?Q?Fran=E7ois?= <f@example>", .date = "Mon, 18 Dec 2023 09:05:07 +0100"};
  ArticleSummary summary = Read(Store(kGroup, article));
  EXPECT_EQ(summary.subject, "Café talk");
  EXPECT_EQ(summary.author, "François <f@example>");
  // 09:05:07 at +0100 is 08:05:07 UTC, which is 1702886707. The moment passed to DateCell below is
  // 16:00 UTC on the same day, and the cell then shows just the time, "08:05".
  EXPECT_EQ(summary.time, 1702886707);
  EXPECT_EQ(summary.sortTime, 1702886707);
  EXPECT_EQ(summary.DateCell(1702915200), "08:05");
  StoredArticle undated{.id = "2@example", .date = "no date at all"};
  ArticleSummary unread = Read(Store(kGroup, undated));
  // A date that can't be parsed is shown as it was stored, and its sort time is 0.
  EXPECT_EQ(unread.DateCell(1702915200), "no date at all");
  EXPECT_EQ(unread.sortTime, 0);
}

TEST_F(ArticleSummaryTest, MissingAttributesShowTheirStandIns) {
  disk::Write(NewsPath(std::string(kGroup) + "/bare"), "Subject: no attributes\n");
  ArticleSummary summary = Read("bare");
  EXPECT_EQ(summary.subject, "Attribute not found");
  EXPECT_EQ(summary.author, "Attribute not found");
  EXPECT_EQ(summary.date, "Attribute not found");
  EXPECT_EQ(summary.lines, -1);
  EXPECT_EQ(summary.state, ArticleSummary::State::kUnreadable);
  EXPECT_EQ(summary.messageId, "");
}

TEST_F(ArticleSummaryTest, AFoldedReferencesFieldAnswersItsLastId) {
  // The second id stands on a continuation line, which belongs to the field because it begins with
  // a blank. Reading just the first line would give 1@example.
  StoredArticle article{.id = "3@example", .references = "<1@example>\n <2@example>"};
  EXPECT_EQ(Read(Store(kGroup, article)).parentKey, "2@example");
}

TEST_F(ArticleSummaryTest, TheFieldNameIsMatchedWithoutRegardToCase) {
  StoredArticle article{.id = "2@example", .extraLines = {"REFERENCES: <1@example>"}};
  EXPECT_EQ(Read(Store(kGroup, article)).parentKey, "1@example");
}

TEST_F(ArticleSummaryTest, AReferencesLineInTheBodyIsNotPartOfTheHeader) {
  // The empty line ends the header, so a matching line after it must not make this article an
  // answer.
  StoredArticle article{.id = "2@example", .body = "References: <1@example>\n"};
  EXPECT_EQ(Read(Store(kGroup, article)).parentKey, "");
}

TEST_F(ArticleSummaryTest, AMessageIdWithASlashKeepsIt) {
  StoredArticle article{.id = "2/x@example", .references = "<1/y@example>"};
  ArticleSummary summary = Read(Store(kGroup, article));
  // A slash can't be part of a file name, so it becomes an underscore there. The message id and
  // the parent key keep it, since answers name their parent by the real id and would not find
  // "2_x@example".
  EXPECT_EQ(summary.fileName, "2_x@example");
  EXPECT_EQ(summary.messageId, "2/x@example");
  EXPECT_EQ(summary.parentKey, "1/y@example");
}

TEST_F(ArticleSummaryTest, ASubfolderIsNoArticleFile) {
  std::filesystem::create_directory(NewsPath(std::string(kGroup) + "/sub"));
  // A folder can be opened by name like a file, so Read has to check the kind of entry and raise.
  ExpectRaised<PLFileError>([&] { Read("sub"); }, "Can't convert BEntry to article file");
}

}  // namespace
