// SPDX-License-Identifier: GPL-3.0-or-later
// A list with columns and hierarchical rows, over Qt's tree view. Rows are
// the program's CLVListItem objects, kept in the order added, and each row
// draws its own cells through this view (a BView) while Qt paints. The
// list owns its rows: MakeEmpty and the list's end delete them.
//
// Indexes: ItemAt, IndexOf, CountItems, CurrentSelection and Select count
// the visible rows; the FullList calls count every row, also those under
// collapsed super items. The selection message goes out whenever the
// selected row changes (by the user, Select, DeselectAll, or collapsing
// its super item; not when rows are removed), the invocation message on a
// double-click or Enter; both carry the visible row in "index". The target
// is the list's window unless SetTarget names another.
//
// Coordinates given to items are the list's own: x from the left of the
// first column, y from the top of the first row, scrolling aside.
#pragma once

#include <QTreeView>
#include <memory>
#include <vector>

#include "kit/interface/CLVColumn.h"
#include "kit/interface/CLVListItem.h"
#include "kit/interface/Font.h"
#include "kit/interface/InterfaceDefs.h"
#include "kit/interface/Invoker.h"
#include "kit/interface/View.h"

class CLVContainerView;
class CLVRowModel;

class ColumnListView : public QTreeView, public BView, public BInvoker {
 public:
  // The frame, name, resizing mode and flags are accepted for the callers'
  // sake (layouts size the list). `containerView` receives the container
  // to put into the layout.
  ColumnListView(BRect frame, CLVContainerView** containerView, const char* name = nullptr,
                 uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                 uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE,
                 list_view_type type = B_SINGLE_SELECTION_LIST, bool hierarchical = false,
                 bool horizontal = true, bool vertical = true, bool scrollViewCorner = true,
                 border_style border = B_NO_BORDER, const BFont* labelFont = be_plain_font);
  ~ColumnListView() override;

  // Columns: the list takes ownership. Not after rows were added.
  bool AddColumn(CLVColumn* column);
  int32 CountColumns() const { return int32(columns_.size()); }
  CLVColumn* ColumnAt(int32 index) const;

  // Rows. AddItem appends at the row's own outline level; AddUnder puts it
  // after everything below `superitem`, one level deeper (no super item:
  // nothing is added and the caller keeps the row). A row already in a
  // list is refused.
  bool AddItem(CLVListItem* item);
  bool AddItem(CLVListItem* item, int32 fullListIndex);
  bool AddUnder(CLVListItem* item, CLVListItem* superitem);
  // The whole batch as one change: one relayout, one repaint.
  bool AddList(const std::vector<CLVListItem*>& items);
  bool AddList(const std::vector<CLVListItem*>& items, int32 fullListIndex);
  // Takes the row and the rows below it out; the caller owns them again.
  bool RemoveItem(CLVListItem* item);
  // Deletes every row.
  void MakeEmpty();
  // The full list becomes `items`: its rows among them stay, with their
  // selection and expansion, the others are deleted; new rows are taken.
  // What a list that changed in many places costs: one relayout, and
  // nothing for the rows that stay.
  void ReplaceList(const std::vector<CLVListItem*>& items);

  int32 CountItems() const;
  int32 FullListCountItems() const;
  CLVListItem* ItemAt(int32 index) const;
  CLVListItem* FullListItemAt(int32 fullListIndex) const;
  int32 IndexOf(const CLVListItem* item) const;
  int32 FullListIndexOf(const CLVListItem* item) const;
  CLVListItem* Superitem(const CLVListItem* item) const;

  void Expand(CLVListItem* item);
  void Collapse(CLVListItem* item);
  bool IsExpanded(int32 fullListIndex) const;

  int32 CurrentSelection(int32 index = 0) const;
  void Select(int32 index, bool extend = false);
  void DeselectAll();
  void ScrollToSelection();
  void InvalidateItem(int32 index);

  void SetSelectionMessage(BMessage* message) { selectionMessage_.reset(message); }
  BMessage* SelectionMessage() const { return selectionMessage_.get(); }
  void SetInvocationMessage(BMessage* message) { SetMessage(message); }
  BMessage* InvocationMessage() const { return Message(); }
  // A click on a column's label sends this message with the column in
  // "column"; without one the labels do not react.
  void SetSortMessage(BMessage* message);
  // Marks the label of the column the rows are ordered by, and which way
  // (-1: none is marked).
  void SetSortIndicator(int32 column, bool descending);
  // For a list whose rows are all as high as the first: Qt then lays out
  // a long list without asking every row.
  void SetRowsAlike(bool alike) { setUniformRowHeights(alike); }

  // Geometry in the list's coordinates: a visible row's frame, and a cell's
  // frame as its row draws it (the column right of the expander starts
  // further right on deeper rows); invalid for hidden rows.
  BRect ItemFrame(int32 index) const;
  BRect ItemColumnFrame(const CLVListItem* item, int32 column) const;

  BRect Bounds() const override;
  // From the list's own palette.
  rgb_color UiColor(color_which which) const override;
  void Invalidate(BRect rect) override;
  void Invalidate() override;
  void SetFont(const BFont* font) override;

  CLVContainerView* Container() const { return container_; }
  // For CLVColumn::SetWidth.
  void ResizeColumn(int32 column, float width);
  // The columns' widths in pixels, by column. SetColumnWidths takes such a
  // list back: the expander keeps its width, a column without an entry its
  // own, and none gets narrower than its minimum.
  std::vector<int32> ColumnWidths() const;
  void SetColumnWidths(const std::vector<int32>& widths);
  // When next shown, the resizable columns are widened in proportion until
  // together they fill the list's width; they are never narrowed.
  void FillWidthWhenShown(bool fill) { fillWhenShown_ = fill; }
  void FillWidth();

  static constexpr float kIndent = CLVColumn::kExpanderWidth;

 protected:
  BMessenger DefaultTarget() const override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ConnectSignals();
  void PrepareRow(CLVListItem* item);
  void DrawRowCells(CLVListItem* item, BRect row);
  void DrawDisclosure(CLVListItem* item, BRect row);
  BRect CellFrame(const CLVListItem* item, int32 column, BRect row) const;
  BRect RowFrameAt(int top, int height) const;
  int32 ExpanderColumn() const;
  int32 ColumnRightOfExpander() const;
  bool HitsDisclosure(const QPoint& point, CLVListItem** item) const;
  void ToggleExpanded(CLVListItem* item);

  void ColumnResized(int column, int newSize);

  void FitHeaderLabel(int column);
  void ColumnMoved(int column, int fromVisual, int toVisual);
  void EnforceColumnOrder();
  void TellFramesChanged(int fromVisual);

  void SyncSelection(bool notify);
  void RestoreSelection();
  void SendWithIndex(const BMessage* message, int32 index);

  CLVRowModel* model_;
  CLVContainerView* container_;
  std::vector<std::unique_ptr<CLVColumn>> columns_;
  std::unique_ptr<BMessage> selectionMessage_;
  std::unique_ptr<BMessage> sortMessage_;
  CLVListItem* selected_ = nullptr;
  bool hierarchical_;
  int quiet_ = 0;  // > 0 while the kit itself changes rows
  bool adjustingColumns_ = false;
  bool fillWhenShown_ = false;
};
