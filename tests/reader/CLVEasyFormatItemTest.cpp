// SPDX-License-Identifier: GPL-3.0-or-later
// The formatted row: what it keeps, and what it draws, read back from the
// pixels of a list rendered offscreen.
#include "reader/CLVEasyFormatItem.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <memory>

#include "kit/interface/Bitmap.h"
#include "kit/interface/CLVContainerView.h"
#include "kit/interface/CLVEasyItem.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/QtConvert.h"
#include "reader/ReaderLayout.h"
#include "tests/reader/RowPixels.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"

namespace {

// Checks a list row from two sides: what its cells store, and what appears when a list paints it.
// The storage and comparison tests use bare rows without a window. The drawing tests share a
// fixture with a two-column list; they add rows, change them, call Drawn to let pending events run
// and grab the pixels, then measure ink and background inside the rectangle that Cell gives.
// Changes made after a grab show up only in the next one.
constexpr const char* kLongText = "A rather long subject line that cannot fit in a narrow column";
constexpr rgb_color kDarkBlue{0, 0, 128, 255};

// Asks the palette at the time of the call, so the expected colours follow whatever palette the
// application has.
QColor PaletteColor(QPalette::ColorRole role) { return QApplication::palette().color(role); }

class FormatItemTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    // The list's constructor fills this in with the view around the list. That view is what gets
    // sized, shown and later deleted.
    CLVContainerView* container = nullptr;
    list_ = new ColumnListView(BRect(0, 0, 30, 30), &container);
    list_->AddColumn(new CLVColumn("Text", 400, reader_layout::kTextColumn));
    list_->AddColumn(new CLVColumn("More", 100, reader_layout::kTextColumn));
    container_.reset(container);
    // The columns take 400 + 100 of the 700 pixels, which leaves an empty strip at the right for
    // the test of a cell beyond the last column.
    container_->resize(700, 200);
    container_->show();
  }
  void TearDown() override {
    // The widgets must go before the base class tears down; left to the destructor of the fixture,
    // they would go after it.
    container_.reset();
    QtTest::TearDown();
  }

  // The row is handed to the list and not deleted here; the returned pointer is for changing it
  // later. The text is set with true, so it is one that gets shortened to the column's width.
  CLVEasyFormatItem* AddRow(const char* text, int column = 0) {
    auto* row = new CLVEasyFormatItem(0, false, true, 0);
    row->SetColumnContent(column, text, true);
    list_->AddItem(row);
    return row;
  }
  QImage Drawn() {
    // Lets pending layout and repaint work finish first; otherwise the picture could show the
    // state before the last change.
    PumpEvents();
    return GrabRows(list_);
  }
  QRect Cell(int row, int column) const { return CellArea(list_, row, column); }

  // Not deleted by the fixture, which owns container_ alone.
  ColumnListView* list_ = nullptr;
  std::unique_ptr<CLVContainerView> container_;
};

TEST(FormatItemContents, AnEmptyOrAbsentTextEmptiesTheCell) {
  CLVEasyFormatItem row(0, false, true, 0);
  row.SetColumnContent(3, "subject", true);
  row.SetColumnContent(3, "", true);
  EXPECT_EQ(row.GetColumnContentText(3), nullptr);
  row.SetColumnContent(3, "again", false);
  row.SetColumnContent(3, nullptr, false);
  EXPECT_EQ(row.GetColumnContentText(3), nullptr);
  // Column 9 was never set: asking beyond the last cell gives null, not an error.
  EXPECT_EQ(row.GetColumnContentText(9), nullptr);
}

TEST(FormatItemContents, CellsBeyondTheEndAreMadeEmptyUpToTheOneSet) {
  CLVEasyFormatItem row(0, false, true, 0);
  // Setting cell 6 of a row without cells also creates cells 0 to 5, which must read as empty.
  row.SetColumnContent(6, "file-name@example", true);
  EXPECT_STREQ(row.GetColumnContentText(6), "file-name@example");
  for (int column = 0; column < 6; ++column) {
    EXPECT_EQ(row.GetColumnContentKind(column), uint32(CLVEasyFormatItem::kEmpty)) << column;
    EXPECT_EQ(row.GetColumnContentText(column), nullptr) << column;
  }
}

TEST(FormatItemContents, TextKindsSayHowTheTextIsDrawn) {
  CLVEasyFormatItem row(0, false, true, 0);
  row.SetColumnContent(0, "whole", false);
  row.SetColumnContent(1, "shortened", true);
  EXPECT_EQ(row.GetColumnContentKind(0), uint32(CLVEasyFormatItem::kText));
  // Cut to the cell's width before it is first drawn.
  EXPECT_EQ(row.GetColumnContentKind(1), uint32(0x13));
}

TEST(FormatItemContents, ABitmapIsKeptOrCopied) {
  // Declared before the row, so it outlives the row, whose cell 0 keeps a pointer to it.
  BBitmap picture(BRect(0, 0, 3, 3), B_RGB32);
  CLVEasyFormatItem row(0, false, true, 0);
  // The last argument decides who holds the picture: false keeps the caller's pointer, true makes
  // a copy of the row's own. The kind differs as well, 4 against 12.
  row.SetColumnContent(0, &picture, 2.7f, false);
  row.SetColumnContent(1, &picture, 0, true);
  EXPECT_EQ(row.GetColumnContentKind(0), 4u);
  EXPECT_EQ(row.GetColumnContentBitmap(0), &picture);
  EXPECT_EQ(row.GetColumnContentKind(1), 12u);
  ASSERT_NE(row.GetColumnContentBitmap(1), nullptr);
  EXPECT_NE(row.GetColumnContentBitmap(1), &picture);
  EXPECT_EQ(row.GetColumnContentBitmap(1)->Bounds(), picture.Bounds());
  EXPECT_EQ(row.GetColumnContentText(0), nullptr);
  // A null bitmap empties the cell, as a null text does.
  row.SetColumnContent(1, static_cast<const BBitmap*>(nullptr), 0, true);
  EXPECT_EQ(row.GetColumnContentKind(1), uint32(CLVEasyFormatItem::kEmpty));
}

struct CompareCase {
  const char* a;
  const char* b;
  // Just the direction of the order: -1, 0 or 1.
  int sign;
};

void PrintTo(const CompareCase& c, std::ostream* out) { *out << '"' << c.a << "\" vs \"" << c.b << '"'; }

class FormatItemCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(FormatItemCompare, ComparesFullTextsWithoutCase) {
  CLVEasyFormatItem a(0, false, true, 0), b(0, false, true, 0);
  // One text is set to be shortened and the other whole, because the order must come from the full
  // texts and not from how they are drawn.
  a.SetColumnContent(3, GetParam().a, true);
  b.SetColumnContent(3, GetParam().b, false);
  int order = CLVEasyFormatItem::CompareItems(&a, &b, 3);
  // Reduces the result to its sign, since its size carries no meaning here: 7 gives 1 - 0 = 1, and
  // -3 gives 0 - 1 = -1.
  EXPECT_EQ((order > 0) - (order < 0), GetParam().sign);
}

INSTANTIATE_TEST_SUITE_P(Texts, FormatItemCompare,
                         ::testing::Values(CompareCase{"apple", "Banana", -1}, CompareCase{"Same", "sAME", 0},
                                           CompareCase{"zebra", "Ant", 1},
                                           // an empty cell is no text: no order
                                           CompareCase{"text", "", 0}, CompareCase{"", "text", 0}));

TEST(FormatItemCompareOther, RowsOfAnotherKindCompareEqual) {
  CLVEasyFormatItem formatted(0, false, true, 0);
  formatted.SetColumnContent(0, "b", true);
  // Comparing the texts "b" and "a" would give a positive result, so 0 shows that the other row
  // type was noticed.
  CLVEasyItem plain;
  plain.SetColumnContent(0, "a", true);
  EXPECT_EQ(CLVEasyFormatItem::CompareItems(&formatted, &plain, 0), 0);
}

TEST_F(FormatItemTest, ANewRowDrawsThePalettesTextOnItsBase) {
  AddRow("Hello there");
  QImage image = Drawn();
  EXPECT_EQ(Background(image, Cell(0, 0)), PaletteColor(QPalette::Base));
  EXPECT_EQ(Ink(image, Cell(0, 0)), PaletteColor(QPalette::Text));
}

TEST_F(FormatItemTest, ItsOwnColourShowsOnceTheRowIsRedrawn) {
  CLVEasyFormatItem* row = AddRow("Hello there");
  // Paints the row once in the palette's colour, so that the new colour has to replace something
  // already drawn.
  Drawn();
  row->SetTextColor(kDarkBlue);
  list_->InvalidateItem(0);
  EXPECT_EQ(Ink(Drawn(), Cell(0, 0)), ToQColor(kDarkBlue));
}

TEST_F(FormatItemTest, ASelectedRowIsTheSoftenedSelectionBehindItsColouredText) {
  AddRow("Not selected");
  CLVEasyFormatItem* row = AddRow("Selected one");
  row->SetTextColor(kDarkBlue);
  list_->Select(1);
  QImage image = Drawn();
  EXPECT_EQ(Background(image, Cell(1, 0)), SelectionFill());
  // The second cell is empty, so this shows that the selection fills the row and not just the
  // cells with text.
  EXPECT_EQ(Background(image, Cell(1, 1)), SelectionFill());
  EXPECT_EQ(Ink(image, Cell(1, 0)), ToQColor(kDarkBlue));
  EXPECT_EQ(Background(image, Cell(0, 0)), PaletteColor(QPalette::Base));
}

TEST_F(FormatItemTest, ACellBeyondTheLastColumnIsNeverDrawn) {
  CLVEasyFormatItem* row = AddRow("shown");
  row->SetColumnContent(6, "never drawn", true);
  QImage image = Drawn();
  QRect row0 = Cell(0, 0).united(Cell(0, 1));
  // QRect::right() is the last pixel inside, hence the + 1 and - 1: with right at 499 in an image
  // 700 wide, the strip starts at 500 and is 200 wide.
  QRect rightOfColumns(row0.right() + 1, row0.top(), image.width() - row0.right() - 1, row0.height());
  EXPECT_EQ(Ink(image, Cell(0, 1)), std::nullopt);
  EXPECT_EQ(Ink(image, rightOfColumns), std::nullopt);
  EXPECT_STREQ(row->GetColumnContentText(6), "never drawn");
}

TEST_F(FormatItemTest, NarrowingAColumnCutsTheTextWithAnEllipsisAndWideningRestoresIt) {
  AddRow(kLongText);
  QImage wide = Drawn();
  // The text has to fit at 400 pixels, or the comparison with the widened column at the end would
  // prove nothing.
  ASSERT_FALSE(EndsInEllipsis(wide, Cell(0, 0)));
  int fullRight = InkRuns(wide, Cell(0, 0)).back().right;

  list_->ColumnAt(0)->SetWidth(150);
  QImage narrow = Drawn();
  EXPECT_TRUE(EndsInEllipsis(narrow, Cell(0, 0)));
  EXPECT_LT(InkRuns(narrow, Cell(0, 0)).back().right, Cell(0, 0).right() - 1);

  list_->ColumnAt(0)->SetWidth(400);
  QImage again = Drawn();
  EXPECT_FALSE(EndsInEllipsis(again, Cell(0, 0)));
  // The same right edge as at the start means the whole text is back, not merely a longer cut of
  // it.
  EXPECT_EQ(InkRuns(again, Cell(0, 0)).back().right, fullRight);
}

TEST_F(FormatItemTest, ARowOffScreenWhileItsColumnNarrowedIsCutWhenItComesIntoView) {
  // Forty rows do not fit into a height of 200, so the last one is out of view while the column
  // narrows.
  for (int i = 0; i < 40; ++i) AddRow(kLongText);
  Drawn();
  list_->ColumnAt(0)->SetWidth(150);
  // Selecting the row is the way to scroll to it, as ScrollToSelection goes by the selection.
  list_->Select(39);
  list_->ScrollToSelection();
  QImage image = Drawn();
  EXPECT_TRUE(EndsInEllipsis(image, Cell(39, 0)));
}

TEST_F(FormatItemTest, ABitmapIsDrawnAtItsOffsetAndCentredInTheRow) {
  // BRect counts both edges, so 0 to 3 is four pixels each way.
  BBitmap red(BRect(0, 0, 3, 3), B_RGB32);
  auto* pixels = static_cast<uint32*>(red.Bits());
  // BitsLength counts bytes and a B_RGB32 pixel takes four of them. The value is opaque red.
  for (int32 i = 0; i < red.BitsLength() / 4; ++i) pixels[i] = 0xFFFF0000;
  auto* row = new CLVEasyFormatItem(0, false, true, 0);
  // The copy is needed: the local bitmap is gone when the test body ends, while the list lives on
  // until TearDown.
  row->SetColumnContent(1, &red, 5, true);
  list_->AddItem(row);
  QImage image = Drawn();
  QRect cell = Cell(0, 1);
  std::vector<InkRun> runs = InkRuns(image, cell);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].left, cell.left() + 5);
  EXPECT_EQ(runs[0].right - runs[0].left + 1, 4);
  int above = runs[0].top - cell.top(), below = cell.bottom() - runs[0].bottom;
  // An odd remainder cannot be split evenly: a row 21 high leaves 17 around the four pixels, 8 on
  // one side and 9 on the other.
  EXPECT_LE(std::abs(above - below), 1);
  EXPECT_EQ(Ink(image, cell), QColor(255, 0, 0));
}

}  // namespace
