// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/ColumnListView.h"

#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "kit/interface/CLVContainerView.h"
#include "kit/interface/ColorMix.h"
#include "kit/interface/CLVRowModel.h"
#include "kit/interface/MWindowWidget.h"
#include "kit/interface/QtConvert.h"

namespace {
// The disclosure controls: the text's colour, softened toward the base.
constexpr uint8 kDisclosureSoftening = 80;

Qt::ScrollBarPolicy PolicyFor(bool wanted) { return wanted ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff; }

// Rounds to the nearest pixel and never goes below zero: 79.6 gives 80, -3 gives 0.
int Pixels(float width) { return std::max(0, int(std::lround(width))); }
}  // namespace

ColumnListView::ColumnListView(BRect, CLVContainerView** containerView, const char*, uint32, uint32,
                               list_view_type, bool hierarchical, bool horizontal, bool vertical, bool,
                               border_style border, const BFont* labelFont)
    : model_(new CLVRowModel), container_(nullptr), hierarchical_(hierarchical) {
  // The view is the model's parent, so Qt deletes the model with it.
  model_->setParent(this);
  setModel(model_);
  // To Qt the rows are a flat table. Indentation and disclosure controls are drawn and hit-tested
  // here, so Qt's own are switched off.
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setIndentation(0);
  setExpandsOnDoubleClick(false);
  setAllColumnsShowFocus(true);
  // Each row reports its own height, so Qt must not take the first one's for all.
  setUniformRowHeights(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(PolicyFor(horizontal));
  setVerticalScrollBarPolicy(PolicyFor(vertical));
  setFrameShape(border == B_NO_BORDER ? QFrame::NoFrame : QFrame::StyledPanel);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(true);
  // Qt's own minimum is lifted; ColumnResized() applies each column's minimum instead.
  header()->setMinimumSectionSize(0);
  header()->setTextElideMode(Qt::ElideRight);
  if (labelFont) header()->setFont(labelFont->QtFont());
  BView::SetFont(be_plain_font);
  // Needs setModel() done before it, as that creates the selection model connected to here.
  ConnectSignals();
  container_ = new CLVContainerView(this);
  if (containerView) *containerView = container_;
}

ColumnListView::~ColumnListView() {
  // The rows go before the view they draw into.
  ++quiet_;
  selected_ = nullptr;
  model_->DeleteAll();
}

void ColumnListView::ConnectSignals() {
  // Rows coming and going are no choice of the user: no selection message.
  // Qt moves the selection to a neighbour of removed rows; the kit's own
  // record of the selected row decides instead.
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { RestoreSelection(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { RestoreSelection(); });
  // Changes made by the code itself (quiet_) or caused by rows coming and going (IsChanging()) are
  // passed over; what is left comes from the user.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (quiet_ == 0 && !model_->IsChanging()) SyncSelection(true);
  });
  connect(this, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { SendWithIndex(Message(), index.row()); });
  connect(header(), &QHeaderView::sectionResized, this,
          [this](int column, int, int newSize) { ColumnResized(column, newSize); });
  connect(header(), &QHeaderView::sectionMoved, this,
          [this](int column, int from, int to) { ColumnMoved(column, from, to); });
  connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (!sortMessage_) return;
    // The column goes into a copy, so the stored message stays without one for the next click.
    BMessage sent(*sortMessage_);
    sent.AddInt32("column", column);
    Invoke(&sent);
  });
}

// Takes ownership of the message and drops the one before. Null makes the header stop reacting to
// clicks.
void ColumnListView::SetSortMessage(BMessage* message) {
  sortMessage_.reset(message);
  header()->setSectionsClickable(message != nullptr);
}

// A negative column hides the arrow. Only the indicator is set here; putting the rows in order is
// up to the receiver of the sort message.
void ColumnListView::SetSortIndicator(int32 column, bool descending) {
  header()->setSortIndicatorShown(column >= 0);
  header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// ---- columns ----

bool ColumnListView::AddColumn(CLVColumn* column) {
  // Columns come before rows: once the list has a row, hidden or not, no column is accepted. A
  // refused column stays the caller's.
  if (!column || column->Owner() || FullListCountItems() > 0) return false;
  int32 index = CountColumns();
  // Stored before the model announces it, so that a header section always finds its column: the
  // position in columns_ is the section's logical index.
  columns_.emplace_back(column);
  column->Attach(this, index);
  // Keeps the header's signals from running ColumnResized() and ColumnMoved() while the column is
  // only half set up. For that reason the label is fitted explicitly below.
  adjustingColumns_ = true;
  model_->AddColumn(column->IsExpander() ? QString() : ToQString(column->GetLabel()));
  header()->resizeSection(index, Pixels(column->Width()));
  header()->setSectionResizeMode(
      index, (column->Flags() & CLV_NOT_RESIZABLE) ? QHeaderView::Fixed : QHeaderView::Interactive);
  FitHeaderLabel(index);
  EnforceColumnOrder();
  adjustingColumns_ = false;
  return true;
}

CLVColumn* ColumnListView::ColumnAt(int32 index) const {
  return index >= 0 && index < CountColumns() ? columns_[size_t(index)].get() : nullptr;
}

// The header's signal leads on to ColumnResized(), which applies the minimum width and tells the
// rows.
void ColumnListView::ResizeColumn(int32 column, float width) { header()->resizeSection(column, Pixels(width)); }

// In logical order, whatever order the user has dragged the columns into, so the result fits
// SetColumnWidths().
std::vector<int32> ColumnListView::ColumnWidths() const {
  std::vector<int32> widths;
  for (int32 column = 0; column < CountColumns(); ++column) widths.push_back(header()->sectionSize(column));
  return widths;
}

// Widths of zero or less leave their column alone, as does a list that is too short; surplus
// widths are ignored. The expander keeps its fixed width.
void ColumnListView::SetColumnWidths(const std::vector<int32>& widths) {
  for (int32 column = 0; column < CountColumns() && size_t(column) < widths.size(); ++column)
    if (!ColumnAt(column)->IsExpander() && widths[size_t(column)] > 0) ResizeColumn(column, float(widths[size_t(column)]));
}

// Shares the free room among the resizable, shown columns in proportion to their widths. It only
// widens: with no room to spare nothing changes. Three columns of 100 with 100 to spare get 33, 33
// and 34.
void ColumnListView::FillWidth() {
  const int spare = viewport()->width() - header()->length();
  std::vector<int32> widened;
  int total = 0;
  for (int32 column = 0; column < CountColumns(); ++column) {
    const CLVColumn* clvColumn = ColumnAt(column);
    if (clvColumn->IsExpander() || (clvColumn->Flags() & CLV_NOT_RESIZABLE) || header()->isSectionHidden(column))
      continue;
    widened.push_back(column);
    total += header()->sectionSize(column);
  }
  // A total of zero would also be divided by below.
  if (spare <= 0 || total <= 0) return;
  int given = 0;
  for (size_t i = 0; i < widened.size(); ++i) {
    const int size = header()->sectionSize(widened[i]);
    // The last one takes what rounding left over.
    const int extra = i + 1 == widened.size() ? spare - given : int(int64_t(spare) * size / total);
    given += extra;
    ResizeColumn(widened[i], float(size + extra));
  }
}

void ColumnListView::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  if (!fillWhenShown_) return;
  // Cleared so that the filling happens once; later showings leave the user's widths alone.
  fillWhenShown_ = false;
  FillWidth();
}

// Runs after each change of width by the user or by ResizeColumn(). It corrects the width if need
// be, stores it, and then tells the header label and the rows, so they hear only the corrected
// value.
void ColumnListView::ColumnResized(int column, int newSize) {
  CLVColumn* clvColumn = ColumnAt(column);
  if (adjustingColumns_ || !clvColumn) return;
  // The expander always snaps back to its own width. For others a minimum of 40.2 is rounded up to
  // 41.
  int wanted = clvColumn->IsExpander() ? Pixels(CLVColumn::kExpanderWidth)
                                       : std::max(newSize, Pixels(std::ceil(clvColumn->MinWidth())));
  if (wanted != newSize) {
    // The correction makes the header signal again; the flag stops that from coming back in here.
    adjustingColumns_ = true;
    header()->resizeSection(column, wanted);
    adjustingColumns_ = false;
  }
  clvColumn->StoreWidth(float(wanted));
  FitHeaderLabel(column);
  if (clvColumn->Flags() & CLV_TELL_ITEMS_WIDTH)
    for (int32 i = 0; i < FullListCountItems(); ++i)
      FullListItemAt(i)->ColumnWidthChanged(column, float(wanted), this);
  // Columns to the left of this one have not moved, so only those from here on are told.
  TellFramesChanged(header()->visualIndex(column));
  viewport()->update();
}

// A truncating column's label ends in an ellipsis when it doesn't fit.
void ColumnListView::FitHeaderLabel(int column) {
  CLVColumn* clvColumn = ColumnAt(column);
  if (!clvColumn || !(clvColumn->Flags() & CLV_HEADER_TRUNCATE)) return;
  const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
  // The label is drawn with a margin on either side; a section narrower than both leaves no room,
  // not a negative one.
  const int room = std::max(0, header()->sectionSize(column) - margins);
  // Always shortened from the whole label, so widening the column brings the text back.
  model_->SetShownLabel(column, header()->fontMetrics().elidedText(model_->Label(column), Qt::ElideRight, room));
}

void ColumnListView::ColumnMoved(int column, int fromVisual, int toVisual) {
  if (adjustingColumns_) return;
  // Both branches move sections, which signals again; the flag keeps that from recursing.
  adjustingColumns_ = true;
  // A column that may not move is put back by the reverse move. Any other move stands, as far as
  // the locks allow.
  if (ColumnAt(column)->Flags() & (CLV_NOT_MOVABLE | CLV_LOCK_AT_BEGINNING))
    header()->moveSection(toVisual, fromVisual);
  else
    EnforceColumnOrder();
  adjustingColumns_ = false;
  TellFramesChanged(0);
  viewport()->update();
}

void ColumnListView::EnforceColumnOrder() {
  // Sections are gathered from left to right, so columns without a lock keep the order the user
  // gave them.
  std::vector<int> locked, rest;
  for (int v = 0; v < header()->count(); ++v) {
    int column = header()->logicalIndex(v);
    (ColumnAt(column)->Flags() & CLV_LOCK_AT_BEGINNING ? locked : rest).push_back(column);
  }
  // Locked columns stand in front in the order they were added.
  std::sort(locked.begin(), locked.end());
  // A column locked to its right neighbour goes back in front of it.
  for (int column = 0; column < CountColumns(); ++column) {
    if (!(ColumnAt(column)->Flags() & CLV_LOCK_WITH_RIGHT) || column + 1 >= CountColumns()) continue;
    auto self = std::find(rest.begin(), rest.end(), column);
    if (self == rest.end()) continue;
    // With column 1 locked to column 2 and the order 1, 0, 2, taking 1 out leaves 0, 2, and
    // putting it before 2 gives 0, 1, 2.
    rest.erase(self);
    rest.insert(std::find(rest.begin(), rest.end(), column + 1), column);
  }
  locked.insert(locked.end(), rest.begin(), rest.end());
  // Filled from the left: each move takes a section from further right, so the places already
  // filled stay as they are.
  for (int v = 0; v < int(locked.size()); ++v)
    if (header()->logicalIndex(v) != locked[size_t(v)]) header()->moveSection(header()->visualIndex(locked[size_t(v)]), v);
}

void ColumnListView::TellFramesChanged(int fromVisual) {
  // Only rows on screen: the others get their frames when next drawn.
  QModelIndex first = indexAt(QPoint(0, 0));
  if (!first.isValid()) return;
  int last = indexAt(QPoint(0, viewport()->height() - 1)).row();
  // The rows end above the bottom of the view, so the last row is the last one on screen.
  if (last < 0) last = CountItems() - 1;
  for (int row = first.row(); row <= last; ++row) {
    CLVListItem* item = ItemAt(row);
    BRect frame = ItemFrame(row);
    for (int v = std::max(0, fromVisual); v < header()->count(); ++v) {
      int column = header()->logicalIndex(v);
      item->FrameChanged(column, CellFrame(item, column, frame), this);
    }
  }
}

// ---- rows ----

void ColumnListView::PrepareRow(CLVListItem* item) {
  if (!item) return;
  // The row measures itself with the list's font. This comes before the row enters the model,
  // because the view asks for its height as soon as it is announced.
  BFont font;
  GetFont(&font);
  item->Update(this, &font);
}

bool ColumnListView::AddItem(CLVListItem* item) { return AddList({item}); }

bool ColumnListView::AddItem(CLVListItem* item, int32 fullListIndex) { return AddList({item}, fullListIndex); }

bool ColumnListView::AddUnder(CLVListItem* item, CLVListItem* superitem) {
  if (!item || item->Owner()) return false;
  PrepareRow(item);
  bool added = model_->AddUnder(item, superitem);
  if (added) model_->RowChanged(superitem);  // its disclosure control may be new
  return added;
}

// Rows that already have an owner are not measured: the model refuses them, and they belong to
// another list's font. False means at least one row was refused; the others are in.
bool ColumnListView::AddList(const std::vector<CLVListItem*>& items) {
  for (CLVListItem* item : items)
    if (item && !item->Owner()) PrepareRow(item);
  return model_->Append(items);
}

bool ColumnListView::AddList(const std::vector<CLVListItem*>& items, int32 fullListIndex) {
  // An index equal to the count appends. Others out of range are refused here, with no row taken.
  if (fullListIndex < 0 || fullListIndex > FullListCountItems()) return false;
  for (CLVListItem* item : items)
    if (item && !item->Owner()) PrepareRow(item);
  return model_->InsertAt(fullListIndex, items);
}

bool ColumnListView::RemoveItem(CLVListItem* item) { return model_->RemoveSubtree(item); }

void ColumnListView::MakeEmpty() { model_->DeleteAll(); }

void ColumnListView::ReplaceList(const std::vector<CLVListItem*>& items) {
  for (CLVListItem* item : items)
    if (item && !item->Owner()) PrepareRow(item);
  // A selected row that goes is no selection any more, before it is deleted.
  if (selected_ && std::find(items.begin(), items.end(), selected_) == items.end()) {
    selected_->SetSelectedState(false);
    selected_ = nullptr;
  }
  // A selected row that stays is selected again by RestoreSelection() once the reset is done, if
  // it is still shown.
  model_->Replace(items);
}

int32 ColumnListView::CountItems() const { return model_->VisibleCount(); }

int32 ColumnListView::FullListCountItems() const { return model_->FullCount(); }

CLVListItem* ColumnListView::ItemAt(int32 index) const { return model_->VisibleAt(index); }

CLVListItem* ColumnListView::FullListItemAt(int32 fullListIndex) const { return model_->FullAt(fullListIndex); }

int32 ColumnListView::IndexOf(const CLVListItem* item) const { return model_->VisibleIndexOf(item); }

int32 ColumnListView::FullListIndexOf(const CLVListItem* item) const { return model_->FullIndexOf(item); }

CLVListItem* ColumnListView::Superitem(const CLVListItem* item) const { return model_->SuperitemOf(item); }

void ColumnListView::Expand(CLVListItem* item) {
  model_->Expand(item);
  // Redraws the disclosure control, which turns even when the row has nothing below it to show.
  model_->RowChanged(item);
}

void ColumnListView::Collapse(CLVListItem* item) {
  // The model's removal signal runs RestoreSelection(), which drops a hidden selection without a
  // message. Comparing with the row from before is how that is noticed and reported here, with
  // index -1.
  CLVListItem* before = selected_;
  model_->Collapse(item);
  model_->RowChanged(item);
  // Hiding the selected row is a change of selection the user made.
  if (selected_ != before) SendWithIndex(selectionMessage_.get(), CurrentSelection());
}

bool ColumnListView::IsExpanded(int32 fullListIndex) const {
  CLVListItem* item = FullListItemAt(fullListIndex);
  return item && item->IsExpanded();
}

void ColumnListView::ToggleExpanded(CLVListItem* item) {
  if (item->IsExpanded())
    Collapse(item);
  else
    Expand(item);
}

// ---- selection and messages ----

int32 ColumnListView::CurrentSelection(int32 index) const {
  // One row at most is selected, so only the selection number 0 can have an answer.
  return index == 0 && selected_ ? IndexOf(selected_) : -1;
}

void ColumnListView::Select(int32 index, bool) {
  // An index outside the visible rows leaves the selection as it is.
  if (!ItemAt(index)) return;
  // Qt's own signal is silenced and SyncSelection() called once afterwards, so at most one message
  // goes out, and none if the row was selected already.
  ++quiet_;
  selectionModel()->setCurrentIndex(model_->index(index, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  --quiet_;
  SyncSelection(true);
}

void ColumnListView::DeselectAll() {
  ++quiet_;
  selectionModel()->clearSelection();
  --quiet_;
  SyncSelection(true);
}

void ColumnListView::ScrollToSelection() {
  if (CurrentSelection() >= 0) scrollTo(model_->index(CurrentSelection(), 0));
}

void ColumnListView::InvalidateItem(int32 index) { model_->RowChanged(ItemAt(index)); }

// Brings selected_, the kit's own record, in line with Qt's selection. The old row loses its mark
// and the new one gets it before the message is sent, so the receiver finds the final state.
void ColumnListView::SyncSelection(bool notify) {
  QModelIndexList rows = selectionModel()->selectedRows();
  CLVListItem* now = rows.isEmpty() ? nullptr : ItemAt(rows.first().row());
  if (now == selected_) return;
  // The old row may be gone from the list, or already deleted.
  if (selected_ && FullListIndexOf(selected_) >= 0) {
    selected_->SetSelectedState(false);
    model_->RowChanged(selected_);
  }
  selected_ = now;
  if (selected_) selected_->SetSelectedState(true);
  if (notify) SendWithIndex(selectionMessage_.get(), CurrentSelection());
}

// The reverse of SyncSelection(): here selected_ decides and Qt's selection follows. It runs after
// rows were removed or the model was reset, and sends no message itself.
void ColumnListView::RestoreSelection() {
  // The selected row may be gone from the list (or deleted), or hidden.
  bool inList = selected_ && FullListIndexOf(selected_) >= 0;
  int32 row = inList ? IndexOf(selected_) : -1;
  // Still in the list but hidden: the row is alive and must lose its mark. One that has left the
  // list is not touched.
  if (row < 0 && inList) selected_->SetSelectedState(false);
  if (row < 0) selected_ = nullptr;
  QModelIndexList rows = selectionModel()->selectedRows();
  // Nothing to do when Qt already has exactly the wanted row, or none when none is wanted.
  if (rows.size() == (row < 0 ? 0 : 1) && (row < 0 || rows.first().row() == row)) return;
  ++quiet_;
  if (row < 0)
    selectionModel()->clearSelection();
  else
    selectionModel()->select(model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  --quiet_;
}

void ColumnListView::SendWithIndex(const BMessage* message, int32 index) {
  // Without a message set, the event passes silently.
  if (!message) return;
  BMessage sent(*message);
  // A message that brings its own "index" keeps it. The field is added to a copy, so the stored
  // message never carries an old index.
  if (!sent.HasField("index")) sent.AddInt32("index", index);
  Invoke(&sent);
}

BMessenger ColumnListView::DefaultTarget() const { return WindowMessengerOf(this); }

// ---- geometry ----

int32 ColumnListView::ExpanderColumn() const {
  // -1 in a flat list, which switches off indentation and disclosure controls in the methods that
  // ask here.
  if (!hierarchical_) return -1;
  for (int32 i = 0; i < CountColumns(); ++i)
    if (ColumnAt(i)->IsExpander()) return i;
  return -1;
}

int32 ColumnListView::ColumnRightOfExpander() const {
  int32 expander = ExpanderColumn();
  if (expander < 0) return -1;
  // Neighbour as seen on screen, not in logical order, so the answer changes when columns are
  // moved.
  int next = header()->visualIndex(expander) + 1;
  return next < header()->count() ? header()->logicalIndex(next) : -1;
}

// Turns a place in the viewport into the list's coordinates, which scroll with the content. Edges
// are included: top 20 and height 18, scrolled by 100, give 120 to 137. The row reaches to the end
// of the columns or of the view, whichever is further right.
BRect ColumnListView::RowFrameAt(int top, int height) const {
  float right = float(std::max(header()->length(), horizontalOffset() + viewport()->width()) - 1);
  float contentTop = float(top + verticalOffset());
  return BRect(0, contentTop, right, contentTop + float(height) - 1);
}

BRect ColumnListView::ItemFrame(int32 index) const {
  if (!ItemAt(index)) return BRect();
  QRect rect = visualRect(model_->index(index, 0));
  return RowFrameAt(rect.top(), rect.height());
}

// A section at 20 of width 100 gives 20 to 119. In a hierarchical list the expander's cell grows
// to the right with the row's level, and the cell beside it starts that much later, so the two
// still meet.
BRect ColumnListView::CellFrame(const CLVListItem* item, int32 column, BRect row) const {
  float left = float(header()->sectionPosition(column));
  float right = left + float(header()->sectionSize(column)) - 1;
  float shift = ExpanderColumn() >= 0 ? kIndent * float(item->OutlineLevel()) : 0;
  if (column == ExpanderColumn()) right += shift;
  // Limited to one past the right edge: a row nested deeper than the column is wide gets an empty
  // cell, not one that ends far before it starts.
  if (column == ColumnRightOfExpander()) left = std::min(left + shift, right + 1);
  return BRect(left, row.top, right, row.bottom);
}

BRect ColumnListView::ItemColumnFrame(const CLVListItem* item, int32 column) const {
  int32 index = IndexOf(item);
  // Hidden rows and unknown columns have no frame.
  if (index < 0 || !ColumnAt(column)) return BRect();
  return CellFrame(item, column, ItemFrame(index));
}

rgb_color ColumnListView::UiColor(color_which which) const { return PaletteColor(palette(), which); }

BRect ColumnListView::Bounds() const {
  // The visible part in the list's coordinates, so it moves as the list is scrolled.
  float left = float(horizontalOffset()), top = float(verticalOffset());
  return BRect(left, top, left + float(viewport()->width()) - 1, top + float(viewport()->height()) - 1);
}

void ColumnListView::Invalidate(BRect rect) {
  // From the list's coordinates back to the viewport's, the reverse of RowFrameAt().
  if (rect.IsValid()) viewport()->update(ToQRect(rect).translated(-horizontalOffset(), -verticalOffset()));
}

void ColumnListView::Invalidate() { viewport()->update(); }

void ColumnListView::SetFont(const BFont* font) {
  if (!font) return;
  BView::SetFont(font);
  // Hidden rows are measured as well, so their heights are right when they are expanded later.
  // Only then is the view asked to lay out the rows again.
  for (int32 i = 0; i < FullListCountItems(); ++i) PrepareRow(FullListItemAt(i));
  model_->AllRowsChanged();
  viewport()->update();
}

// `point` is in viewport coordinates. The control owns a strip kIndent wide, shifted by the row's
// level, over the full height of the row. `hit` is written only when the answer is true.
bool ColumnListView::HitsDisclosure(const QPoint& point, CLVListItem** hit) const {
  int32 expander = ExpanderColumn();
  CLVListItem* item = ItemAt(indexAt(point).row());
  if (expander < 0 || !item || !item->IsSuperItem()) return false;
  float x = float(point.x() + horizontalOffset());
  float left = float(header()->sectionPosition(expander)) + kIndent * float(item->OutlineLevel());
  if (x < left || x >= left + kIndent) return false;
  *hit = item;
  return true;
}

// ---- painting ----

void ColumnListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  // Qt's drawing hook is const, while the drawing state of the view changes with each cell.
  auto* self = const_cast<ColumnListView*>(this);
  CLVListItem* item = ItemAt(index.row());
  if (!item) return;
  BRect row = RowFrameAt(option.rect.top(), option.rect.height());
  painter->save();
  // Cells draw in the list's coordinates; this shift brings them to the right place in the
  // viewport.
  painter->translate(-horizontalOffset(), -verticalOffset());
  // A row never paints over its neighbours.
  painter->setClipRect(ToQRectF(row), Qt::IntersectClip);
  self->BeginDrawing(painter);
  self->DrawRowCells(item, row);
  self->EndDrawing();
  painter->restore();
}

void ColumnListView::DrawRowCells(CLVListItem* item, BRect row) {
  BFont font;
  GetFont(&font);
  for (int v = 0; v < header()->count(); ++v) {
    int column = header()->logicalIndex(v);
    if (header()->isSectionHidden(column)) continue;
    // Colours, mode and font are set anew for each cell, as the cell before may have changed them.
    SetHighColor(UiColor(B_LIST_ITEM_TEXT_COLOR));
    SetLowColor(UiColor(B_LIST_BACKGROUND_COLOR));
    SetDrawingMode(B_OP_COPY);
    BView::SetFont(&font);
    item->DrawItemColumn(this, CellFrame(item, column, row), column, true);
    // Lifts any clipping the cell has set, which would otherwise cut off the disclosure control
    // and the next cell.
    ConstrainClippingRegion(nullptr);
    // Drawn after the cell, whose background would cover it.
    if (column == ExpanderColumn() && item->IsSuperItem()) DrawDisclosure(item, row);
  }
  // What is left of the row beyond the columns: with columns 300 wide in a view of 500 it is 300
  // to 499. With wider columns the left edge passes the right one and nothing is drawn.
  BRect rest(float(header()->length()), row.top, std::max(row.right, Bounds().right), row.bottom);
  if (rest.IsValid()) {
    SetLowColor(UiColor(B_LIST_BACKGROUND_COLOR));
    item->DrawItemColumn(this, rest, -1, true);
    ConstrainClippingRegion(nullptr);
  }
}

void ColumnListView::DrawDisclosure(CLVListItem* item, BRect row) {
  float left = float(header()->sectionPosition(ExpanderColumn())) + kIndent * float(item->OutlineLevel());
  // Whole pixels for the centre keep the triangle's corners on the pixel grid. The left edge is
  // the same as in HitsDisclosure(), so the control is hit where it is drawn.
  float cx = std::floor(left + kIndent / 2);
  float cy = std::floor((row.top + row.bottom) / 2);
  SetHighColor(mix_color(UiColor(B_LIST_ITEM_TEXT_COLOR), UiColor(B_LIST_BACKGROUND_COLOR), kDisclosureSoftening));
  if (item->IsExpanded())
    FillTriangle(BPoint(cx - 4, cy - 2), BPoint(cx + 4, cy - 2), BPoint(cx, cy + 3));
  else
    FillTriangle(BPoint(cx - 2, cy - 4), BPoint(cx - 2, cy + 4), BPoint(cx + 3, cy));
}

// ---- input ----

void ColumnListView::mousePressEvent(QMouseEvent* event) {
  CLVListItem* item = nullptr;
  if (event->button() == Qt::LeftButton && HitsDisclosure(event->position().toPoint(), &item)) {
    // The control opens or closes the row; it does not select it.
    ToggleExpanded(item);
    event->accept();
    return;
  }
  QTreeView::mousePressEvent(event);
}

// Qt reports the second press of a quick pair as a double click. Handled here, it turns the
// control again and sends no message for the row.
void ColumnListView::mouseDoubleClickEvent(QMouseEvent* event) {
  CLVListItem* item = nullptr;
  if (event->button() == Qt::LeftButton && HitsDisclosure(event->position().toPoint(), &item)) {
    ToggleExpanded(item);
    event->accept();
    return;
  }
  QTreeView::mouseDoubleClickEvent(event);
}

void ColumnListView::keyPressEvent(QKeyEvent* event) {
  CLVListItem* item = ItemAt(CurrentSelection());
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With nothing selected the key goes on to Qt.
      if (!item) break;
      SendWithIndex(Message(), CurrentSelection());
      event->accept();
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (!item || !item->IsSuperItem()) break;
      // Right opens only a collapsed row and Left closes only an expanded one. When there is
      // nothing to do the key is still used up, so Qt does not act on it.
      if ((event->key() == Qt::Key_Right) != item->IsExpanded()) ToggleExpanded(item);
      event->accept();
      return;
    default:
      break;
  }
  QTreeView::keyPressEvent(event);
}
