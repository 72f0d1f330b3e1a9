// SPDX-License-Identifier: GPL-3.0-or-later
// What an accessibility tool gets from the windows: every control, list
// and pane it can reach has a name, the lists and text panes a description
// too, and a header row tells its status in words, not by colour alone.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QModelIndex>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "compose/OutboxWindow.h"
#include "compose/PostWindow.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MWindow.h"
#include "prefs/PrefsWindow.h"
#include "reader/HeaderModel.h"
#include "reader/HeaderRow.h"
#include "reader/AttachmentPane.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "reader/ScoreWindow.h"
#include "tests/reader/ReaderFixture.h"
#include "kit/interface/FocusFrame.h"
#include "kit/interface/MTextView.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/WidgetDriver.h"
#include "tests/support/qt/WidgetGrab.h"

namespace {

using reader_layout::kNameCell;
using reader_layout::kStatusCell;
using reader_layout::kSubjectCell;
using State = ArticleSummary::State;

constexpr const char* kGroup = "comp.lang.c";

// What a user works with; labels, separators and plain groupings are
// read as they are.
bool IsControl(QAccessible::Role role) {
  static const std::set<QAccessible::Role> kControls = {
      QAccessible::PushButton,   QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::ComboBox,
      QAccessible::EditableText, QAccessible::SpinBox,  QAccessible::Slider,      QAccessible::List,
      QAccessible::Tree,         QAccessible::Table,    QAccessible::PageTab,     QAccessible::PageTabList,
      QAccessible::ProgressBar,  QAccessible::MenuBar,  QAccessible::MenuItem,    QAccessible::ButtonMenu,
      QAccessible::ScrollBar};
  return kControls.count(role) > 0;
}

// The lists and text panes, which also say what they are for.
bool IsPane(QAccessibleInterface* node) {
  QAccessible::Role role = node->role();
  if (role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table) return true;
  // A text pane of many lines; a one-line field is told by its label.
  return role == QAccessible::EditableText && node->object() && node->object()->inherits("QAbstractScrollArea");
}

std::string Describe(QAccessibleInterface* node) {
  QObject* object = node->object();
  std::string what = object ? object->metaObject()->className() : "?";
  if (object && !object->objectName().isEmpty()) what += " '" + object->objectName().toStdString() + "'";
  return what + " (role " + std::to_string(int(node->role())) + ")";
}

// Walks what the tool sees below `node`; the cells of a list are the
// list's business and tested on their own.
void Walk(QAccessibleInterface* node, const std::string& window, std::vector<std::string>* faults) {
  if (!node || node->state().invisible) return;
  QAccessible::Role role = node->role();
  // Scroll bars are named by Qt itself ("Vertical"); the rest by us.
  if (IsControl(role) && role != QAccessible::ScrollBar && node->text(QAccessible::Name).trimmed().isEmpty())
    faults->push_back(window + ": no name: " + Describe(node));
  if (IsPane(node) && node->text(QAccessible::Description).trimmed().isEmpty())
    faults->push_back(window + ": no description: " + Describe(node) + " '" +
                      node->text(QAccessible::Name).toStdString() + "'");
  if (role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table) return;
  for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), window, faults);
}

// Every page of the window's tabs is walked as it is shown.
std::vector<std::string> NamelessIn(MWindow* window, const std::string& name) {
  std::vector<std::string> faults;
  Walk(QAccessible::queryAccessibleInterface(window->Widget()), name, &faults);
  for (QTabWidget* tabs : window->Widget()->findChildren<QTabWidget*>()) {
    for (int page = 1; page < tabs->count(); ++page) {
      tabs->setCurrentIndex(page);
      PumpEvents();
      Walk(QAccessible::queryAccessibleInterface(window->Widget()), name + "/" + tabs->tabText(page).toStdString(),
           &faults);
    }
    tabs->setCurrentIndex(0);
  }
  std::sort(faults.begin(), faults.end());
  faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
  return faults;
}

class AccessibilityTest : public ReaderTest {};

TEST_F(AccessibilityTest, EveryControlListAndPaneOfEveryWindowHasANameAndTheListsADescription) {
  Subscribe("news.example.net", kGroup);
  Store(kGroup, {.id = "1@x", .subject = "Question", .body = "Hi\n", .number = 1});
  // An article with a part, so that the parts pane is shown and walked too.
  Store(kGroup, {.id = "2@x",
                 .subject = "Notes",
                 .body = "--b\nContent-Type: text/plain\n\nSee the notes.\n--b\n"
                         "Content-Type: text/plain; name=\"notes.txt\"\n"
                         "Content-Disposition: attachment; filename=\"notes.txt\"\n\nThe notes.\n--b--\n",
                 .number = 2,
                 .extraLines = {"MIME-Version: 1.0", "Content-Type: multipart/mixed; boundary=b"}});
  MainWindow* main = OpenRecorded();
  ClickRow(main->GroupsPane(), RowOf(main->GroupsPane(), kNameCell, kGroup), kNameCell);
  ClickRow(main->HeaderList(), RowOf(main->HeaderList(), kSubjectCell, "Notes"), kSubjectCell);
  PumpEvents();
  ASSERT_TRUE(main->Attachments()->Widget()->isVisible());
  struct Shown {
    const char* name;
    MWindow* window;
  };
  const Shown windows[] = {
      {"main", main},
      {"compose", new PostWindow(kGroup, nullptr)},
      {"outbox", new OutboxWindow()},
      {"preferences", new PrefsWindow()},
      {"score", new ScoreWindow(kGroup, "Question", "ann@example.net", BMessenger())},
  };
  int walked = 0;
  for (const Shown& shown : windows) {
    if (shown.window != main) shown.window->Show();
    PumpEvents();
    std::vector<std::string> faults = NamelessIn(shown.window, shown.name);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    ++walked;
    if (shown.window != main) {
      shown.window->Quit();
      PumpEvents();
    }
  }
  EXPECT_EQ(walked, 5);
}

TEST_F(AccessibilityTest, TheWalkFindsAControlWithoutAName) {
  // The walk itself: a nameless button is found.
  MainWindow* window = OpenRecorded();
  auto* button = new QPushButton(window->Widget());
  button->setObjectName("nameless");
  button->show();
  PumpEvents();
  std::vector<std::string> faults = NamelessIn(window, "main");
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("nameless"), std::string::npos) << faults[0];
}

// The Status cell as drawn and as read out.
struct StatusCase {
  ArticleStatus status;
  const char* cell;
  const char* spoken;
};

class StatusTexts : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusTexts, MarkAndWordsForEachState) {
  EXPECT_EQ(GetParam().status.Cell(), GetParam().cell);
  EXPECT_EQ(GetParam().status.Spoken(), GetParam().spoken);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StatusTexts,
    ::testing::Values(
        StatusCase{{State::kUnread, false, false, false}, "\u25cf unread", "unread, body not fetched"},
        StatusCase{{State::kRead, false, false, false}, "\u25cb read", "read, body not fetched"},
        StatusCase{{State::kUnread, true, false, false}, "\u25cf\u25a4 unread", "unread, body stored"},
        StatusCase{{State::kRead, true, false, false}, "\u25cb\u25a4 read", "read, body stored"},
        StatusCase{{State::kOther, false, false, false}, "\u25cf unread", "unread, body not fetched"},
        StatusCase{{State::kUnread, false, true, false}, "\u2605\u25cf watched", "unread, body not fetched, watched"},
        StatusCase{{State::kRead, true, true, false}, "\u2605\u25cb\u25a4 watched", "read, body stored, watched"},
        StatusCase{{State::kRead, false, false, true}, "\u2715\u25cb killed", "read, body not fetched, killed"},
        StatusCase{{State::kUnreadable, false, false, false}, "", "body not fetched"}));

TEST_F(AccessibilityTest, AHeaderRowsStatusIsReadOutInWordsAndDrawnWithAMark) {
  Subscribe("news.example.net", kGroup);
  Store(kGroup, {.id = "1@x", .subject = "Question", .state = "read", .number = 1});
  Store(kGroup, {.id = "2@x", .subject = "Answer", .body = "Yes\n", .number = 2});
  MainWindow* window = OpenRecorded();
  ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
  PumpEvents();
  ColumnListView* list = window->HeaderList();
  int32 read = RowOf(list, kSubjectCell, "Question");
  int32 unread = RowOf(list, kSubjectCell, "Answer");
  ASSERT_GE(read, 0);
  ASSERT_GE(unread, 0);
  EXPECT_EQ(CellOf(list, read, kStatusCell), "\u25cb read");
  EXPECT_EQ(CellOf(list, unread, kStatusCell), "\u25cf\u25a4 unread");

  // What the tool reads of the cells, through the list's own interface.
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->tableInterface(), nullptr);
  auto spoken = [&](int32 row, int column) {
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name).toStdString() : std::string("(no cell)");
  };
  EXPECT_EQ(spoken(read, kStatusCell), "read, body not fetched");
  EXPECT_EQ(spoken(unread, kStatusCell), "unread, body stored");
  EXPECT_EQ(spoken(unread, kSubjectCell), "Answer");

  // The body of the chosen article, once it comes, shows at once.
  ClickRow(list, read, kSubjectCell);
  DeliverBody(window, kGroup, std::string(HeaderModel::RecordOf(list->ItemAt(read))->fileName), "Body.\n");
  PumpEvents();
  read = RowOf(list, kSubjectCell, "Question");
  EXPECT_EQ(CellOf(list, read, kStatusCell), "\u25cb\u25a4 read");
}

}  // namespace

namespace {

// Where Tab takes the focus from `from`, as a screen reader names it.
std::string TabFrom(QWidget* from) {
  PressKey(from, Qt::Key_Tab);
  PumpEvents();
  QWidget* now = QApplication::focusWidget();
  QAccessibleInterface* named = now ? QAccessible::queryAccessibleInterface(now) : nullptr;
  return named ? named->text(QAccessible::Name).toStdString() : "";
}

TEST_F(AccessibilityTest, TheReadingLoopGoesByKeyboardWithTheFocusFramed) {
  Subscribe("news.example.net", kGroup);
  Store(kGroup, {.id = "1@x", .subject = "Question", .body = "What is it?\n", .number = 1});
  MainWindow* window = OpenRecorded();
  window->Activate();
  QApplication::setActiveWindow(window->Widget());
  ColumnListView* groups = window->GroupsPane();
  groups->setFocus(Qt::TabFocusReason);
  PumpEvents();
  // A group by the arrow keys, its articles listed.
  PressKey(groups, Qt::Key_Down);
  PressKey(groups, Qt::Key_Down);
  PumpEvents();
  ASSERT_EQ(CellOf(groups, groups->CurrentSelection(), kNameCell), kGroup);
  EXPECT_EQ(window->HeaderList()->CountItems(), 1);

  // Tab goes round the panes, and the pane with the focus is framed.
  EXPECT_EQ(FramedByFocus(window->Widget()), groups);
  std::vector<std::string> visited;
  for (QWidget* at = groups; visited.size() < 5; at = QApplication::focusWidget()) {
    visited.push_back(TabFrom(at));
    QWidget* now = QApplication::focusWidget();
    bool pane = now == window->HeaderList() || now == window->ArticleView() || now == groups;
    EXPECT_EQ(FramedByFocus(window->Widget()), pane ? now : nullptr) << visited.back();
    if (pane) {
      // The pane's edge is drawn in the highlight colour.
      QImage shot = GrabWidget(window->Widget());
      QPoint edge = now->mapTo(window->Widget(), QPoint(now->width() / 2, 0));
      EXPECT_EQ(shot.pixelColor(edge), QApplication::palette().color(QPalette::Highlight)) << visited.back();
    }
    if (now == groups) break;
  }
  EXPECT_EQ(visited,
            (std::vector<std::string>{"Filter:", "Threads by first article", "Articles", "Article", "Groups"}));

  // In the header list Space opens the unread article.
  window->HeaderList()->setFocus(Qt::TabFocusReason);
  PumpEvents();
  PressKey(window->HeaderList(), Qt::Key_Space);
  PumpEvents();
  EXPECT_NE(window->ArticleView()->Text().find("What is it?"), std::string::npos);
}

}  // namespace
