// SPDX-License-Identifier: GPL-3.0-or-later
// Rows draw themselves through the view adaptor: the pixels on screen are
// the items' own, cells follow the columns and the outline, and items hear
// of column changes.
#include <QHeaderView>
#include <QImage>
#include <QMainWindow>

#include "kit/interface/CLVEasyItem.h"
#include "kit/interface/QtConvert.h"
#include "tests/kit/interface/ColumnListFixture.h"
#include "tests/support/qt/WidgetGrab.h"

namespace {
class ColumnListViewDrawingTest : public ColumnListFixture {
 protected:
  // Viewport pixels; the rows' rectangles are the list's own coordinates,
  // which equal the viewport's while nothing is scrolled.
  QImage Viewport() { return GrabWidget(list_->viewport()); }
  static QColor At(const QImage& image, float x, float y) { return image.pixelColor(int(x), int(y)); }
  static QPoint Centre(const BRect& r) { return QPoint(int((r.left + r.right) / 2), int((r.top + r.bottom) / 2)); }
};

bool IsDark(const QColor& c) { return c.red() < 160 && c.green() < 160 && c.blue() < 160; }
}  // namespace

TEST_F(ColumnListViewDrawingTest, EachRowPaintsItsOwnCells) {
  AddServers();
  a1_->fill = rgb_color{0, 0, 255, 255};
  QImage image = Viewport();

  ASSERT_EQ(a_->drawn.count(1), 1u);
  EXPECT_EQ(image.pixelColor(Centre(a_->drawn[1])), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(Centre(a1_->drawn[1])), QColor(0, 0, 255));
  // The area right of the last column is the row's too.
  ASSERT_EQ(a_->drawn.count(-1), 1u);
  EXPECT_EQ(a_->drawn[-1].left, 270);
}

TEST_F(ColumnListViewDrawingTest, DeeperRowsStartTheirCellsFurtherRight) {
  AddServers();
  Viewport();
  EXPECT_EQ(a_->drawn[1].left, 20);
  EXPECT_EQ(a1_->drawn[1].left, 20 + ColumnListView::kIndent);
  // Only the column after the expander moves; the others keep the header's place.
  EXPECT_EQ(a1_->drawn[1].right, a_->drawn[1].right);
  EXPECT_EQ(a1_->drawn[2].left, a_->drawn[2].left);
  EXPECT_EQ(list_->ItemColumnFrame(a1_, 1), a1_->drawn[1]);
}

TEST_F(ColumnListViewDrawingTest, SuperItemsShowADisclosureControl) {
  AddServers();
  QImage image = Viewport();
  auto anyDark = [&](const BRect& box) {
    for (int y = int(box.top); y <= int(box.bottom); ++y)
      for (int x = int(box.left); x <= int(box.right); ++x)
        if (IsDark(image.pixelColor(x, y))) return true;
    return false;
  };
  EXPECT_TRUE(anyDark(a_->drawn[0]));
  EXPECT_FALSE(anyDark(a1_->drawn[0]));
}

TEST_F(ColumnListViewDrawingTest, ItemsThatAskHearOfWidthChanges) {
  AddServers();
  list_->Collapse(a_);
  list_->ColumnAt(1)->SetWidth(120);
  list_->ColumnAt(2)->SetWidth(80);

  // Hidden rows too: they are told, though not on screen.
  for (TestRow* row : {a_, a1_, a2_, b_, b1_})
    EXPECT_EQ(row->widths, (std::vector<std::pair<int32, float>>{{1, 120.0f}})) << row->name;
  // Rows on screen get the moved cell frames.
  EXPECT_EQ(b1_->frames[2].left, 140);
  EXPECT_EQ(b1_->frames[2].right, 219);

  // Dragging the column edge tells them the same way; the minimum holds.
  list_->header()->resizeSection(1, 5);
  EXPECT_EQ(list_->ColumnAt(1)->Width(), 20);
  EXPECT_EQ(b_->widths.back(), (std::pair<int32, float>{1, 20.0f}));
}

TEST_F(ColumnListViewDrawingTest, LockedColumnsStayInFront) {
  list_->header()->moveSection(2, 0);
  EXPECT_EQ(list_->header()->logicalIndex(0), 0);
  list_->header()->moveSection(0, 2);
  EXPECT_EQ(list_->header()->logicalIndex(0), 0);
}

TEST_F(ColumnListViewDrawingTest, EasyItemsDrawTheirTextsAndShowTheSelection) {
  auto* server = new CLVEasyItem(0, true, true);
  server->SetColumnContent(1, "news.example.net", false);
  auto* group = new CLVEasyItem(0, false, false);
  group->SetColumnContent(1, "comp.lang.c", false);
  group->SetColumnContent(2, "0");
  group->SetColumnContent(6, "kept but never drawn");
  list_->AddItem(server);
  list_->AddUnder(group, server);
  list_->Select(1);

  EXPECT_STREQ(group->GetColumnContentText(1), "comp.lang.c");
  EXPECT_STREQ(group->GetColumnContentText(6), "kept but never drawn");
  EXPECT_EQ(group->GetColumnContentText(3), nullptr);
  group->SetColumnContent(2, "");
  EXPECT_EQ(group->GetColumnContentText(2), nullptr);

  QImage image = Viewport();
  BRect serverName = list_->ItemColumnFrame(server, 1);
  BRect groupName = list_->ItemColumnFrame(group, 1);
  // Far right in the wide cell there is no text: the background shows, the
  // palette's base, and behind the selected row a grey between text and
  // base (178, 178, 178 on black and white).
  EXPECT_EQ(At(image, serverName.right - 3, serverName.top + 2), ToQColor(CLVListItem::PlainBackground(list_)));
  EXPECT_EQ(At(image, groupName.right - 3, groupName.top + 2), ToQColor(CLVListItem::PlainSelection(list_)));
  bool textDrawn = false;
  for (int x = int(serverName.left); x < int(serverName.left) + 60; ++x)
    textDrawn = textDrawn || IsDark(image.pixelColor(x, int((serverName.top + serverName.bottom) / 2)));
  EXPECT_TRUE(textDrawn);
  EXPECT_FALSE(SaveWidgetPng(window_->Widget(), "column-list-view").empty());
}

TEST_F(ColumnListViewDrawingTest, EasyItemsShortenTextsThatDoNotFit) {
  auto* row = new CLVEasyItem(0, false, false);
  row->SetColumnContent(2, "a count far too long for fifty pixels");
  list_->AddItem(row);
  QImage narrow = Viewport();
  BRect cell = list_->ItemColumnFrame(row, 2);
  // The text stops short of the cell's right edge: shortened, not cut.
  bool inkAtEdge = false;
  for (int y = int(cell.top); y <= int(cell.bottom); ++y)
    inkAtEdge = inkAtEdge || IsDark(narrow.pixelColor(int(cell.right) - 1, y));
  EXPECT_FALSE(inkAtEdge);
}
