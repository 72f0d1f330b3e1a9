// SPDX-License-Identifier: GPL-3.0-or-later
// The header list's order and filter, driven through the column labels,
// the threads button and the filter field of a real window, and a picture
// of a busy group sorted and filtered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "datetime/Rfc5322Date.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "store/SearchFold.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/WidgetDriver.h"
#include "tests/support/qt/WidgetGrab.h"

namespace {

using Lines = std::vector<std::string>;
using namespace reader_layout;

// Drives the header list of a real window as a user would, by clicking labels and typing into the
// filter field, and reads the rows back as text. The base fixture subscribes to two groups; the
// derived ones store articles in the first before a test opens its window. Subjects lists the rows
// in order, with a dot before an answer shown under its thread, so the dots tell threads from a
// flat sorted list. The helpers that click or type pump events before returning, so the rows can
// be read straight away. A last table checks the folding of text for searches.
constexpr const char* kServer = "news.example.net";
constexpr const char* kGroup = "comp.lang.c";
// Gets no articles in these tests; it serves as a group to switch to and back from.
constexpr const char* kOtherGroup = "comp.lang.d";

// The hour is written without a leading zero, so pass two digits, as the callers do with 10 to 14.
// With the day fixed, the hour alone decides the order.
std::string At(int hour) { return "Mon, 21 Dec 2026 " + std::to_string(hour) + ":00:00 +0000"; }

class HeaderOrderTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    Subscribe(kServer, kGroup);
    Subscribe(kServer, kOtherGroup);
  }
  // Opens a new window on each call, so a second call in one test gives a second window.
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
    // Aims at the middle of the label, away from its edges, where a press would start resizing the
    // column: a section at 100 that is 60 wide is clicked at 130. The position is in viewport
    // coordinates, so the click goes to the viewport.
    QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    ClickAt(header->viewport(), middle);
    PumpEvents();
  }
  static void Filter(MainWindow* window, const char* text) {
    QLineEdit* field = window->FilterField()->LineEdit();
    field->setFocus();
    // Selects the old filter text, so the first letter typed replaces it.
    PressKey(field, Qt::Key_A, Qt::ControlModifier);
    // With nothing to type, the selection has to be deleted explicitly.
    if (!*text) PressKey(field, Qt::Key_Backspace);
    // Keys as an input method sends them: accented letters come whole.
    for (const QString& letter : QString::fromUtf8(text).split(QString(), Qt::SkipEmptyParts)) {
      // Carries the letter as the event's text with no key code; the line edit inserts that text.
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, letter);
      QApplication::sendEvent(field, &key);
    }
    PumpEvents();
  }
  // Lines start with a dot for answers in thread order and have none when the list is sorted by a
  // column.
  static Lines Subjects(MainWindow* window) { return Outline(window->HeaderList(), kSubjectCell); }
};

// A thread of two that starts first and ends last, and two articles alone.
class SortTest : public HeaderOrderTest {
 protected:
  void SetUp() override {
    HeaderOrderTest::SetUp();
    // By hour the articles run Zebra 10, apple 11, Mango 12, Re: Zebra 13. The thread is thus the
    // oldest by its first article and the newest by its last, which is what tells the two thread
    // orders apart.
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
  // The status label turns the thread order round: Zebra, apple, Mango becomes Mango, apple,
  // Zebra. The answer stays below its first article.
  ClickLabel(window, kStatusCell);
  EXPECT_EQ(Subjects(window), (Lines{"Mango", "apple", "Zebra", ".Re: Zebra"}));
  // Back to the first direction before the button is tried, so that just one thing changes.
  ClickLabel(window, kStatusCell);
  window->ThreadsButton()->click();
  PumpEvents();
  EXPECT_EQ(window->ThreadsButton()->Label(), "Threads by newest article");
  // By newest article the keys are apple 11, Mango 12 and Zebra 13, so the Zebra thread moves to
  // the end.
  EXPECT_EQ(Subjects(window), (Lines{"apple", "Mango", "Zebra", ".Re: Zebra"}));
}

TEST_F(SortTest, EachColumnSortsOneWayAndAgainTheOther) {
  struct Case {
    int column;
    Lines ascending;
  };
  // No two articles share a value in a column, so each order is definite. The subjects ignore
  // case: by bytes, "Mango" would come before "apple". The line counts 1, 5, 12, 30 compare as
  // numbers; as text, 12 would come before 5.
  const Case cases[] = {
      {kDateCell, {"Zebra", "apple", "Mango", "Re: Zebra"}},
      {kSubjectCell, {"apple", "Mango", "Re: Zebra", "Zebra"}},
      {kAuthorCell, {"Mango", "Re: Zebra", "apple", "Zebra"}},
      {kLinesCell, {"Re: Zebra", "Zebra", "Mango", "apple"}},
  };
  MainWindow* window = OpenOn(kGroup);
  for (const Case& c : cases) {
    // The first click on another column starts ascending, even though the column before it was
    // left descending.
    ClickLabel(window, c.column);
    EXPECT_EQ(Subjects(window), c.ascending) << c.column;
    EXPECT_EQ(window->HeaderList()->header()->sortIndicatorSection(), c.column);
    EXPECT_EQ(window->HeaderList()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    ClickLabel(window, c.column);
    // With no equal values, descending is exactly the ascending list read backwards.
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
  // The second click makes the date order descending, which is not how a window starts, so keeping
  // it can be told from falling back.
  ClickLabel(window, kDateCell);
  // The row is looked up again because sorting may move it; the selection has to follow the
  // article, not the row number.
  EXPECT_EQ(window->HeaderList()->CurrentSelection(), RowOf(window->HeaderList(), kSubjectCell, "apple"));
  SelectGroup(window, kOtherGroup);
  SelectGroup(window, kGroup);
  // No dots: after the visit to the other group the list is still flat and sorted by date, newest
  // first.
  EXPECT_EQ(Subjects(window), (Lines{"Re: Zebra", "Mango", "apple", "Zebra"}));
  // Another window starts from threads.
  MainWindow* other = OpenOn(kGroup);
  EXPECT_EQ(Subjects(other), (Lines{"Zebra", ".Re: Zebra", "apple", "Mango"}));
}

class HeaderFilterTest : public HeaderOrderTest {
 protected:
  void SetUp() override {
    HeaderOrderTest::SetUp();
    // The literal is split before the last e because a \x escape takes in all hex digits that
    // follow; "\xA9e" in one piece would be read as a single, too large value. The same goes for
    // the other splits in this file.
    Store(kGroup, {.id = "c1@x", .subject = "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", .from = "Ann <a@x>", .date = At(10)});
    Store(kGroup, {.id = "c2@x", .subject = "Re: Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", .from = "Bob <b@x>",
                   .date = At(11), .references = "<c1@x>"});
    Store(kGroup, {.id = "s1@x", .subject = "Soup", .from = "Zo\xC3\xAB \xC3\x96" "degaard <z@x>", .date = At(12)});
    Store(kGroup, {.id = "p1@x", .subject = "Pancakes", .from = "Bob <b@x>", .date = At(13)});
    // The author's name occurs in the answer alone, so a filter on it can show whether the thread
    // comes along with a matching answer.
    Store(kGroup, {.id = "p2@x", .subject = "Re: Pancakes", .from = "\xC3\x96" "d\xC3\xB6n <o@x>", .date = At(14),
                   .references = "<p1@x>"});
  }
};

TEST_F(HeaderFilterTest, NarrowsToSubjectOrAuthorWithoutCaseOrAccentsKeepingThreadsWhole) {
  // Doubles as the expected result for an empty filter, and its first two entries serve the cases
  // about accents.
  const Lines everything{"Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", ".Re: Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", "Soup",
                         "Pancakes", ".Re: Pancakes"};
  struct Case {
    const char* typed;
    Lines shown;
  };
  // The cases run one after another in the same window, each replacing the filter before it. The
  // empty one comes last and must bring back everything after a filter that matched nothing.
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

// The filter belongs to the group it was typed for: another group starts
// without one, and so does the first one when it is chosen again.
TEST_F(HeaderFilterTest, AppliesToSortedRowsOneByOneAndIsClearedInAnotherGroup) {
  MainWindow* window = OpenOn(kGroup);
  // Sorting by a column leaves the thread view, so the filter now judges each row by itself.
  ClickLabel(window, kSubjectCell);
  Filter(window, "bob");
  // Bob wrote one article in each of two threads. Just those two rows remain; in thread order
  // their partners would be shown too.
  EXPECT_EQ(Subjects(window), (Lines{"Pancakes", "Re: Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e"}));
  SelectGroup(window, kOtherGroup);
  EXPECT_EQ(window->FilterField()->Text(), "");
  SelectGroup(window, kGroup);
  EXPECT_EQ(window->FilterField()->Text(), "");
  // All five rows are back, so the filter was really lifted and not merely blanked in its field.
  EXPECT_EQ(Subjects(window).size(), 5u);
  // The group's counts are of all its articles, shown or not.
  EXPECT_EQ(Outline(window->GroupsPane(), kMessagesCell), (Lines{"", ".5", ".0"}));
}

// A group as it looks after a few days: threads of real-looking talk,
// authors with accents, some articles read.
class GroupPictureTest : public HeaderOrderTest {
 protected:
  // One article of a thread; the subject and the start time come from the Thread that holds it.
  struct Post {
    const char* from;
    int hoursAfter;  // after the thread began
    int lines;
    bool read;
  };
  struct Thread {
    const char* subject;
    int startDay;  // of December 2026
    int startHour;
    // Must be in order of time, as the order here also sets the references.
    std::vector<Post> posts;  // each answers the one before it
  };

  void SetUp() override {
    HeaderOrderTest::SetUp();
    const char* emile = "\xC3\x89mile Durand <emile.durand@example.fr>";
    const char* juergen = "J\xC3\xBCrgen M\xC3\xBCller <jmueller@example.de>";
    const char* ann = "Ann Example <ann@example.net>";
    const char* soeren = "S\xC3\xB8ren \xC3\x85" "berg <soren@example.dk>";
    const char* zoe = "Zo\xC3\xAB Mart\xC3\xADnez <zoe@example.es>";
    const char* raj = "Raj Patel <raj.patel@example.in>";
    const char* bob = "Bob O'Neill <bob@example.ie>";
    const char* chloe = "Chlo\xC3\xA9 Lef\xC3\xA8vre <chloe@example.be>";
    // Nine threads with 4, 3, 5, 5, 3, 4, 4, 3 and 2 posts, 33 in all. Three subjects contain
    // "pointer", with 4 + 5 + 3 = 12 posts. The picture test expects both sums, so a change here
    // must be carried over there.
    const std::vector<Thread> threads = {
        {"Pointer arithmetic one past the end of an array", 18, 9,
         {{emile, 0, 24, true}, {juergen, 2, 31, true}, {emile, 5, 12, false}, {soeren, 26, 40, false}}},
        {"Why is sizeof('a') 4 in C but 1 in C++?", 18, 14, {{ann, 0, 8, true}, {zoe, 1, 19, true}, {bob, 3, 6, false}}},
        {"Function pointers and dlsym(): casting without warnings", 19, 8,
         {{raj, 0, 45, true}, {juergen, 4, 22, false}, {chloe, 6, 17, false}, {raj, 9, 9, false}, {juergen, 30, 14, false}}},
        {"Signed overflow: undefined or implementation-defined?", 19, 20,
         {{bob, 0, 15, true}, {emile, 1, 28, true}, {soeren, 12, 33, false}, {zoe, 14, 11, false}, {emile, 40, 7, false}}},
        {"D\xC3\xA9" "calage \xC3\xA0 droite d'un entier n\xC3\xA9gatif", 20, 11,
         {{chloe, 0, 13, false}, {emile, 3, 21, false}, {chloe, 5, 5, false}}},
        {"Best way to read a file line by line (getline vs fgets)", 21, 7,
         {{zoe, 0, 18, false}, {ann, 2, 26, false}, {raj, 7, 12, false}, {bob, 25, 9, false}}},
        {"C23 typeof and auto: worth switching?", 22, 10,
         {{soeren, 0, 37, false}, {juergen, 1, 16, false}, {ann, 4, 10, false}, {chloe, 20, 22, false}}},
        {"restrict-qualified pointers in a memcpy wrapper", 22, 16,
         {{juergen, 0, 29, false}, {zoe, 3, 14, false}, {emile, 28, 19, false}}},
        {"[ANN] libtinyparse 0.9 released", 23, 12, {{raj, 0, 52, false}, {ann, 6, 4, false}}},
    };
    // Runs on across the threads, so message ids and article numbers stay unique within the group.
    int id = 0;
    for (const Thread& thread : threads) {
      // Empty at the start of each thread, so its first article gets no references.
      std::string previous;
      for (size_t i = 0; i < thread.posts.size(); ++i) {
        const Post& post = thread.posts[i];
        std::string name = "t" + std::to_string(++id) + "@example";
        std::tm when{};
        // std::tm counts years from 1900 and months from 0, so 11 below is December.
        when.tm_year = 2026 - 1900;
        when.tm_mon = 11;
        when.tm_mday = thread.startDay;
        // May go past 23; timegm carries the surplus into the next days. The fourth post of the
        // first thread has 9 + 26 = 35 hours on the 18th, which is 11 o'clock on the 19th.
        when.tm_hour = thread.startHour + post.hoursAfter;
        // Spreads the minutes so that the times look natural: article 1 gets 7, article 9 gets 63
        // % 60 = 3.
        when.tm_min = (id * 7) % 60;
        // Written as the program writes dates: English names, whatever
        // the locale the window runs in.
        std::string date = Rfc5322Date(timegm(&when));
        // Only the first article of a thread is given a body, so a test that wants to show one has
        // to pick a first article.
        Store(kGroup, {.id = name,
                       .subject = (i == 0 ? "" : "Re: ") + std::string(thread.subject),
                       .from = post.from,
                       .date = date,
                       .references = previous.empty() ? "" : "<" + previous + ">",
                       .body = i == 0 ? std::string(kBody) : "",
                       .state = post.read ? "read" : "unread",
                       .number = id,
                       .lines = post.lines});
        // Makes the next post an answer to this one, so the thread is a chain and not a fan.
        previous = name;
      }
    }
  }
  static constexpr const char* kBody =
      "Given int a[10], is computing a + 10 defined, as long as it is never\n"
      "dereferenced? And what about a + 11 when it is only compared?\n\n"
      "My reading of 6.5.6 says the first is fine and the second is not,\n"
      "but a colleague insists both are undefined.\n\n-- \n\xC3\x89mile\n";
};

TEST_F(GroupPictureTest, SortedByDateAndFilteredOnAWordOfTheSubjects) {
  MainWindow* window = OpenOn(kGroup);
  // Makes sure that the whole group is listed before sorting and filtering; the counts below rest
  // on it.
  ASSERT_EQ(Subjects(window).size(), 33u);
  ClickLabel(window, kDateCell);
  Filter(window, "pointer");
  Lines subjects = Subjects(window);
  ASSERT_EQ(subjects.size(), 12u);
  // The first thread began on the 18th, before the others. The last match is the answer 28 hours
  // after 16 o'clock on the 22nd, so late on the 23rd.
  EXPECT_EQ(subjects.front(), "Pointer arithmetic one past the end of an array");
  EXPECT_EQ(subjects.back(), "Re: restrict-qualified pointers in a memcpy wrapper");
  // Row 1 is the answer two hours after the first article, so the sorted rows and their authors
  // still belong together.
  EXPECT_EQ(CellOf(window->HeaderList(), 1, kAuthorCell), "J\xC3\xBCrgen M\xC3\xBCller <jmueller@example.de>");
  // Row 0 is the first article of its thread and so has a body to show in the picture.
  ClickRow(window->HeaderList(), 0, kSubjectCell);
  PumpEvents();
  // These words stand in the subject and not in the body, so they are found in the header lines of
  // the view.
  EXPECT_NE(window->ArticleView()->Text().find("one past the end"), std::string::npos);
  const std::string path = std::string(READER_TEST_OUTPUT_DIR) + "/main-window-sorted-filtered.png";
  // A picture that cannot be written fails the test and names its path.
  EXPECT_TRUE(GrabWidget(window->Widget()).save(QString::fromStdString(path), "PNG")) << path;
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST(SearchFoldTest, LowersAndDropsAccentsOfLatinLetters) {
  struct Case {
    const char* text;
    const char* folded;
  };
  // One letter may fold to two, as sharp s to "ss" and the joined AE to "ae", so the folded text
  // can differ in length from the original. Bytes that form no Latin letter must come through
  // unchanged, even the lone first byte of a cut sequence.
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
