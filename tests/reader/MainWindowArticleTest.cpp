// SPDX-License-Identifier: GPL-3.0-or-later
// The header list and the article view of a main window whose engine is a
// recorder: threads, cells and colours of the rows, what selecting and
// double-clicking an article show and ask for, and a body that arrives.
#include <gtest/gtest.h>

#include <QApplication>

#include <map>

#include "core/MessageCodes.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MTextView.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "reader/HeaderModel.h"
#include "reader/MainWindow.h"
#include "store/NewsDirs.h"
#include "store/ReadingSettings.h"
#include "reader/ReaderLayout.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/reader/RowPixels.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"
#include "tests/support/TestTime.h"

namespace {

using Lines = std::vector<std::string>;
using namespace reader_layout;

constexpr const char* kServer = "news.example.net";
constexpr const char* kGroup = "comp.lang.c";

// Each subject with the subject of the row it stands under ("" at the top).
std::map<std::string, std::string> ParentsOf(const Lines& outline) {
  // Leading dots give a line's depth. The vector holds the path down to the last line: for "A",
  // ".B", "..C", ".D" it is A, B, C when ".D" comes, is cut to depth 1, leaving A, and A becomes
  // the parent of D. Subjects must differ and must not begin with a dot, since the map is keyed by
  // them.
  std::map<std::string, std::string> parents;
  std::vector<std::string> above;
  for (const std::string& line : outline) {
    size_t depth = line.find_first_not_of('.');
    std::string subject = line.substr(depth);
    // Cuts the path back to the ancestors of this line. It relies on a line being at most one
    // level deeper than the one before; a larger step would fill in empty subjects.
    above.resize(depth);
    parents[subject] = depth == 0 ? "" : above.back();
    above.push_back(subject);
  }
  return parents;
}

// The engine is a recorder, so a body comes when a test calls DeliverBody and not otherwise. Tests
// store their articles first and then call OpenOnGroup, whose click fills the list from the files.
class HeaderListTest : public ReaderTest {
 protected:
  // The dates the views show are as they read in UTC.
  ScopedTimeZone utc_{"UTC"};

  void SetUp() override {
    ReaderTest::SetUp();
    Subscribe(kServer, kGroup);
  }
  MainWindow* OpenOnGroup() {
    MainWindow* window = OpenRecorded();
    ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
    return window;
  }
  // The files of the group in the order the folder lists them.
  Lines Listing() const {
    // Left unsorted on purpose of the tests: the folder's own order is what one of them has to
    // know.
    Lines names;
    BDirectory folder(NewsPath(kGroup).c_str());
    BEntry entry;
    char name[B_FILE_NAME_LENGTH];
    while (folder.GetNextEntry(&entry) == B_OK && entry.GetName(name) == B_OK) names.push_back(name);
    return names;
  }
  int32 Row(MainWindow* window, const std::string& subject) {
    return RowOf(window->HeaderList(), kSubjectCell, subject);
  }
  // Pending events run first, so that the picture is taken after changes to the row have been
  // painted.
  std::optional<QColor> InkOf(MainWindow* window, const std::string& subject) {
    PumpEvents();
    return Ink(GrabRows(window->HeaderList()), CellArea(window->HeaderList(), Row(window, subject), kSubjectCell));
  }
  void Select(MainWindow* window, const std::string& subject) {
    ClickRow(window->HeaderList(), Row(window, subject), kSubjectCell);
  }
  // A double-click, which selects the article and also asks for its body when that is not stored.
  void Invoke(MainWindow* window, const std::string& subject) {
    DoubleClickRow(window->HeaderList(), Row(window, subject), kSubjectCell);
  }
  // "?" stands for a missing attribute, so it can be mistaken for neither "read" nor "unread".
  std::string State(const std::string& file) const { return Attribute(kGroup, file, "NEWS:state").value_or("?"); }
  // Hides the base class's function of the same name and fills in the group.
  void DeliverBody(MainWindow* window, const std::string& file, const std::string& body) {
    ReaderTest::DeliverBody(window, kGroup, file, body);
  }
};

// ---- threads ----

TEST_F(HeaderListTest, AnAnswerStandsUnderTheLastArticleItsReferencesNameThatIsStored) {
  Store(kGroup, {.id = "1@x", .subject = "First"});
  Store(kGroup, {.id = "2@x", .subject = "Second"});
  // References run from the oldest article to the direct parent, so <2@x> at the end decides and
  // not <1@x>.
  Store(kGroup, {.id = "3@x", .subject = "Answers second", .references = "<1@x> <2@x>"});
  // The last one is gone: under the one before it, which is here.
  Store(kGroup, {.id = "4@x", .subject = "Answers a lost one", .references = "<1@x> <9@gone>"});
  Store(kGroup, {.id = "5@x", .subject = "Answers the answer", .references = "<1@x> <2@x> <3@x>"});
  // None of them is here: a root.
  Store(kGroup, {.id = "6@x", .subject = "Answers lost ones", .references = "<8@gone> <9@gone>"});
  MainWindow* window = OpenOnGroup();
  // Compared as pairs of article and parent, because the order among siblings is not what this
  // test is about.
  EXPECT_EQ(ParentsOf(Outline(window->HeaderList(), kSubjectCell)),
            (std::map<std::string, std::string>{{"First", ""},
                                                {"Second", ""},
                                                {"Answers second", "Second"},
                                                {"Answers a lost one", "First"},
                                                {"Answers the answer", "Answers second"},
                                                {"Answers lost ones", ""}}));
  // "Second" is at level 0 and "Answers second" at 1, so its answer is at 2: the levels follow the
  // whole chain.
  EXPECT_EQ(window->HeaderList()->ItemAt(Row(window, "Answers the answer"))->OutlineLevel(), 2u);
}

// A reader that drops References: its answer goes under the article its
// subject names, unless the References of an answer say otherwise, and
// not at all once threading by subject is turned off.
TEST_F(HeaderListTest, AnAnswerWithoutReferencesStandsUnderTheArticleItsSubjectNames) {
  // The dates fix the order of the threads: "Other", from 09:00, comes before "Topic", from 10:00.
  Store(kGroup, {.id = "1@x", .subject = "Topic", .date = "Mon, 21 Dec 2026 10:00:00 +0000"});
  Store(kGroup, {.id = "2@x", .subject = "Re: Topic", .date = "Mon, 21 Dec 2026 11:00:00 +0000"});
  // Two prefixes in front of the topic. It stands beside "Re: Topic" and not below it, as the
  // topic alone is compared.
  Store(kGroup, {.id = "3@x", .subject = "AW: Re: Topic", .date = "Mon, 21 Dec 2026 12:00:00 +0000"});
  Store(kGroup, {.id = "4@x", .subject = "Other", .date = "Mon, 21 Dec 2026 09:00:00 +0000"});
  // This one has a parent by its References, which keeps it under "Other" both before and after
  // the setting changes.
  Store(kGroup, {.id = "5@x", .subject = "Re: Topic (referenced)", .date = "Mon, 21 Dec 2026 13:00:00 +0000",
                 .references = "<4@x>"});
  MainWindow* window = OpenOnGroup();
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell),
            (Lines{"Other", ".Re: Topic (referenced)", "Topic", ".Re: Topic", ".AW: Re: Topic"}));

  ReadingSettings off;
  off.threadsBySubject = false;
  // The settings are written before the message is posted, since the message carries none and
  // tells the window merely that they changed.
  ASSERT_EQ(off.Write(alldirs->Settings()), B_OK);
  window->PostMessage(READING_CHANGED);
  PumpEvents();
  // The two answers without References become roots in the order of their dates; the one with
  // References stays where it was.
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell),
            (Lines{"Other", ".Re: Topic (referenced)", "Topic", "Re: Topic", "AW: Re: Topic"}));
}

// A <- B <- C with B not stored (a folded field, as servers write it).
TEST_F(HeaderListTest, AnAnswerWhoseParentIsMissingStandsUnderItsGrandparent) {
  Store(kGroup, {.id = "a@x", .subject = "A"});
  // The newline and the space continue the field on a second line, and <a@x> has to be recognised
  // across that break.
  Store(kGroup, {.id = "c@x", .subject = "C", .references = "<a@x>\n <b@x>"});
  MainWindow* window = OpenOnGroup();
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell), (Lines{"A", ".C"}));
}

TEST_F(HeaderListTest, AnAnswerListedBeforeItsArticleBringsTheWholeThreadOnce) {
  // Which file a folder lists first depends on the file system, so two files are stored to find
  // out before the roles are given.
  Store(kGroup, {.id = "p@x"});
  Store(kGroup, {.id = "q@x"});
  Lines order = Listing();
  ASSERT_EQ(order.size(), 2u);
  // The file the folder lists first becomes the answer.
  Store(kGroup, {.id = order[1], .subject = "Article"});
  // Storing under the same ids replaces the two files. The check below makes sure the order
  // survived; otherwise the answer might no longer be listed first.
  Store(kGroup, {.id = order[0], .subject = "Answer", .references = "<" + order[1] + ">"});
  ASSERT_EQ(Listing(), order);
  MainWindow* window = OpenOnGroup();
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell), (Lines{"Article", ".Answer"}));
  // The article has the answer as its child and is not merely shown above it.
  EXPECT_TRUE(window->HeaderList()->ItemAt(0)->IsSuperItem());
}

TEST_F(HeaderListTest, ReferencesInACircleStillShowEveryArticleOnce) {
  // Neither article has a parent outside the pair, so a search that went up to a root would not
  // end, and one that started from roots would show neither.
  Store(kGroup, {.id = "a@x", .subject = "Names b", .references = "<b@x>"});
  Store(kGroup, {.id = "b@x", .subject = "Names a", .references = "<a@x>"});
  // Two files that carry one message-id, each naming it.
  std::string one = Store(kGroup, {.id = "dup1@x", .subject = "Twin one", .references = "<dup@x>"});
  std::string two = Store(kGroup, {.id = "dup2@x", .subject = "Twin two", .references = "<dup@x>"});
  for (const std::string& file : {one, two})
    disk::SetXattr(ArticlePath(kGroup, file), "PARCH:msgid", std::string("dup@x", 6));
  MainWindow* window = OpenOnGroup();
  Lines outline = Outline(window->HeaderList(), kSubjectCell);
  // The size of the outline is checked before the map is built, because the map would fold an
  // article shown twice into one entry.
  ASSERT_EQ(outline.size(), 4u);
  std::map<std::string, std::string> parents = ParentsOf(outline);
  EXPECT_EQ(parents.size(), 4u);
  // Each pair is one thread: one of the two heads it.
  EXPECT_TRUE(parents["Names a"] == "Names b" || parents["Names b"] == "Names a");
  // Which one heads the pair depends on the listing order, so either way round is accepted.
  EXPECT_TRUE(parents["Twin one"] == "Twin two" || parents["Twin two"] == "Twin one");
}

TEST_F(HeaderListTest, AMessageIdWithASlashIsFoundByItsAnswer) {
  std::string file = Store(kGroup, {.id = "1/2@x", .subject = "Slashed"});
  Store(kGroup, {.id = "3@x", .subject = "Answer", .references = "<1/2@x>"});
  // A slash cannot stand in a file name and is stored as an underscore. The answer names "1/2@x",
  // so the match has to use the stored message-id and not the name of the file.
  ASSERT_EQ(file, "1_2@x");
  MainWindow* window = OpenOnGroup();
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell), (Lines{"Slashed", ".Answer"}));
}

TEST_F(HeaderListTest, AnEmptyGroupGivesAnEmptyList) {
  MainWindow* window = OpenOnGroup();
  EXPECT_EQ(window->HeaderList()->CountItems(), 0);
  // Having no articles is no error, so no alert is raised.
  EXPECT_TRUE(alerts_.Texts().empty());
}

// ---- cells and colours ----

TEST_F(HeaderListTest, CellsComeFromTheAttributes) {
  // "Today" cannot be read as a date, and the cell shows it as it was stored.
  std::string file = Store(kGroup, {.id = "1@x", .subject = "Hello", .from = "Bob <bob@x>", .date = "Today"});
  // A file with text but without attributes. Its From line does not help: the cells below show the
  // substitute text.
  disk::Write(NewsPath(std::string(kGroup) + "/bare"), "From: nobody\n");
  MainWindow* window = OpenOnGroup();
  ColumnListView* headers = window->HeaderList();
  int32 row = Row(window, "Hello");
  // A row that is not found gives a negative index, so the test stops here before using it.
  ASSERT_GE(row, 0);
  EXPECT_EQ(CellOf(headers, row, 0), "\u25cf unread");
  EXPECT_EQ(CellOf(headers, row, kLinesCell), "2");
  EXPECT_EQ(CellOf(headers, row, kAuthorCell), "Bob <bob@x>");
  EXPECT_EQ(CellOf(headers, row, kDateCell), "Today");
  // The row's record, not a cell, leads to the article's file.
  const ArticleSummary* record = HeaderModel::RecordOf(headers->ItemAt(row));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->fileName, file);
  // The subject is missing too, so the row is found by the substitute text.
  int32 bare = Row(window, "Attribute not found");
  ASSERT_GE(bare, 0);
  // A count not known yet shows nothing.
  EXPECT_EQ(CellOf(headers, bare, kLinesCell), "");
  EXPECT_EQ(CellOf(headers, bare, kAuthorCell), "Attribute not found");
  EXPECT_EQ(CellOf(headers, bare, kDateCell), "Attribute not found");
}

TEST_F(HeaderListTest, ReadRowsAreDimmedUnreadInTheUnreadColourAndAnUnknownStateInTheText) {
  Store(kGroup, {.id = "1@x", .subject = "Read one", .state = "read"});
  Store(kGroup, {.id = "2@x", .subject = "Unread one"});
  std::string odd = Store(kGroup, {.id = "3@x", .subject = "No state"});
  // Linux keeps these attributes under the prefix "user.", which has to be written out when the
  // system call is used directly.
  removexattr(ArticlePath(kGroup, odd).c_str(), "user.NEWS:state");
  MainWindow* window = OpenOnGroup();
  // No row is selected here; for a selected one the expected inks are asked for with true.
  EXPECT_EQ(InkOf(window, "Read one"), ReadInk());
  EXPECT_EQ(InkOf(window, "Unread one"), UnreadInk());
  EXPECT_EQ(InkOf(window, "No state"), QApplication::palette().color(QPalette::Text));
  // The colour is not all there is: the "Status" column says it with a
  // mark and a word, in the row's colour.
  ColumnListView* list = window->HeaderList();
  EXPECT_EQ(CellOf(list, RowOf(list, kSubjectCell, "Read one"), 0), "\u25cb read");
  EXPECT_EQ(CellOf(list, RowOf(list, kSubjectCell, "Unread one"), 0), "\u25cf unread");
  EXPECT_EQ(CellOf(list, RowOf(list, kSubjectCell, "No state"), 0), "");
  QImage image = GrabRows(list);
  EXPECT_EQ(Ink(image, CellArea(list, RowOf(list, kSubjectCell, "Read one"), 0)), ReadInk());
  EXPECT_EQ(Ink(image, CellArea(list, RowOf(list, kSubjectCell, "Unread one"), 0)), UnreadInk());
}

TEST_F(HeaderListTest, ANarrowSubjectColumnShowsTheSubjectCut) {
  Store(kGroup, {.id = "1@x", .subject = "A subject too long for a narrow column"});
  MainWindow* window = OpenOnGroup();
  ColumnListView* headers = window->HeaderList();
  PumpEvents();
  // The wide column is checked first, so the ellipsis found below is known to come from the
  // narrowing.
  EXPECT_FALSE(EndsInEllipsis(GrabRows(headers), CellArea(headers, 0, kSubjectCell)));
  headers->ColumnAt(kSubjectCell)->SetWidth(160);
  // The new width shows in a picture after the repaint has run.
  PumpEvents();
  EXPECT_TRUE(EndsInEllipsis(GrabRows(headers), CellArea(headers, 0, kSubjectCell)));
}

// ---- the article view ----

TEST_F(HeaderListTest, AnArticleWithoutItsBodyShowsItsLinesAndStaysUnread) {
  // The extra "from:" line repeats a field in lower case. Field names do not depend on case, and
  // the text expected below has one From line.
  std::string file = Store(kGroup, {.id = "1@x", .subject = "Remote", .from = "Ann <a@x>", .date = "Today",
                                    .extraLines = {"Organization: Home", "from: lower case"}});
  MainWindow* window = OpenOnGroup();
  Select(window, "Remote");
  // Where the body would be, the view says how to fetch it.
  EXPECT_EQ(window->ArticleView()->Text(),
            "From: Ann <a@x>\nSubject: Remote\nDate: Today\nOrganization: Home\n\n"
            "The body of this article is not fetched yet: double-click the article or press Enter to fetch it.\n");
  // Seeing the header is not reading the article: the state stays until there is a body to show.
  EXPECT_EQ(State(file), "unread");
  EXPECT_EQ(InkOf(window, "Remote"), UnreadInk(true));
  // However often it is shown.
  Select(window, "Remote");
  EXPECT_EQ(State(file), "unread");
}

TEST_F(HeaderListTest, ShowingAnUnreadArticleWithItsBodyMarksItRead) {
  std::string file = Store(kGroup, {.id = "1@x", .subject = "Local", .body = "The body.\n"});
  MainWindow* window = OpenOnGroup();
  // The first row is the server, which has no count; the dot marks the group as standing under it,
  // with one unread article.
  EXPECT_EQ(Outline(window->GroupsPane(), kUnreadCell), (Lines{"", ".1"}));
  Select(window, "Local");
  EXPECT_EQ(window->ArticleView()->Text(),
            "From: Ann Example <ann@example.net>\nSubject: Local\nDate: Monday, 21 December 2026 10:00:00 +0000\n\n"
            "The body.\n");
  EXPECT_EQ(State(file), "read");
  EXPECT_EQ(InkOf(window, "Local"), ReadInk(true));
  // The group's count follows at once, without the groups being read again by a command.
  EXPECT_EQ(Outline(window->GroupsPane(), kUnreadCell), (Lines{"", ".0"}));
}

TEST_F(HeaderListTest, QuotesAndTheSignatureAreDrawnInTheirOwnColours) {
  // A line of two dashes and a space begins a signature by Usenet custom; the space belongs to it.
  Store(kGroup, {.id = "1@x", .subject = "Quoting", .body = "Mine.\n> Yours.\n-- \nAnn\n"});
  MainWindow* window = OpenOnGroup();
  Select(window, "Quoting");
  const std::string text = window->ArticleView()->Text();
  // The text is plain ASCII, so the byte offset that find gives is also the number of the
  // character.
  rgb_color plain = window->ArticleView()->TextColorAt(int32(text.find("Mine.")));
  rgb_color quote = window->ArticleView()->TextColorAt(int32(text.find("> Yours.")));
  rgb_color signature = window->ArticleView()->TextColorAt(int32(text.find("Ann\n")));
  // The three colours are compared with each other and not with fixed values, so the test holds
  // under other palettes.
  EXPECT_NE(quote, plain);
  EXPECT_NE(signature, plain);
  EXPECT_NE(signature, quote);
}

TEST_F(HeaderListTest, DoubleClickingARemoteArticleAsksForItsBody) {
  // The number 7 shows that the request takes the article's stored number and not a position in
  // the list, which would be near 0.
  std::string file = Store(kGroup, {.id = "7@x", .subject = "Remote", .number = 7});
  MainWindow* window = OpenOnGroup();
  Invoke(window, "Remote");
  EXPECT_EQ(engine_.Take(), (Lines{"CONNECT server=news.example.net",
                                   "GET_BODY group=comp.lang.c filename=7@x msgnumber=7", "DISCONNECT"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(HeaderListTest, DoubleClickingAnArticleWhoseBodyIsHereAsksForNothing) {
  std::string file = Store(kGroup, {.id = "1@x", .subject = "Local", .body = "Stored once.\n"});
  // A second fetch would rewrite the file. Marking the article read changes an attribute, which
  // leaves this text alone.
  std::string before = disk::Read(ArticlePath(kGroup, file));
  MainWindow* window = OpenOnGroup();
  Invoke(window, "Local");
  EXPECT_TRUE(engine_.Take().empty());
  EXPECT_EQ(disk::Read(ArticlePath(kGroup, file)), before);
}

TEST_F(HeaderListTest, AnArticleWithoutItsNumberCannotBeFetched) {
  std::string file = Store(kGroup, {.id = "1@x", .subject = "Numberless"});
  // Takes away the number the request would carry. The window then raises the alert and sends
  // nothing, not even the CONNECT that normally comes first.
  removexattr(ArticlePath(kGroup, file).c_str(), "user.NEWS:msgnumber");
  MainWindow* window = OpenOnGroup();
  Invoke(window, "Numberless");
  EXPECT_EQ(alerts_.Texts(), (Lines{"Can not read attribute \"NEWS:msgnumber\""}));
  EXPECT_TRUE(engine_.Take().empty());
}

TEST_F(HeaderListTest, ABodyThatArrivesWhileSelectedIsShownAndTheRowTurnsGrey) {
  std::string file = Store(kGroup, {.id = "1@x", .subject = "Wanted"});
  MainWindow* window = OpenOnGroup();
  Invoke(window, "Wanted");
  // The three messages of the request; nothing is shown until the report comes, since the recorder
  // does not answer.
  ASSERT_EQ(engine_.Take().size(), 3u);
  DeliverBody(window, file, "Here it is.\n");
  EXPECT_EQ(window->ArticleView()->Text(),
            "From: Ann Example <ann@example.net>\nSubject: Wanted\nDate: Monday, 21 December 2026 10:00:00 +0000\n\n"
            "Here it is.\n");
  // The article was still selected, so its body was shown on arrival and that marked it read.
  EXPECT_EQ(State(file), "read");
  EXPECT_EQ(InkOf(window, "Wanted"), ReadInk(true));
}

TEST_F(HeaderListTest, AnotherArticleSelectedBeforeTheBodyArrivesKeepsItsView) {
  std::string wanted = Store(kGroup, {.id = "1@x", .subject = "Wanted"});
  // Already read, so selecting it changes neither its state nor its colour.
  Store(kGroup, {.id = "2@x", .subject = "Other", .body = "Other body.\n", .state = "read"});
  MainWindow* window = OpenOnGroup();
  Invoke(window, "Wanted");
  Select(window, "Other");
  std::string shown = window->ArticleView()->Text();
  // Makes sure the view has moved to the other article; otherwise the comparison below would prove
  // nothing.
  ASSERT_NE(shown.find("Other body."), std::string::npos);
  DeliverBody(window, wanted, "Late body.\n");
  EXPECT_EQ(window->ArticleView()->Text(), shown);
  // The body is stored but has not been shown, so the article remains unread, and its row has the
  // colour of one that is not selected.
  EXPECT_EQ(State(wanted), "unread");
  EXPECT_EQ(InkOf(window, "Wanted"), UnreadInk());
  // Selected again, it shows its body and is read.
  Select(window, "Wanted");
  EXPECT_NE(window->ArticleView()->Text().find("Late body."), std::string::npos);
  EXPECT_EQ(State(wanted), "read");
}

TEST_F(HeaderListTest, AReportWithoutAFileNameIsAnInternalError) {
  Store(kGroup, {.id = "1@x", .subject = "Selected"});
  MainWindow* window = OpenOnGroup();
  Select(window, "Selected");
  // The bare message code, without the file name that tells which article came. With an article
  // selected there is something to compare it with, and the missing name is reported.
  window->PostMessage(BODY_RETRIEVED);
  PumpEvents();
  EXPECT_EQ(alerts_.Texts(), (Lines{"INTERNAL DisplayIfSameRetrieved()"}));
}

TEST_F(HeaderListTest, RebuildingTheListKeepsWhatTheViewShows) {
  Store(kGroup, {.id = "1@x", .subject = "Shown", .body = "Kept.\n"});
  MainWindow* window = OpenOnGroup();
  Select(window, "Shown");
  std::string shown = window->ArticleView()->Text();
  window->PostMessage(READ_HEADERS);
  PumpEvents();
  // The new list has new rows, so the selection is gone, while the text stays for whoever is
  // reading it.
  EXPECT_EQ(window->HeaderList()->CurrentSelection(), -1);
  EXPECT_EQ(window->ArticleView()->Text(), shown);
}

}  // namespace
