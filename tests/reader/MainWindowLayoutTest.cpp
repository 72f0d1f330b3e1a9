// The main window's layout across starts: what the user arranged comes
// back, further windows open offset, and the default columns fit.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QMainWindow>
#include <QSplitter>
#include <filesystem>

#include "kit/interface/ColumnListView.h"
#include "kit/interface/Font.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {

using reader_layout::kAuthorCell;
using reader_layout::kDateCell;
using reader_layout::kNameCell;
using Widths = std::vector<int32>;

constexpr const char* kGroup = "rec.arts.sf";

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
  static Arrangement Seen(MainWindow* window) {
    Arrangement seen{window->Frame(), {}, window->HeaderList()->ColumnWidths(), window->GroupsPane()->ColumnWidths(),
                     window->HeaderList()->header()->sortIndicatorSection(),
                     window->HeaderList()->header()->sortIndicatorOrder()};
    for (QSplitter* split : window->Widget()->findChildren<QSplitter*>()) seen.splits.push_back(split->sizes());
    return seen;
  }
  static void ClickLabel(MainWindow* window, int column) {
    QHeaderView* header = window->HeaderList()->header();
    ClickAt(header->viewport(),
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    PumpEvents();
  }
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
  for (QSplitter* split : splits) split->setSizes({100, 400});
  window->HeaderList()->header()->resizeSection(kAuthorCell, 345);
  window->GroupsPane()->header()->resizeSection(kNameCell, 123);
  ClickLabel(window, kDateCell);
  ClickLabel(window, kDateCell);
  PumpEvents();
  Arrangement before = Seen(window);
  ASSERT_EQ(before.sortColumn, kDateCell);
  ASSERT_EQ(before.sortOrder, Qt::DescendingOrder);
  Close(window);
  ASSERT_TRUE(std::filesystem::exists(LayoutPath()));

  Arrangement after = Seen(OpenRecorded());
  EXPECT_EQ(after.frame, before.frame);
  EXPECT_EQ(after.splits, before.splits);
  EXPECT_EQ(after.headers, before.headers);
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
  EXPECT_EQ(third->Frame(), BRect(second->Frame()).OffsetBy(24, 24));
  EXPECT_EQ(second->Frame().Width(), first->Frame().Width());
}

TEST_F(MainWindowLayoutTest, AtTheDefaultSizeTheDateColumnShowsItsLongestTextUncut) {
  Subscribe("alpha", kGroup);
  Store(kGroup, {.id = "1@x", .subject = "Old", .date = "Sun, 01 Mar 2020 10:00:00 +0000"});
  Store(kGroup, {.id = "2@x", .subject = "Undated", .date = ""});
  MainWindow* window = OpenRecorded();
  ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
  ColumnListView* headers = window->HeaderList();
  ASSERT_EQ(headers->CountItems(), 2);

  QFontMetrics metrics(be_plain_font->QtFont());
  int longest = 0;
  for (int32 row = 0; row < headers->CountItems(); ++row)
    longest = std::max(longest, metrics.horizontalAdvance(QString::fromStdString(CellOf(headers, row, kDateCell))));
  ASSERT_GT(longest, 0);
  QHeaderView* header = headers->header();
  EXPECT_GE(header->sectionSize(kDateCell), longest + 8);
  // The columns fill the list, no more.
  EXPECT_EQ(header->length(), headers->viewport()->width());
  EXPECT_LE(header->sectionPosition(kDateCell) + header->sectionSize(kDateCell), headers->viewport()->width());
}

}  // namespace
