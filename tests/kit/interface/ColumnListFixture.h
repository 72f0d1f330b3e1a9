// SPDX-License-Identifier: GPL-3.0-or-later
// A window with a hierarchical ColumnListView of three columns (disclosure,
// "Name" which tells its items of width changes, "Count"), and a row type
// that records how the kit calls it and fills its "Name" cell.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kit/interface/CLVContainerView.h"
#include "kit/interface/ColumnListView.h"
#include "tests/kit/interface/RecordingWindow.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"

// Builds a shown window around a column list and offers rows that keep what the list tells them,
// so that tests can compare those records with pixels and with the list's own answers. SetUp
// creates the window, the columns and the two messages; AddServers then fills the list when a test
// wants the outline. Tests read the records straight from the rows' public maps, and the name
// helpers turn the row order into plain strings.
inline constexpr uint32 kRowSelected = FourCC("rsel");
inline constexpr uint32 kRowInvoked = FourCC("rinv");

class TestRow : public CLVListItem {
 public:
  explicit TestRow(std::string name, uint32 level = 0, bool superitem = false, bool expanded = true,
                   int* deleted = nullptr)
      : CLVListItem(level, superitem, expanded, 18), name(std::move(name)), deleted_(deleted) {}
  ~TestRow() override {
    // The counter is optional and belongs to the test, so it has to outlive the row.
    if (deleted_) ++*deleted_;
  }

  void DrawItemColumn(BView* owner, BRect rect, int32 column, bool) override {
    // Keeps the latest rectangle for each column, including -1 for the area right of the last one.
    drawn[column] = rect;
    // Only the "Name" cell is painted, in one flat colour, so a single pixel tells whose cell it
    // is.
    if (column != 1) return;
    owner->SetHighColor(fill);
    owner->FillRect(rect);
  }
  // Width changes are appended, so a repeated call shows as a second entry; frames keep only the
  // latest.
  void ColumnWidthChanged(int32 column, float width, ColumnListView*) override { widths.emplace_back(column, width); }
  void FrameChanged(int32 column, BRect frame, ColumnListView*) override { frames[column] = frame; }

  std::string name;
  rgb_color fill{255, 0, 0, 255};
  std::map<int32, BRect> drawn;
  std::map<int32, BRect> frames;
  std::vector<std::pair<int32, float>> widths;

 private:
  int* deleted_;
};

class ColumnListFixture : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    window_ = new RecordingWindow("Columns");
    // Filled in by the list's constructor; this container, not the list, becomes the window's
    // content.
    CLVContainerView* container = nullptr;
    list_ = new ColumnListView(BRect(0, 0, 30, 30), &container, nullptr, 0, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE,
                               B_SINGLE_SELECTION_LIST, true, true, true, true, B_FANCY_BORDER, be_plain_font);
    // The widths 20, 200 and 50 put the right edge of the last column at 270.
    list_->AddColumn(new CLVColumn(nullptr, 20, CLV_EXPANDER | CLV_NOT_MOVABLE | CLV_LOCK_AT_BEGINNING, 20));
    list_->AddColumn(new CLVColumn("Name", 200, CLV_HEADER_TRUNCATE | CLV_TELL_ITEMS_WIDTH, 20));
    list_->AddColumn(new CLVColumn("Count", 50, 0, 20));
    list_->SetSelectionMessage(new BMessage(kRowSelected));
    list_->SetInvocationMessage(new BMessage(kRowInvoked));
    window_->SetContent(container);
    window_->ResizeTo(499, 299);
    window_->Show();
    // Lets the show and layout events run before a test asks for rectangles or pixels.
    PumpEvents();
  }

  // Servers A (a1, a2) and B (b1), added as the groups pane adds them.
  void AddServers() {
    a_ = new TestRow("A", 0, true, true);
    b_ = new TestRow("B", 0, true, true);
    a1_ = new TestRow("a1");
    a2_ = new TestRow("a2");
    b1_ = new TestRow("b1");
    list_->AddItem(a_);
    list_->AddUnder(a1_, a_);
    list_->AddItem(b_);
    list_->AddUnder(b1_, b_);
    // Added after B and b1, so the list has to place it inside A's block instead of at the end.
    list_->AddUnder(a2_, a_);
  }

  std::vector<std::string> FullNames() const {
    std::vector<std::string> names;
    // Goes over the full list, which still holds the rows under a collapsed parent; VisibleNames
    // leaves those out. The casts in both need every row to be a TestRow.
    for (int32 i = 0; i < list_->FullListCountItems(); ++i)
      names.push_back(static_cast<TestRow*>(list_->FullListItemAt(i))->name);
    return names;
  }
  std::vector<std::string> VisibleNames() const {
    std::vector<std::string> names;
    for (int32 i = 0; i < list_->CountItems(); ++i) names.push_back(static_cast<TestRow*>(list_->ItemAt(i))->name);
    return names;
  }
  QPoint RowPoint(int32 row, int x) const {
    // The row number counts visible rows. The height is the middle of the row's "Name" cell, while
    // x is passed through, so a test can aim at any column.
    return QPoint(x, list_->visualRect(list_->model()->index(row, 1)).center().y());
  }

  RecordingWindow* window_ = nullptr;
  ColumnListView* list_ = nullptr;
  TestRow *a_ = nullptr, *b_ = nullptr, *a1_ = nullptr, *a2_ = nullptr, *b1_ = nullptr;
};
