// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring from the reading window, offscreen: "Watch thread", "Ignore
// thread", "Kill author" and "Score..." on the selected article, chosen
// from the News menu, write their rules; the group is scored again in the
// background and shown again; "Show killed" shows what was hidden; the
// Score column sorts; a hand-edited or broken rules file is noticed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <filesystem>
#include <set>

#include "kit/interface/ColumnListView.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MMenuField.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "reader/RecordRow.h"
#include "reader/ScoreWindow.h"
#include "store/score/ScoreFile.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/reader/RowPixels.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {

using namespace reader_layout;
using Lines = std::vector<std::string>;

// Drives the window's scoring commands and the rules file together, and checks both ends: the text
// a command leaves in the file, and what the header list, the group row, the status line and the
// stored article states show afterwards. SetUp stores five articles before a window opens, so a
// test needs just OpenOnGroup, a selected subject and a menu choice. Scoring runs in the
// background, so once rules have changed a test waits on Rescored before it reads scores or rows.
// Rows are looked up by subject, because hiding and sorting move their indexes.
constexpr char kGroup[] = "misc.test";
// The News menu's items.
constexpr int32 kWatchItem = 12, kIgnoreItem = 13, kKillItem = 14, kScoreItem = 15, kShowKilledItem = 16;

// The five subjects differ from one another, so a subject names exactly one row. Adding an article
// here changes the counts and orders that the tests spell out, such as "Scored 5 articles".
class MainWindowScoreTest : public ReaderTest {
 protected:
  // googletest calls just this override, so the inherited SetUp has to be called by hand, and
  // first, before the inherited Subscribe and Store are used.
  void SetUp() override {
    ReaderTest::SetUp();
    Subscribe("news.example", kGroup);
    Store(kGroup, {.id = "root@x", .subject = "Threads", .from = "Ann <ann@example.net>", .number = 1});
    // The references make a chain: this one answers root@x, and a3@x answers this one, so the list
    // nests them as "Threads", ".Re: Threads" and "..Re: Re: Threads".
    Store(kGroup, {.id = "a2@x", .subject = "Re: Threads", .from = "Bob <bob@example.net>",
                   .references = "<root@x>", .number = 2});
    Store(kGroup, {.id = "a3@x", .subject = "Re: Re: Threads", .from = "Cat <cat@example.net>",
                   .references = "<root@x> <a2@x>", .number = 3});
    // Bob also wrote a2@x inside the thread. A thread rule therefore reaches articles 1, 2 and 3,
    // an author rule for Bob 2 and 4, and neither touches the spam article.
    Store(kGroup, {.id = "o1@x", .subject = "Other talk", .from = "Bob <bob@example.net>", .number = 4});
    Store(kGroup, {.id = "s1@x", .subject = "Buy now", .from = "Spammer <spam@example.net>", .number = 5});
  }

  std::string RulesPath() const { return SettingsPath(ScoreFile::kFileName); }

  // Clicking the group row fills the header list but selects no article in it;
  // NothingSelectedSaysSo depends on that.
  MainWindow* OpenOnGroup() {
    MainWindow* window = OpenRecorded();
    ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
    return window;
  }
  // Submenu 1 is News. The pump delivers the command's message, but the scoring it starts may
  // still be running on return, so a check of scores needs Rescored after this.
  static void Choose(MainWindow* window, int32 item) {
    window->KeyMenuBar()->SubmenuAt(1)->ItemAt(item)->trigger();
    PumpEvents();
  }
  static void SelectSubject(MainWindow* window, const std::string& subject) {
    ClickRow(window->HeaderList(), RowOf(window->HeaderList(), kSubjectCell, subject), kSubjectCell);
  }
  // Until the background rescoring is over and the list shown again.
  static bool Rescored(MainWindow* window) {
    // The condition also holds when no rescoring has begun, so the command or activation that
    // starts one has to be pumped through first; otherwise the old cells may be read.
    return PumpUntil([&] { return window->Rescoring().empty(); });
  }
  // In display order, with one leading dot for each level of nesting.
  static Lines Subjects(MainWindow* window) { return Outline(window->HeaderList(), kSubjectCell); }
  // A set leaves out order and nesting, for tests where it matters just which articles are listed.
  static std::set<std::string> Shown(MainWindow* window) {
    std::set<std::string> shown;
    for (int32 i = 0; i < window->HeaderList()->CountItems(); ++i) shown.insert(CellOf(window->HeaderList(), i, kSubjectCell));
    return shown;
  }
  // A hidden article has no row and RowOf answers with a negative number; the text returned then
  // makes a failed comparison say why.
  static std::string Cell(MainWindow* window, const std::string& subject, int column) {
    int32 row = RowOf(window->HeaderList(), kSubjectCell, subject);
    return row < 0 ? "(not shown)" : CellOf(window->HeaderList(), row, column);
  }
  // A row that is no RecordRow counts as not bold, so a false answer alone does not prove that the
  // subject is listed.
  static bool IsBold(MainWindow* window, const std::string& subject) {
    auto* row = dynamic_cast<RecordRow*>(window->HeaderList()->ItemAt(RowOf(window->HeaderList(), kSubjectCell, subject)));
    return row && row->Bold();
  }
  // How wide the subject is drawn: bold is wider.
  static int InkWidth(MainWindow* window, const std::string& subject) {
    PumpEvents();
    ColumnListView* list = window->HeaderList();
    std::vector<InkRun> runs =
        InkRuns(GrabRows(list), CellArea(list, RowOf(list, kSubjectCell, subject), kSubjectCell));
    // From the left end of the first run of ink to the right end of the last, so the gaps between
    // words count too; a cell with no ink gives 0.
    return runs.empty() ? 0 : runs.back().right - runs.front().left;
  }
  std::string GroupCell(MainWindow* window, int column) {
    return CellOf(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), column);
  }
};

// The middle article is selected, yet the rule names root@x, the first id in its References. That
// is how the article above it and the one below it get the score as well.
TEST_F(MainWindowScoreTest, WatchThreadMakesEveryArticleOfTheThreadStandOut) {
  MainWindow* window = OpenOnGroup();
  // Measured before the rule exists: the same text has to be drawn wider afterwards, which checks
  // the painting and not just the row's Bold flag.
  int plainWidth = InkWidth(window, "Re: Threads");
  ColumnListView* list = window->HeaderList();
  // These pointers are just compared later, never followed, so the test stays well defined even if
  // the list were to replace its rows.
  CLVListItem* answer = list->ItemAt(RowOf(list, kSubjectCell, "Re: Threads"));
  CLVListItem* other = list->ItemAt(RowOf(list, kSubjectCell, "Other talk"));
  SelectSubject(window, "Re: Threads");
  Choose(window, kWatchItem);
  ASSERT_TRUE(Rescored(window));
  // Only the records scored anew were read again, in the rows they had.
  EXPECT_EQ(list->ItemAt(RowOf(list, kSubjectCell, "Re: Threads")), answer);
  EXPECT_EQ(list->ItemAt(RowOf(list, kSubjectCell, "Other talk")), other);
  EXPECT_EQ(disk::Read(RulesPath()), "[misc.test]\n# Watched thread: Re: Threads\n=1000 Thread contains <root@x>\n");
  for (const char* subject : {"Threads", "Re: Threads", "Re: Re: Threads"}) {
    SCOPED_TRACE(subject);
    // Two marks stand before the word: the star for watched and the filled circle for unread. A
    // read article has an open circle instead, as the killed ones below show.
    EXPECT_EQ(Cell(window, subject, kStatusCell), "\u2605\u25cf watched");
    EXPECT_EQ(Cell(window, subject, kScoreCell), "1000");
    EXPECT_TRUE(IsBold(window, subject));
  }
  EXPECT_EQ(Cell(window, "Other talk", kStatusCell), "\u25cf unread");
  EXPECT_FALSE(IsBold(window, "Other talk"));
  EXPECT_GT(InkWidth(window, "Re: Threads"), plainWidth);
  // The mark and its word fit the Status column as it opens.
  EXPECT_FALSE(EndsInEllipsis(GrabRows(list), CellArea(list, RowOf(list, kSubjectCell, "Threads"), kStatusCell)));
  // The selection stays where it was.
  EXPECT_EQ(window->HeaderList()->CurrentSelection(), RowOf(window->HeaderList(), kSubjectCell, "Re: Threads"));
  EXPECT_EQ(GroupCell(window, kWatchedCell), "\u2605 3");
  // All five articles are scored, but just the three of the thread go from no score to 1000; they
  // are the same three that count as watched.
  EXPECT_EQ(window->StatusLine()->Text(), "Scored 5 articles of misc.test: 3 changed, 0 killed, 3 watched");
  EXPECT_TRUE(alerts_.Texts().empty());
}

// Killing an article marks it read and hides it, but leaves its file in place. Of five unread
// articles three are killed, so Unread falls to 2 while Messages stays at 5.
TEST_F(MainWindowScoreTest, IgnoreThreadHidesItAndShowKilledBringsItBackAsRead) {
  MainWindow* window = OpenOnGroup();
  SelectSubject(window, "Re: Re: Threads");
  Choose(window, kIgnoreItem);
  ASSERT_TRUE(Rescored(window));
  EXPECT_EQ(disk::Read(RulesPath()),
            "[misc.test]\n# Ignored thread: Re: Re: Threads\n=-9999 Thread contains <root@x>\n");
  EXPECT_EQ(Subjects(window), (Lines{"Other talk", "Buy now"}));
  EXPECT_EQ(GroupCell(window, kUnreadCell), "2");
  EXPECT_EQ(GroupCell(window, kMessagesCell), "5");
  for (const char* file : {"root@x", "a2@x", "a3@x"}) {
    EXPECT_EQ(Attribute(kGroup, file, "NEWS:state"), "read") << file;
    EXPECT_TRUE(std::filesystem::exists(ArticlePath(kGroup, file))) << file;
  }

  // The item is a toggle: the first choice marks it and lists the killed articles in their old
  // places in the thread, the second hides them again. Neither needs a rescoring.
  Choose(window, kShowKilledItem);
  EXPECT_TRUE(window->KeyMenuBar()->SubmenuAt(1)->ItemAt(kShowKilledItem)->IsMarked());
  EXPECT_EQ(Subjects(window), (Lines{"Threads", ".Re: Threads", "..Re: Re: Threads", "Other talk", "Buy now"}));
  EXPECT_EQ(Cell(window, "Re: Threads", kStatusCell), "\u2715\u25cb killed");
  EXPECT_EQ(Cell(window, "Re: Threads", kScoreCell), "-9999");
  Choose(window, kShowKilledItem);
  EXPECT_EQ(Subjects(window), (Lines{"Other talk", "Buy now"}));
}

// Both of Bob's articles go, the one inside the thread and the one outside it. Cat's answer to the
// hidden one stays listed, since the rule looks at the author and not at the thread.
TEST_F(MainWindowScoreTest, KillAuthorHidesEveryArticleFromThatAddress) {
  MainWindow* window = OpenOnGroup();
  SelectSubject(window, "Re: Threads");
  Choose(window, kKillItem);
  ASSERT_TRUE(Rescored(window));
  EXPECT_EQ(disk::Read(RulesPath()),
            "[misc.test]\n# Killed author: Bob <bob@example.net>\n=-9999 From word bob@example.net\n");
  EXPECT_EQ(Shown(window), (std::set<std::string>{"Threads", "Re: Re: Threads", "Buy now"}));
}

TEST_F(MainWindowScoreTest, ScoreWritesTheRuleOfItsDialog) {
  MainWindow* window = OpenOnGroup();
  SelectSubject(window, "Other talk");
  Choose(window, kScoreItem);
  // The main window is at index 0 and the dialog, opened after it, at index 1.
  ASSERT_EQ(TestApp()->CountWindows(), 2);
  auto* dialog = dynamic_cast<ScoreWindow*>(TestApp()->WindowAt(1));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Title(), "Score");
  EXPECT_EQ(dialog->FieldChoice()->ItemAt(dialog->FieldChoice()->Selected()), "Subject");
  EXPECT_EQ(dialog->TextField()->Text(), "Other talk");
  EXPECT_EQ(dialog->GroupsField()->Text(), kGroup);
  EXPECT_EQ(dialog->ScoreField()->Text(), "-100");
  // The author instead: its address comes into the field.
  dialog->FieldChoice()->ComboBox()->setCurrentIndex(1);
  // Qt sends activated() when a user picks an entry, not when code sets the index, so it is
  // emitted here to make the dialog react as it would to a person.
  emit dialog->FieldChoice()->ComboBox()->activated(1);
  PumpEvents();
  EXPECT_EQ(dialog->TextField()->Text(), "bob@example.net");
  // The third way of matching, which the file spells "word".
  dialog->MatchChoice()->Select(2);
  // With the preset -100 selected, the typed text replaces it instead of being added to it.
  dialog->ScoreField()->LineEdit()->selectAll();
  TypeText(dialog->ScoreField()->LineEdit(), "+25");
  dialog->AddButton()->click();
  ASSERT_TRUE(PumpUntil([] { return TestApp()->CountWindows() == 1; }));
  ASSERT_TRUE(Rescored(window));
  EXPECT_EQ(disk::Read(RulesPath()), "[misc.test]\n+25 From word bob@example.net\n");
  EXPECT_EQ(Cell(window, "Other talk", kScoreCell), "25");
  EXPECT_EQ(Cell(window, "Re: Threads", kScoreCell), "25");
  // An article that no rule matches shows an empty cell, not a 0.
  EXPECT_EQ(Cell(window, "Threads", kScoreCell), "");
  EXPECT_TRUE(alerts_.Texts().empty());

  // The Score column sorts, either way round; equal scores by date, then
  // by file name.
  QHeaderView* header = window->HeaderList()->header();
  // The click goes to the middle of the column's title, because near its edges Qt takes a press as
  // the start of a resize. The position is in viewport coordinates, as ClickAt on the viewport
  // needs.
  auto clickScore = [&] {
    ClickAt(header->viewport(), QPoint(header->sectionViewportPosition(kScoreCell) + header->sectionSize(kScoreCell) / 2,
                                       header->height() / 2));
    PumpEvents();
  };
  // Ascending first: the three unscored articles come before the two with 25. Ties fall to the
  // file names, so a3@x, root@x, s1@x, and then a2@x, o1@x. The second click gives the exact
  // reverse, ties included.
  clickScore();
  EXPECT_EQ(Subjects(window), (Lines{"Re: Re: Threads", "Threads", "Buy now", "Re: Threads", "Other talk"}));
  clickScore();
  EXPECT_EQ(Subjects(window), (Lines{"Other talk", "Re: Threads", "Buy now", "Threads", "Re: Re: Threads"}));
}

// A refused rule leaves the dialog open for correction and creates no rules file.
TEST_F(MainWindowScoreTest, TheDialogRefusesALineTheFileCouldNotRead) {
  MainWindow* window = OpenOnGroup();
  SelectSubject(window, "Other talk");
  Choose(window, kScoreItem);
  auto* dialog = dynamic_cast<ScoreWindow*>(TestApp()->WindowAt(1));
  ASSERT_NE(dialog, nullptr);
  dialog->ScoreField()->SetText("lots");
  dialog->AddButton()->click();
  PumpEvents();
  EXPECT_EQ(alerts_.Texts(),
            (Lines{"This rule can't be used: a rule starts with its score (+N, -N or =N), not \"lots\""}));
  EXPECT_EQ(TestApp()->CountWindows(), 2);
  EXPECT_FALSE(std::filesystem::exists(RulesPath()));
  dialog->CancelButton()->click();
  ASSERT_TRUE(PumpUntil([] { return TestApp()->CountWindows() == 1; }));
}

// With no article to take a thread, author or subject from, the four commands write no rule and
// open no dialog; the status line alone answers.
TEST_F(MainWindowScoreTest, NothingSelectedSaysSo) {
  MainWindow* window = OpenOnGroup();
  for (int32 item : {kWatchItem, kIgnoreItem, kKillItem, kScoreItem}) {
    Choose(window, item);
    EXPECT_EQ(window->StatusLine()->Text(), "Select an article first");
  }
  EXPECT_FALSE(std::filesystem::exists(RulesPath()));
  EXPECT_EQ(TestApp()->CountWindows(), 1);
}

// The file edited by hand while the window was elsewhere: coming back to
// it scores the group again. A broken line is told once.
TEST_F(MainWindowScoreTest, AnEditedFileIsSeenWhenTheWindowIsActivated) {
  MainWindow* window = OpenOnGroup();
  disk::Write(RulesPath(), "[misc.*]\n+7 Subject contains talk\n+1 Subject near buy\n");
  window->WindowActivated(true);
  PumpEvents();
  ASSERT_TRUE(Rescored(window));
  EXPECT_EQ(Cell(window, "Other talk", kScoreCell), "7");
  ASSERT_EQ(alerts_.Texts().size(), 1u);
  EXPECT_NE(alerts_.Texts()[0].find(RulesPath() + " have a line that can't be read"), std::string::npos);
  EXPECT_NE(alerts_.Texts()[0].find("line 3: unknown match \"near\""), std::string::npos);
  // The file has not changed since the last look, so this activation starts no rescoring and
  // repeats no alert.
  window->WindowActivated(true);
  PumpEvents();
  EXPECT_TRUE(window->Rescoring().empty());
  EXPECT_EQ(alerts_.Texts().size(), 1u);
}

// Levels of the file's own: a lower kill level hides more, and a killed
// article is never deleted.
TEST_F(MainWindowScoreTest, TheLevelsComeFromTheFile) {
  // Both levels include their own value: the spam article scores exactly -10 and is killed, "Other
  // talk" exactly 5 and is watched. The file is there before the window opens, so no command is
  // needed to apply it. "other" matching "Other talk" shows that case is ignored.
  disk::Write(RulesPath(), "kill-level -10\nwatch-level 5\n[*]\n-10 From contains spam\n+5 Subject contains other\n");
  MainWindow* window = OpenOnGroup();
  ASSERT_TRUE(Rescored(window));
  EXPECT_EQ(Subjects(window), (Lines{"Threads", ".Re: Threads", "..Re: Re: Threads", "Other talk"}));
  EXPECT_EQ(Cell(window, "Other talk", kStatusCell), "\u2605\u25cf watched");
  EXPECT_EQ(Attribute(kGroup, "s1@x", "NEWS:state"), "read");
  EXPECT_EQ(GroupCell(window, kWatchedCell), "\u2605 1");
}

}  // namespace
