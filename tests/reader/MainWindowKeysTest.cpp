// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a group with the keyboard only: Space pages and moves on to the
// next unread article, N and P go to the next and previous unread one, M
// turns an article read or unread again, T marks its thread read, "/"
// goes to the filter and Escape comes back from it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextCursor>

#include "core/MessageCodes.h"
#include "kit/interface/CLVEasyItem.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "reader/CLVEasyFormatItem.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {

using Lines = std::vector<std::string>;
using namespace reader_layout;

constexpr const char* kServer = "news.example.net";
constexpr const char* kGroup = "comp.lang.c";

std::string LongBody() {
  std::string body;
  for (int line = 1; line <= 200; ++line) body += "Line " + std::to_string(line) + " of a long article.\n";
  return body;
}

class KeyboardReadingTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    Subscribe(kServer, kGroup);
    auto date = [](int hour) { return "Mon, 21 Dec 2026 " + std::to_string(hour) + ":00:00 +0000"; };
    Store(kGroup, {.id = "1@x", .subject = "Alpha", .date = date(10), .body = LongBody(), .number = 1});
    Store(kGroup, {.id = "2@x", .subject = "Re: Alpha", .date = date(11), .references = "<1@x>",
                   .body = "Short.\n", .number = 2});
    Store(kGroup, {.id = "3@x", .subject = "Beta", .date = date(12), .body = "Old news.\n", .state = "read",
                   .number = 3});
    Store(kGroup, {.id = "4@x", .subject = "Gamma", .date = date(13), .body = "Third.\n", .number = 4});
    Store(kGroup, {.id = "5@x", .subject = "Delta", .date = date(14), .number = 5});
    Store(kGroup, {.id = "6@x", .subject = "Re: Delta", .date = date(15), .references = "<5@x>", .number = 6});
  }

  MainWindow* OpenOnGroup() {
    MainWindow* window = OpenRecorded();
    ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
    window->Activate();
    QApplication::setActiveWindow(window->Widget());
    window->HeaderList()->setFocus();
    PumpEvents();
    return window;
  }
  void Press(MainWindow* window, Qt::Key key) {
    PressKey(window->HeaderList(), key);
    PumpEvents();
  }
  static std::string Selected(MainWindow* window) {
    int32 row = window->HeaderList()->CurrentSelection();
    return row < 0 ? "" : CellOf(window->HeaderList(), row, kSubjectCell);
  }
  std::string State(const std::string& id) const { return Attribute(kGroup, id, "NEWS:state").value_or("?"); }
  static std::string Unread(MainWindow* window) {
    ColumnListView* pane = window->GroupsPane();
    int32 row = RowOf(pane, kNameCell, kGroup);
    return row < 0 ? "" : CellOf(pane, row, kUnreadCell);
  }
  void DeliverBody(MainWindow* window, const std::string& file, const std::string& body) {
    ReaderTest::DeliverBody(window, kGroup, file, body);
  }
};

TEST_F(KeyboardReadingTest, SpacePagesAndGoesOnNAndPMoveMAndTMark) {
  MainWindow* window = OpenOnGroup();
  ASSERT_EQ(Outline(window->HeaderList(), kSubjectCell),
            (Lines{"Alpha", ".Re: Alpha", "Beta", "Gamma", "Delta", ".Re: Delta"}));
  EXPECT_EQ(Unread(window), "5");

  // The first Space opens the first unread article; the next ones page it.
  Press(window, Qt::Key_Space);
  ASSERT_EQ(Selected(window), "Alpha");
  EXPECT_EQ(State("1@x"), "read");
  int pages = 0;
  while (Selected(window) == "Alpha" && pages < 100) {
    Press(window, Qt::Key_Space);
    ++pages;
  }
  EXPECT_GT(pages, 1) << "the long article is paged before the next one comes";
  EXPECT_EQ(Selected(window), "Re: Alpha");
  EXPECT_EQ(window->ArticleView()->Text().substr(window->ArticleView()->Text().find("\n\n") + 2), "Short.\n");

  // "Beta" was read before: Space passes it by.
  Press(window, Qt::Key_Space);
  EXPECT_EQ(Selected(window), "Gamma");
  EXPECT_TRUE(engine_.Take().empty()) << "every body so far was here";

  // Into an article whose body is still on the server: it is fetched and shown.
  Press(window, Qt::Key_Space);
  ASSERT_EQ(Selected(window), "Delta");
  EXPECT_EQ(engine_.Take(), (Lines{"CONNECT server=news.example.net",
                                   "GET_BODY group=comp.lang.c filename=5@x msgnumber=5", "DISCONNECT"}));
  DeliverBody(window, "5@x", "Fetched.\n");
  EXPECT_EQ(State("5@x"), "read");
  EXPECT_EQ(Unread(window), "1");

  // Nothing unread further up; M makes "Delta" unread again.
  Press(window, Qt::Key_P);
  EXPECT_EQ(Selected(window), "Delta");
  EXPECT_EQ(window->StatusLine()->Text(), "No unread article further up");
  Press(window, Qt::Key_M);
  EXPECT_EQ(State("5@x"), "unread");
  EXPECT_EQ(Unread(window), "2");

  Press(window, Qt::Key_N);
  EXPECT_EQ(Selected(window), "Re: Delta");
  engine_.Take();
  Press(window, Qt::Key_P);
  EXPECT_EQ(Selected(window), "Delta");

  // T from the answer: the thread's article and the answer are read.
  Press(window, Qt::Key_N);
  Press(window, Qt::Key_T);
  EXPECT_EQ(State("5@x"), "read");
  EXPECT_EQ(State("6@x"), "read");
  EXPECT_EQ(State("4@x"), "read") << "untouched";
  EXPECT_EQ(Unread(window), "0");
  Press(window, Qt::Key_M);
  EXPECT_EQ(State("6@x"), "unread");
  EXPECT_TRUE(alerts_.Texts().empty());
}

// Enter on the selected article fetches its body when it is still on the
// server and shows it, as a double-click does.
TEST_F(KeyboardReadingTest, EnterFetchesAndShowsTheSelectedArticle) {
  MainWindow* window = OpenOnGroup();
  ColumnListView* list = window->HeaderList();
  list->Select(RowOf(list, kSubjectCell, "Delta"));
  PumpEvents();
  engine_.Take();
  Press(window, Qt::Key_Return);
  EXPECT_EQ(engine_.Take(), (Lines{"CONNECT server=news.example.net",
                                   "GET_BODY group=comp.lang.c filename=5@x msgnumber=5", "DISCONNECT"}));
  DeliverBody(window, "5@x", "Fetched.\n");
  EXPECT_NE(window->ArticleView()->Text().find("Fetched.\n"), std::string::npos) << window->ArticleView()->Text();
  EXPECT_EQ(State("5@x"), "read");

  // A body that is here is only shown.
  list->Select(RowOf(list, kSubjectCell, "Gamma"));
  PumpEvents();
  Press(window, Qt::Key_Return);
  EXPECT_TRUE(engine_.Take().empty());
  EXPECT_NE(window->ArticleView()->Text().find("Third.\n"), std::string::npos) << window->ArticleView()->Text();
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(KeyboardReadingTest, SelectAllWorksInTheArticleView) {
  MainWindow* window = OpenOnGroup();
  Press(window, Qt::Key_Space);
  MTextView* view = window->ArticleView();
  view->setFocus();
  PressKey(view, Qt::Key_A, Qt::ControlModifier);
  PumpEvents();
  EXPECT_EQ(view->textCursor().selectedText().size(), view->toPlainText().size());
  EXPECT_GT(view->textCursor().selectedText().size(), 0);
}

// Keys go where the focus is, as the user's keyboard sends them.
void Type(const char* text) {
  TypeText(QApplication::focusWidget(), text);
  PumpEvents();
}
void PressHere(Qt::Key key) {
  PressKey(QApplication::focusWidget(), key);
  PumpEvents();
}

TEST_F(KeyboardReadingTest, SlashGoesToTheFilterAndEscapeClearsItAndComesBack) {
  MainWindow* window = OpenOnGroup();
  QLineEdit* field = window->FilterField()->LineEdit();
  Press(window, Qt::Key_Slash);
  ASSERT_EQ(QApplication::focusWidget(), field);
  // In the field, letters, Space and "/" are text, not reading keys.
  Type("re: alpha");
  EXPECT_EQ(window->FilterField()->Text(), "re: alpha");
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell), (Lines{"Alpha", ".Re: Alpha"}));
  EXPECT_EQ(State("1@x"), "unread");
  Type("/");
  EXPECT_EQ(window->FilterField()->Text(), "re: alpha/");
  EXPECT_EQ(QApplication::focusWidget(), field);

  PressHere(Qt::Key_Escape);
  EXPECT_EQ(window->FilterField()->Text(), "");
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell).size(), 6u);
  EXPECT_EQ(QApplication::focusWidget(), window->HeaderList());
  PressHere(Qt::Key_N);
  EXPECT_EQ(Selected(window), "Alpha") << "the reading keys work again";

  // From the article view too; what the field held is replaced by typing.
  window->FilterField()->SetText("beta");
  window->ArticleView()->setFocus();
  PumpEvents();
  PressHere(Qt::Key_Slash);
  ASSERT_EQ(QApplication::focusWidget(), field);
  Type("delta");
  EXPECT_EQ(window->FilterField()->Text(), "delta");
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell), (Lines{"Delta", ".Re: Delta"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

// Reading across groups: at the last unread article of a group, Space and
// N go on to the next group (in the pane's order, round to the first)
// that has unread articles, and say so; another group starts with an
// empty article view and no filter.
class AcrossGroupsTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    for (const char* group : {"a.first", "b.second", "c.third"}) Subscribe(kServer, group);
    Store("a.first", {.id = "a1@x", .subject = "First one", .body = "Short.\n", .number = 1});
    Store("b.second", {.id = "b1@x", .subject = "Read before", .body = "Old.\n", .state = "read", .number = 1});
    Store("c.third", {.id = "c1@x", .subject = "Third one", .body = LongBody(), .number = 1});
    Store("c.third", {.id = "c2@x", .subject = "Third two", .body = "Seen.\n", .state = "read", .number = 2});
  }
  MainWindow* Open() {
    MainWindow* window = OpenRecorded();
    window->Activate();
    QApplication::setActiveWindow(window->Widget());
    window->HeaderList()->setFocus();
    PumpEvents();
    return window;
  }
  static void SelectGroup(MainWindow* window, const char* group) {
    ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, group), kNameCell);
    window->HeaderList()->setFocus();
    PumpEvents();
  }
  static void Press(MainWindow* window, Qt::Key key) {
    PressKey(QApplication::focusWidget() ? QApplication::focusWidget() : window->HeaderList(), key);
    PumpEvents();
  }
  static std::string Group(MainWindow* window) {
    int32 row = window->GroupsPane()->CurrentSelection();
    return row < 0 ? "" : CellOf(window->GroupsPane(), row, kNameCell);
  }
  static std::string Selected(MainWindow* window) {
    int32 row = window->HeaderList()->CurrentSelection();
    return row < 0 ? "" : CellOf(window->HeaderList(), row, kSubjectCell);
  }
  static bool Shows(MainWindow* window, const std::string& text) {
    return window->ArticleView()->Text().find(text) != std::string::npos;
  }
};

TEST_F(AcrossGroupsTest, SpaceAtTheLastUnreadArticleGoesOnToTheNextGroupWithUnreadArticles) {
  MainWindow* window = Open();
  SelectGroup(window, "a.first");
  Press(window, Qt::Key_Space);
  ASSERT_EQ(Selected(window), "First one");
  EXPECT_TRUE(Shows(window, "Short."));

  // b.second has nothing unread: passed by.
  Press(window, Qt::Key_Space);
  EXPECT_EQ(Group(window), "c.third");
  EXPECT_EQ(Selected(window), "Third one");
  EXPECT_TRUE(Shows(window, "Line 1 of a long article."));
  EXPECT_EQ(window->StatusLine()->Text(), "No unread article left in a.first; on to c.third");
  EXPECT_EQ(Attribute("c.third", "c1@x", "NEWS:state"), "read");

  // Backspace pages back what Space paged on.
  QScrollBar* bar = window->ArticleView()->verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->minimum());
  Press(window, Qt::Key_Space);
  Press(window, Qt::Key_Space);
  int paged = bar->value();
  EXPECT_GT(paged, bar->minimum());
  Press(window, Qt::Key_Backspace);
  EXPECT_LT(bar->value(), paged);
  EXPECT_EQ(Selected(window), "Third one");
  while (bar->value() > bar->minimum()) Press(window, Qt::Key_Backspace);
  Press(window, Qt::Key_Backspace);
  EXPECT_EQ(Selected(window), "Third one") << "at the top Backspace stays";

  // Nothing unread anywhere any more.
  Press(window, Qt::Key_N);
  EXPECT_EQ(Group(window), "c.third");
  EXPECT_EQ(window->StatusLine()->Text(), "No unread article further down");
  EXPECT_TRUE(engine_.Take().empty());
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(AcrossGroupsTest, NGoesOnTooRoundToTheFirstGroupAndFromNoGroupAtAll) {
  MainWindow* window = Open();
  // With no group chosen, the first with unread articles.
  Press(window, Qt::Key_N);
  EXPECT_EQ(Group(window), "a.first");
  EXPECT_EQ(Selected(window), "First one");
  EXPECT_EQ(window->StatusLine()->Text(), "On to a.first, which has unread articles");
  // From the last group, round to the first.
  Store("a.first", {.id = "a2@x", .subject = "Came later", .body = "New.\n", .number = 2});
  window->PostMessage(READ_SUBSCRIBED);
  PumpEvents();
  SelectGroup(window, "c.third");
  Press(window, Qt::Key_N);
  ASSERT_EQ(Selected(window), "Third one");
  Press(window, Qt::Key_N);
  EXPECT_EQ(Group(window), "a.first");
  EXPECT_EQ(Selected(window), "Came later");
}

TEST_F(AcrossGroupsTest, AnotherGroupStartsWithAnEmptyArticleViewAndNoFilter) {
  MainWindow* window = Open();
  SelectGroup(window, "c.third");
  ClickRow(window->HeaderList(), RowOf(window->HeaderList(), kSubjectCell, "Third two"), kSubjectCell);
  ASSERT_TRUE(Shows(window, "Seen."));
  // Backspace in the filter is typing, not paging.
  window->FilterField()->LineEdit()->setFocus();
  TypeText(window->FilterField()->LineEdit(), "thirdx");
  PumpEvents();
  PressKey(window->FilterField()->LineEdit(), Qt::Key_Backspace);
  PumpEvents();
  EXPECT_EQ(window->FilterField()->Text(), "third");
  EXPECT_EQ(window->HeaderList()->CountItems(), 2);

  SelectGroup(window, "b.second");
  EXPECT_EQ(window->ArticleView()->Text(), "");
  EXPECT_EQ(window->FilterField()->Text(), "");
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell), (Lines{"Read before"}));
  // A fetch's report for the group shown leaves the article where it is.
  ClickRow(window->HeaderList(), 0, kSubjectCell);
  ASSERT_TRUE(Shows(window, "Old."));
  window->PostMessage(READ_HEADERS);
  PumpEvents();
  EXPECT_TRUE(Shows(window, "Old."));
}

}  // namespace
