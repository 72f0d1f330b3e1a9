// The header list's order and filter, driven through the column labels,
// the threads button and the filter field of a real window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <string>
#include <vector>

#include "kit/interface/ColumnListView.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MTextControl.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "reader/SearchFold.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {

using Lines = std::vector<std::string>;
using namespace reader_layout;

constexpr const char* kServer = "news.example.net";
constexpr const char* kGroup = "comp.lang.c";
constexpr const char* kOtherGroup = "comp.lang.d";

std::string At(int hour) { return "Mon, 21 Dec 2026 " + std::to_string(hour) + ":00:00 +0000"; }

class HeaderOrderTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    Subscribe(kServer, kGroup);
    Subscribe(kServer, kOtherGroup);
  }
  MainWindow* OpenOn(const char* group) {
    MainWindow* window = OpenRecorded();
    SelectGroup(window, group);
    return window;
  }
  static void SelectGroup(MainWindow* window, const char* group) {
    ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, group), kNameCell);
  }
  static void ClickLabel(MainWindow* window, int column) {
    QHeaderView* header = window->HeaderList()->header();
    QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    ClickAt(header->viewport(), middle);
    PumpEvents();
  }
  static void Filter(MainWindow* window, const char* text) {
    QLineEdit* field = window->FilterField()->LineEdit();
    field->setFocus();
    PressKey(field, Qt::Key_A, Qt::ControlModifier);
    if (!*text) PressKey(field, Qt::Key_Backspace);
    // Keys as an input method sends them: accented letters come whole.
    for (const QString& letter : QString::fromUtf8(text).split(QString(), Qt::SkipEmptyParts)) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, letter);
      QApplication::sendEvent(field, &key);
    }
    PumpEvents();
  }
  static Lines Subjects(MainWindow* window) { return Outline(window->HeaderList(), kSubjectCell); }
};

// A thread of two that starts first and ends last, and two articles alone.
class SortTest : public HeaderOrderTest {
 protected:
  void SetUp() override {
    HeaderOrderTest::SetUp();
    Store(kGroup, {.id = "z1@x", .subject = "Zebra", .from = "\xC3\x89mile <e@x>", .date = At(10), .lines = 5});
    Store(kGroup, {.id = "z2@x", .subject = "Re: Zebra", .from = "Bob <b@x>", .date = At(13), .references = "<z1@x>",
                   .lines = 1});
    Store(kGroup, {.id = "a1@x", .subject = "apple", .from = "carol <c@x>", .date = At(11), .lines = 30});
    Store(kGroup, {.id = "m1@x", .subject = "Mango", .from = "Ann <a@x>", .date = At(12), .lines = 12});
  }
};

TEST_F(SortTest, ThreadsComeByTheirFirstArticleEitherWayOrByTheirNewest) {
  MainWindow* window = OpenOn(kGroup);
  EXPECT_EQ(Subjects(window), (Lines{"Zebra", ".Re: Zebra", "apple", "Mango"}));
  EXPECT_EQ(window->ThreadsButton()->Label(), "Threads by first article");
  ClickLabel(window, kStatusCell);
  EXPECT_EQ(Subjects(window), (Lines{"Mango", "apple", "Zebra", ".Re: Zebra"}));
  ClickLabel(window, kStatusCell);
  window->ThreadsButton()->click();
  PumpEvents();
  EXPECT_EQ(window->ThreadsButton()->Label(), "Threads by newest article");
  EXPECT_EQ(Subjects(window), (Lines{"apple", "Mango", "Zebra", ".Re: Zebra"}));
}

TEST_F(SortTest, EachColumnSortsOneWayAndAgainTheOther) {
  struct Case {
    int column;
    Lines ascending;
  };
  const Case cases[] = {
      {kDateCell, {"Zebra", "apple", "Mango", "Re: Zebra"}},
      {kSubjectCell, {"apple", "Mango", "Re: Zebra", "Zebra"}},
      {kAuthorCell, {"Mango", "Re: Zebra", "apple", "Zebra"}},
      {kLinesCell, {"Re: Zebra", "Zebra", "Mango", "apple"}},
  };
  MainWindow* window = OpenOn(kGroup);
  for (const Case& c : cases) {
    ClickLabel(window, c.column);
    EXPECT_EQ(Subjects(window), c.ascending) << c.column;
    EXPECT_EQ(window->HeaderList()->header()->sortIndicatorSection(), c.column);
    EXPECT_EQ(window->HeaderList()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    ClickLabel(window, c.column);
    Lines descending(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(Subjects(window), descending) << c.column;
    EXPECT_EQ(window->HeaderList()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  }
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(SortTest, TheWindowKeepsItsOrderFromGroupToGroupAndTheSelection) {
  MainWindow* window = OpenOn(kGroup);
  ClickRow(window->HeaderList(), RowOf(window->HeaderList(), kSubjectCell, "apple"), kSubjectCell);
  ClickLabel(window, kDateCell);
  ClickLabel(window, kDateCell);
  EXPECT_EQ(window->HeaderList()->CurrentSelection(), RowOf(window->HeaderList(), kSubjectCell, "apple"));
  SelectGroup(window, kOtherGroup);
  SelectGroup(window, kGroup);
  EXPECT_EQ(Subjects(window), (Lines{"Re: Zebra", "Mango", "apple", "Zebra"}));
  // Another window starts from threads.
  MainWindow* other = OpenOn(kGroup);
  EXPECT_EQ(Subjects(other), (Lines{"Zebra", ".Re: Zebra", "apple", "Mango"}));
}

class HeaderFilterTest : public HeaderOrderTest {
 protected:
  void SetUp() override {
    HeaderOrderTest::SetUp();
    Store(kGroup, {.id = "c1@x", .subject = "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", .from = "Ann <a@x>", .date = At(10)});
    Store(kGroup, {.id = "c2@x", .subject = "Re: Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", .from = "Bob <b@x>",
                   .date = At(11), .references = "<c1@x>"});
    Store(kGroup, {.id = "s1@x", .subject = "Soup", .from = "Zo\xC3\xAB \xC3\x96" "degaard <z@x>", .date = At(12)});
    Store(kGroup, {.id = "p1@x", .subject = "Pancakes", .from = "Bob <b@x>", .date = At(13)});
    Store(kGroup, {.id = "p2@x", .subject = "Re: Pancakes", .from = "\xC3\x96" "d\xC3\xB6n <o@x>", .date = At(14),
                   .references = "<p1@x>"});
  }
};

TEST_F(HeaderFilterTest, NarrowsToSubjectOrAuthorWithoutCaseOrAccentsKeepingThreadsWhole) {
  const Lines everything{"Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", ".Re: Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", "Soup",
                         "Pancakes", ".Re: Pancakes"};
  struct Case {
    const char* typed;
    Lines shown;
  };
  const Case cases[] = {
      {"CREME", {everything[0], everything[1]}},
      {"br\xC3\xBBl\xC3\xA9" "e", {everything[0], everything[1]}},  // typed with its accents
      {"ode", {"Soup"}},                                                 // "Ödegaard"
      {"odon", {"Pancakes", ".Re: Pancakes"}},                           // an answer's author
      {"nothing like it", {}},
      {"", everything},
  };
  MainWindow* window = OpenOn(kGroup);
  for (const Case& c : cases) {
    Filter(window, c.typed);
    EXPECT_EQ(Subjects(window), c.shown) << c.typed;
  }
}

TEST_F(HeaderFilterTest, AppliesToSortedRowsOneByOneAndStaysForTheNextGroup) {
  MainWindow* window = OpenOn(kGroup);
  ClickLabel(window, kSubjectCell);
  Filter(window, "bob");
  EXPECT_EQ(Subjects(window), (Lines{"Pancakes", "Re: Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e"}));
  SelectGroup(window, kOtherGroup);
  SelectGroup(window, kGroup);
  EXPECT_EQ(Subjects(window), (Lines{"Pancakes", "Re: Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e"}));
  // The group's counts are of all its articles, shown or not.
  EXPECT_EQ(Outline(window->GroupsPane(), kMessagesCell), (Lines{"", ".5", ".0"}));
}

TEST(SearchFoldTest, LowersAndDropsAccentsOfLatinLetters) {
  struct Case {
    const char* text;
    const char* folded;
  };
  const Case cases[] = {
      {"Cr\xC3\xA8me BR\xC3\x9BL\xC3\x89" "E", "creme brulee"},
      {"Stra\xC3\x9F" "e", "strasse"},
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "lodz"},
      {"\xC3\x86sir", "aesir"},
      {"na\xC3\xAFve \xC3\x97 2", "naive \xC3\x97 2"},  // the sign stays
      {"\xD0\x96\xE2\x82\xAC", "\xD0\x96\xE2\x82\xAC"},  // beyond Latin: as it is
      {"\xC3", "\xC3"},                                  // a cut sequence: as it is
  };
  for (const Case& c : cases) EXPECT_EQ(SearchFold(c.text), c.folded) << c.text;
}

}  // namespace
