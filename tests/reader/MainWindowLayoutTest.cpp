// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's layout across starts: what the user arranged comes
// back, further windows open offset, and the default columns fit.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QMainWindow>
#include <QSplitter>
#include <filesystem>

#include "kit/interface/ColumnListView.h"
#include "kit/interface/Font.h"
#include "kit/interface/QtConvert.h"
#include "kit/interface/Screen.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "store/LayoutFile.h"
#include "store/NewsDirs.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {

using reader_layout::kAuthorCell;
using reader_layout::kDateCell;
using reader_layout::kNameCell;
using Widths = std::vector<int32>;

constexpr const char* kGroup = "rec.arts.sf";

// A snapshot of what the user can arrange in one window, held by value so that it outlives the
// window it was taken from. It has no comparison of its own, so tests compare it field by field.
struct Arrangement {
  BRect frame;
  std::vector<QList<int>> splits;
  Widths headers;
  Widths groups;
  int sortColumn;
  Qt::SortOrder sortOrder;
};

class MainWindowLayoutTest : public ReaderTest {
 protected:
  // The braces fill the fields in their declared order, with splits left empty for the loop.
  // Splitters are stored in the order findChildren walks the widget tree, so two snapshots compare
  // only if both windows build their splitters in the same order.
  static Arrangement Seen(MainWindow* window) {
    Arrangement seen{window->Frame(), {}, window->HeaderList()->ColumnWidths(), window->GroupsPane()->ColumnWidths(),
                     window->HeaderList()->header()->sortIndicatorSection(),
                     window->HeaderList()->header()->sortIndicatorOrder()};
    for (QSplitter* split : window->Widget()->findChildren<QSplitter*>()) seen.splits.push_back(split->sizes());
    return seen;
  }
  // Clicks the middle of the label, away from the edges where a header takes a press as a resize.
  // A section at viewport position 200 and 100 wide is clicked at x = 250.
  static void ClickLabel(MainWindow* window, int column) {
    QHeaderView* header = window->HeaderList()->header();
    ClickAt(header->viewport(),
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    PumpEvents();
  }
  // Pumps after Quit so that the closing is worked through before the caller looks for the layout
  // file or opens the next window.
  static void Close(MainWindow* window) {
    window->Quit();
    PumpEvents();
  }
  std::string LayoutPath() const { return ConfigHome() + "/Parchlet/layout"; }
};

TEST_F(MainWindowLayoutTest, WhatTheUserArrangedComesBackAtTheNextStart) {
  MainWindow* window = OpenRecorded();
  window->SetFrame(BRect(60, 70, 899, 669));
  PumpEvents();
  QList<QSplitter*> splits = window->Widget()->findChildren<QSplitter*>();
  ASSERT_EQ(splits.size(), 3);
  // QSplitter takes these as proportions and spreads its real size over them, about one to four
  // here. That is why the test compares with sizes read back, not with 100 and 400.
  for (QSplitter* split : splits) split->setSizes({100, 400});
  window->HeaderList()->header()->resizeSection(kAuthorCell, 345);
  window->GroupsPane()->header()->resizeSection(kNameCell, 123);
  // The first click sorts by date ascending, the second turns the same column to descending. The
  // asserts on the snapshot stop the test if the list started in an order from which two clicks
  // end elsewhere.
  ClickLabel(window, kDateCell);
  ClickLabel(window, kDateCell);
  PumpEvents();
  // Taken before Close, while the window still has its widgets, and after pumping, so that the
  // sizes are settled.
  Arrangement before = Seen(window);
  ASSERT_EQ(before.sortColumn, kDateCell);
  ASSERT_EQ(before.sortOrder, Qt::DescendingOrder);
  Close(window);
  ASSERT_TRUE(std::filesystem::exists(LayoutPath()));

  Arrangement after = Seen(OpenRecorded());
  EXPECT_EQ(after.frame, before.frame);
  EXPECT_EQ(after.splits, before.splits);
  EXPECT_EQ(after.headers, before.headers);
  // Fixed numbers besides the comparison with the snapshot: had resizeSection had no effect, both
  // snapshots could agree on the default width.
  EXPECT_EQ(after.headers[kAuthorCell], 345);
  EXPECT_EQ(after.groups[kNameCell], 123);
  EXPECT_EQ(after.sortColumn, kDateCell);
  EXPECT_EQ(after.sortOrder, Qt::DescendingOrder);
}

TEST_F(MainWindowLayoutTest, AFurtherWindowOpensOffsetFromTheNewest) {
  MainWindow* first = OpenRecorded();
  MainWindow* second = OpenRecorded();
  MainWindow* third = OpenRecorded();
  EXPECT_EQ(second->Frame(), BRect(first->Frame()).OffsetBy(24, 24));
  // Measured from the second window, not the first, so the offsets add up: with the first at (60,
  // 70), the second is at (84, 94) and the third at (108, 118).
  EXPECT_EQ(third->Frame(), BRect(second->Frame()).OffsetBy(24, 24));
  EXPECT_EQ(second->Frame().Width(), first->Frame().Width());
}

// Remembered on a larger screen (a higher scale factor makes every screen
// smaller), or on a screen that is gone: the window comes back whole on
// the screen there is, as large as it fits, moved no further than needed.
TEST_F(MainWindowLayoutTest, ARememberedFrameThatDoesNotFitTheScreenIsMovedAndShrunkOntoIt) {
  const BRect screen = ToBRect(QGuiApplication::primaryScreen()->availableGeometry());
  struct Row {
    const char* name;
    BRect remembered;
  };
  // Built from the real screen's edges, so each row misfits in its own way whatever screen the
  // test runs on.
  const Row rows[] = {
      {"larger than the screen", BRect(-40, -30, screen.right + 1500, screen.bottom + 900)},
      {"on a screen to the right that is gone", BRect(screen.right + 2000, 100, screen.right + 2799, 699)},
      {"partly below and right", BRect(screen.right - 300, screen.bottom - 200, screen.right + 499, screen.bottom + 399)},
      {"above and left", BRect(-3000, -2000, -2201, -1401)},
  };
  for (const Row& row : rows) {
    // The frame has to be on disk before OpenRecorded, as the new window takes its place from
    // there. Each round also replaces the frame left by the window closed in the round before.
    LayoutFile layout(alldirs->Settings());
    layout.Read();
    layout.SetValues("frame", {int32(row.remembered.left), int32(row.remembered.top), int32(row.remembered.right),
                               int32(row.remembered.bottom)});
    ASSERT_EQ(layout.Write(), B_OK);
    MainWindow* window = OpenRecorded();
    // The whole window, with the borders the desktop drew round it.
    BRect whole = ToBRect(window->Widget()->frameGeometry());
    BRect frame = window->Frame();
    // What the desktop adds round the frame, 0 where it draws nothing. On a screen 1279 wide with
    // borders of 10, a remembered width of 2819 comes back as 1269, while 799 stays 799.
    float borders = whole.Width() - frame.Width(), titleAndBorder = whole.Height() - frame.Height();
    EXPECT_GE(whole.left, screen.left) << row.name;
    EXPECT_GE(whole.top, screen.top) << row.name;
    EXPECT_LE(whole.right, screen.right) << row.name;
    EXPECT_LE(whole.bottom, screen.bottom) << row.name;
    EXPECT_EQ(frame.Width(), std::min(row.remembered.Width(), screen.Width() - borders)) << row.name;
    EXPECT_EQ(frame.Height(), std::min(row.remembered.Height(), screen.Height() - titleAndBorder)) << row.name;
    // Where it fitted one way, it stays that way.
    if (row.remembered.left >= screen.left && row.remembered.Width() < screen.Width() &&
        row.remembered.right <= screen.right) {
      EXPECT_EQ(frame.left, row.remembered.left) << row.name;
    }
    Close(window);
  }
}

// Checks the arithmetic alone, without a window. A frame from 1000 to 1499 ends 220 past the
// area's right edge at 1279, so it moves to 780 and keeps its width of 499.
TEST(ScreenFit, ShrinksWhereLargerThenMovesAsLittleAsItTakes) {
  // The top is 30, not 0, so a fit that took the origin for the area's corner would fail the rows
  // that end at the top.
  const BRect area(0, 30, 1279, 799);
  struct Row {
    BRect frame, fitted;
  };
  const Row rows[] = {
      {BRect(10, 40, 509, 439), BRect(10, 40, 509, 439)},          // fits: stays
      {BRect(1000, 40, 1499, 439), BRect(780, 40, 1279, 439)},     // moved left
      {BRect(10, 700, 509, 1099), BRect(10, 400, 509, 799)},       // moved up
      {BRect(-500, -500, 2999, 1999), BRect(0, 30, 1279, 799)},    // shrunk to the area
      {BRect(5000, 5000, 5499, 5399), BRect(780, 400, 1279, 799)}, // far away
      {BRect(-700, 100, -201, 499), BRect(0, 100, 499, 499)},      // left of it
  };
  for (const Row& row : rows) EXPECT_EQ(BScreen::Fit(row.frame, area), row.fitted) << row.frame.left << "," << row.frame.top;
}

TEST_F(MainWindowLayoutTest, AtTheDefaultSizeTheDateColumnShowsItsLongestTextUncut) {
  Subscribe("alpha", kGroup);
  Store(kGroup, {.id = "1@x", .subject = "Old", .date = "Sun, 01 Mar 2020 10:00:00 +0000"});
  // An article without a date still has a date cell, and whatever text that shows counts towards
  // the longest.
  Store(kGroup, {.id = "2@x", .subject = "Undated", .date = ""});
  MainWindow* window = OpenRecorded();
  ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
  ColumnListView* headers = window->HeaderList();
  ASSERT_EQ(headers->CountItems(), 2);

  QFontMetrics metrics(be_plain_font->QtFont());
  int longest = 0;
  for (int32 row = 0; row < headers->CountItems(); ++row)
    longest = std::max(longest, metrics.horizontalAdvance(QString::fromStdString(CellOf(headers, row, kDateCell))));
  // If both cells were empty, the width check below would pass without proving anything.
  ASSERT_GT(longest, 0);
  QHeaderView* header = headers->header();
  // The text needs 8 pixels to spare, so a longest text of 110 asks for a column of at least 118.
  EXPECT_GE(header->sectionSize(kDateCell), longest + 8);
  // The columns fill the list, no more.
  EXPECT_EQ(header->length(), headers->viewport()->width());
  // A column can be wide enough and still lie partly outside the view; its right edge has to be
  // inside too.
  EXPECT_LE(header->sectionPosition(kDateCell) + header->sectionSize(kDateCell), headers->viewport()->width());
}

}  // namespace
