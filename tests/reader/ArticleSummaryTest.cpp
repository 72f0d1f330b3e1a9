// SPDX-License-Identifier: GPL-3.0-or-later
// What the header list reads of one article file: cells from attributes,
// with their stand-ins when missing, and the article it answers.
#include "reader/ArticleSummary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/storage/Directory.h"
#include "kit/support/Clock.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "tests/support/TestTime.h"
#include "tests/reader/ReaderFixture.h"

namespace {

// The tests follow an article from its raw header to the list. One group splits a References field
// into ids without any file, the next stores articles in a group folder and reads them back as
// records, and the last opens the main window under a set time zone and clock to compare the date
// cell. The group is subscribed before anything is stored in it, and files are read by the name
// that storing returns.
constexpr const char* kGroup = "comp.lang.c";

// One raw field, the ids expected from it without brackets and joined by single blanks, and the
// last of them, empty when there is none.
struct ReferenceCase {
  const char* field;
  const char* ids;
  const char* parent;
};

// GoogleTest finds this by argument type and names a failing case by its field instead of dumping
// the struct's bytes.
void PrintTo(const ReferenceCase& c, std::ostream* out) { *out << '"' << c.field << '"'; }

class References : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(References, AreTheMessageIdsInOrderAndTheLastIsTheParent) {
  ArticleRecord summary;
  // ParentKey works from the stored ids and not from the raw field, so they are set first.
  summary.references = ArticleRecord::ReferenceIds(GetParam().field);
  EXPECT_EQ(summary.references, GetParam().ids);
  EXPECT_EQ(summary.ParentKey(), GetParam().parent);
}

// Brackets alone mark the ids; blanks between them are optional. "<a@x><b@x> <c@x>" gives "a@x b@x
// c@x" with the parent c@x, while "b@example>" never opens a pair and gives nothing.
INSTANTIATE_TEST_SUITE_P(Fields, References,
                         ::testing::Values(ReferenceCase{"<a@example>", "a@example", "a@example"},
                                           ReferenceCase{"<a@example> <b@example>", "a@example b@example", "b@example"},
                                           ReferenceCase{"<a@example>\t<b@example>  ", "a@example b@example", "b@example"},
                                           ReferenceCase{"<a@x><b@x> <c@x>", "a@x b@x c@x", "c@x"},
                                           // cut off: the whole ids count
                                           ReferenceCase{"<a@example> <b@exa", "a@example", "a@example"},
                                           ReferenceCase{"<a/b@example>", "a/b@example", "a/b@example"},
                                           ReferenceCase{"", "", ""}, ReferenceCase{"no ids at all", "", ""},
                                           ReferenceCase{"b@example>", "", ""},
                                           // a stray ">" closes the pair before it
                                           ReferenceCase{"<a@example> >b@example>", "a@example", "a@example"},
                                           // a "<" inside a pair starts it anew
                                           ReferenceCase{"<a@x <b@x>", "b@x", "b@x"},
                                           // an empty pair or one with a blank is no id
                                           ReferenceCase{"<a@x> <> <b c@x>", "a@x", "a@x"}));

class ArticleSummaryTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    Subscribe("news.example.net", kGroup);
  }
  // Takes the file name, which can differ from the Message-ID, and looks for it in the test's one
  // group.
  ArticleRecord Read(const std::string& name) {
    BDirectory folder(NewsPath(kGroup).c_str());
    return ArticleSummary::Read(folder, name.c_str());
  }
};

TEST_F(ArticleSummaryTest, TakesTheCellsFromTheAttributes) {
  StoredArticle article{.id = "1@example", .subject = "Hello", .from = "Bob <bob@example>",
                        .date = "Tue, 22 Dec 2026 09:00:00 +0000", .state = "read"};
  ArticleRecord summary = Read(Store(kGroup, article));
  EXPECT_EQ(summary.fileName, "1@example");
  EXPECT_EQ(summary.subject, "Hello");
  EXPECT_EQ(summary.author, "Bob <bob@example>");
  EXPECT_EQ(summary.date, "Tue, 22 Dec 2026 09:00:00 +0000");
  // The article above gives no line count; 2 is what the fixture stores by default.
  EXPECT_EQ(summary.lines, 2);
  EXPECT_EQ(summary.state, ArticleRecord::State::kRead);
  EXPECT_EQ(summary.messageId, "1@example");
  EXPECT_EQ(summary.references, "");
}

// Earlier versions stored the fields as they came and no times.
TEST_F(ArticleSummaryTest, AnArticleStoredByAnEarlierVersionIsReadWhenShown) {
  // Both fields are stored still encoded, one in UTF-8 and one in ISO-8859-1, so the reader has to
  // decode them itself.
  StoredArticle article{.id = "1@example", .subject = "=?UTF-8?Q?Caf=C3=A9_talk?=",
                        .from = "=?ISO-8859-1?Q?Fran=E7ois?= <f@example>", .date = "Mon, 18 Dec 2023 09:05:07 +0100"};
  ArticleRecord summary = Read(Store(kGroup, article));
  EXPECT_EQ(summary.subject, "Café talk");
  EXPECT_EQ(summary.author, "François <f@example>");
  // 09:05:07 at +0100 is 08:05:07 UTC, which is this count of seconds. With no stored time it has
  // to be worked out from the date text.
  EXPECT_EQ(summary.time, 1702886707);
  EXPECT_EQ(summary.sortTime, 1702886707);
  StoredArticle undated{.id = "2@example", .date = "no date at all"};
  ArticleRecord unread = Read(Store(kGroup, undated));
  // A date that cannot be parsed is shown as it was written, and its sort time is 0, so it sorts
  // as the oldest possible moment of the epoch.
  EXPECT_EQ(ArticleSummary(unread).DateCell(1702915200), "no date at all");
  EXPECT_EQ(unread.sortTime, 0);
}

TEST_F(ArticleSummaryTest, MissingAttributesShowTheirStandIns) {
  // Written directly, past Store, so the file has no attributes. The Subject line inside it is not
  // used in their place.
  disk::Write(NewsPath(std::string(kGroup) + "/bare"), "Subject: no attributes\n");
  ArticleRecord summary = Read("bare");
  EXPECT_EQ(summary.subject, "Attribute not found");
  EXPECT_EQ(summary.author, "Attribute not found");
  EXPECT_EQ(summary.date, "Attribute not found");
  // -1 keeps an unknown count apart from an article of zero lines.
  EXPECT_EQ(summary.lines, -1);
  EXPECT_EQ(summary.state, ArticleRecord::State::kUnreadable);
  EXPECT_EQ(summary.messageId, "");
}

TEST_F(ArticleSummaryTest, AFoldedReferencesFieldKeepsEveryIdAndAnswersItsLast) {
  // The line feed and blank before the third id continue the same field, so that id belongs to it
  // and becomes the parent.
  StoredArticle article{.id = "3@example", .references = "<0@example> <1@example>\n <2@example>"};
  ArticleRecord summary = Read(Store(kGroup, article));
  EXPECT_EQ(summary.references, "0@example 1@example 2@example");
  EXPECT_EQ(summary.ParentKey(), "2@example");
}

TEST_F(ArticleSummaryTest, TheFieldNameIsMatchedWithoutRegardToCase) {
  StoredArticle article{.id = "2@example", .extraLines = {"REFERENCES: <1@example>"}};
  EXPECT_EQ(Read(Store(kGroup, article)).ParentKey(), "1@example");
}

TEST_F(ArticleSummaryTest, AReferencesLineInTheBodyIsNotPartOfTheHeader) {
  // The header ends at the first empty line, and a quoted or pasted field after it must not create
  // a parent.
  StoredArticle article{.id = "2@example", .body = "References: <1@example>\n"};
  EXPECT_EQ(Read(Store(kGroup, article)).references, "");
}

TEST_F(ArticleSummaryTest, AMessageIdWithASlashKeepsIt) {
  StoredArticle article{.id = "2/x@example", .references = "<1/y@example>"};
  ArticleRecord summary = Read(Store(kGroup, article));
  // A slash would split the path, so the file name has "_" in its place. The ids keep theirs, or
  // replies could not be matched to their parent.
  EXPECT_EQ(summary.fileName, "2_x@example");
  EXPECT_EQ(summary.messageId, "2/x@example");
  EXPECT_EQ(summary.ParentKey(), "1/y@example");
}

TEST_F(ArticleSummaryTest, ASubfolderIsNoArticleFile) {
  std::filesystem::create_directory(NewsPath(std::string(kGroup) + "/sub"));
  // A folder raises an error instead of giving an empty record, so callers that list a group have
  // to expect it.
  ExpectRaised<PLFileError>([&] { Read("sub"); }, "Can't convert BEntry to article file");
}

// The list's date cell in the reader's own zone: the same article on the
// same day reads differently on each side of UTC, and the "this week"
// form follows the local day.
struct ZoneCase {
  const char* zone;
  const char* date;  // the article's Date
  // The instant taken as the present, the same in every zone; only the local day it falls on
  // differs.
  time_t now;
  const char* cell;
};

void PrintTo(const ZoneCase& c, std::ostream* out) { *out << c.zone << ' ' << c.date; }

// ReaderTest is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class DateCellInZone : public ReaderTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(DateCellInZone, ShowsTheLocalTimeOfDayOrWeekday) {
  const ZoneCase& c = GetParam();
  // Zone and clock are set before the window fills its list, since the cell's text depends on
  // both.
  ScopedTimeZone zone(c.zone);
  TestClock clock(c.now);
  Subscribe("news.example.net", kGroup);
  Store(kGroup, {.id = "1@example", .subject = "Zoned", .date = c.date});
  MainWindow* window = OpenRecorded();
  using namespace reader_layout;
  ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
  // The only article is row 0. At 03:00 UTC it is Sunday 19:00 in Los Angeles while the clock
  // there says Monday 08:00, so the weekday is put in front. In Kiritimati 11:00 UTC is already
  // Tuesday 01:00, the same local day as the clock's, and the time alone is enough.
  EXPECT_EQ(CellOf(window->HeaderList(), 0, kDateCell), c.cell);
  window->Quit();
}

// 1702915200: Monday, 18 December 2023 16:00 UTC.
INSTANTIATE_TEST_SUITE_P(
    Zones, DateCellInZone,
    ::testing::Values(ZoneCase{"UTC", "Mon, 18 Dec 2023 09:05:07 +0100", 1702915200, "08:05"},
                      // west: eight hours behind, the same morning
                      ZoneCase{"America/Los_Angeles", "Mon, 18 Dec 2023 09:05:07 +0100", 1702915200, "00:05"},
                      // west: an early UTC time is the day before there
                      ZoneCase{"America/Los_Angeles", "Mon, 18 Dec 2023 03:00:00 +0000", 1702915200, "Sun 19:00"},
                      // east by a half hour zone
                      ZoneCase{"Asia/Kolkata", "Mon, 18 Dec 2023 09:05:07 +0100", 1702915200, "13:35"},
                      // east by fourteen hours: 16:00 UTC is Tuesday there
                      ZoneCase{"Pacific/Kiritimati", "Mon, 18 Dec 2023 09:05:07 +0100", 1702915200, "Mon 22:05"},
                      ZoneCase{"Pacific/Kiritimati", "Mon, 18 Dec 2023 11:00:00 +0000", 1702915200, "01:00"},
                      // a week before in the local days, whatever the zone
                      ZoneCase{"Pacific/Kiritimati", "Mon, 11 Dec 2023 09:00:00 +0000", 1702915200, "2023-12-11"}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) { return "Row" + std::to_string(info.index); });

}  // namespace
