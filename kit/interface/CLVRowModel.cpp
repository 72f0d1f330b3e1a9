// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/CLVRowModel.h"

#include <QSize>
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {
// Walks rows in display order and says which are shown: a row is hidden
// when some row above it on a lower level is collapsed or hidden.
class ShownScan {
 public:
  // Call once per row, from top to bottom: the answer depends on the rows before it. After a
  // collapsed row of level 1, rows of level 2 and deeper are refused until one of level 1 or less
  // comes; that one is shown, and its own state decides what follows.
  bool Next(const CLVListItem* item) {
    int64 level = item->OutlineLevel();
    if (hideDeeperThan_ >= 0 && level > hideDeeperThan_) return false;
    hideDeeperThan_ = item->IsExpanded() ? -1 : level;
    return true;
  }

 private:
  // -1 while nothing is hidden; signed and wider than a level, so it compares correctly with every
  // uint32 level.
  int64 hideDeeperThan_ = -1;
};
}  // namespace

CLVRowModel::~CLVRowModel() { DeleteAll(); }

int CLVRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(visible_.size());
}

int CLVRowModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(labels_.size());
}

QVariant CLVRowModel::data(const QModelIndex& index, int role) const {
  CLVListItem* item = VisibleAt(index.row());
  if (!item) return QVariant();
  // The rows draw themselves; what is read out comes from them as well.
  if (role == Qt::AccessibleTextRole) return QString::fromStdString(item->AccessibleText(index.column()));
  if (role != Qt::SizeHintRole) return QVariant();
  // The height is rounded up and at least 1: 17.2 gives 18, and a row of height 0 still has a
  // place. The width is nominal, as the header sets the column widths.
  return QSize(1, std::max(1, int(std::ceil(item->Height()))));
}

QVariant CLVRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  if (section < 0 || size_t(section) >= labels_.size()) return QVariant();
  // The header gets the label as last shortened; Label() keeps the whole one, from which each new
  // shortening starts.
  return shown_[size_t(section)];
}

QString CLVRowModel::Label(int section) const {
  return section >= 0 && size_t(section) < labels_.size() ? labels_[size_t(section)] : QString();
}

void CLVRowModel::SetShownLabel(int section, const QString& shown) {
  if (section < 0 || size_t(section) >= shown_.size() || shown_[size_t(section)] == shown) return;
  shown_[size_t(section)] = shown;
  emit headerDataChanged(Qt::Horizontal, section, section);
}

void CLVRowModel::AddColumn(const QString& label) {
  int at = int(labels_.size());
  beginInsertColumns(QModelIndex(), at, at);
  // labels_ and shown_ grow together, so one index serves both.
  labels_.push_back(label);
  shown_.push_back(label);
  endInsertColumns();
}

CLVListItem* CLVRowModel::FullAt(int32 index) const {
  return index >= 0 && size_t(index) < full_.size() ? full_[size_t(index)] : nullptr;
}

CLVListItem* CLVRowModel::VisibleAt(int32 index) const {
  return index >= 0 && size_t(index) < visible_.size() ? visible_[size_t(index)] : nullptr;
}

// Compares addresses only and never looks into the row, so it can be asked about a row that may
// have been deleted.
int32 CLVRowModel::FullIndexOf(const CLVListItem* item) const {
  auto it = std::find(full_.begin(), full_.end(), item);
  return it == full_.end() ? -1 : int32(it - full_.begin());
}

int32 CLVRowModel::VisibleIndexOf(const CLVListItem* item) const {
  // Reads the row itself, so the row must be alive; the flag spares hidden rows the search.
  if (!item || !item->IsShownInList()) return -1;
  auto it = std::find(visible_.begin(), visible_.end(), item);
  return it == visible_.end() ? -1 : int32(it - visible_.begin());
}

// The index must be valid. Levels 0, 2, 1, 2 give the parents -1, 0, 0, 2: levels may skip, and
// the nearest lower one above counts.
int32 CLVRowModel::ParentIndex(int32 fullIndex) const {
  uint32 level = full_[size_t(fullIndex)]->OutlineLevel();
  if (level == 0) return -1;
  for (int32 i = fullIndex - 1; i >= 0; --i)
    if (full_[size_t(i)]->OutlineLevel() < level) return i;
  return -1;
}

CLVListItem* CLVRowModel::SuperitemOf(const CLVListItem* item) const {
  int32 index = FullIndexOf(item);
  int32 parent = index < 0 ? -1 : ParentIndex(index);
  return parent < 0 ? nullptr : full_[size_t(parent)];
}

// The index must be valid. With levels 0, 1, 2, 1, 0 the row at 0 gives 4, the row at 1 gives 3,
// and the last row, with nothing below it, gives 5.
int32 CLVRowModel::SubtreeEnd(int32 fullIndex) const {
  uint32 level = full_[size_t(fullIndex)]->OutlineLevel();
  int32 end = fullIndex + 1;
  while (end < FullCount() && full_[size_t(end)]->OutlineLevel() > level) ++end;
  return end;
}

// Null stands for the top level, which is shown. An expanded super item that is itself hidden
// shows nothing.
bool CLVRowModel::ShownUnder(const CLVListItem* superitem) const {
  return !superitem || (superitem->IsShownInList() && superitem->IsExpanded());
}

// Finds the nearest shown row above and answers the place right after it, or 0 when there is none.
// It relies on the shown flags of the rows above.
int32 CLVRowModel::VisibleInsertPosition(int32 fullIndex) const {
  int32 above = fullIndex - 1;
  while (above >= 0 && !full_[size_t(above)]->IsShownInList()) --above;
  if (above < 0) return 0;
  // A row's visible index is never above its full index: search down from there.
  for (int32 v = std::min(above, VisibleCount() - 1); v >= 0; --v)
    if (visible_[size_t(v)] == full_[size_t(above)]) return v + 1;
  return 0;
}

// Drops nulls, rows that have an owner and repeats, and keeps the order. Callers compare sizes to
// report a refusal; a refused row stays the caller's.
std::vector<CLVListItem*> CLVRowModel::Acceptable(const std::vector<CLVListItem*>& items) const {
  std::vector<CLVListItem*> accepted;
  std::unordered_set<const CLVListItem*> seen;
  for (CLVListItem* item : items)
    if (item && !item->Owner() && seen.insert(item).second) accepted.push_back(item);
  return accepted;
}

void CLVRowModel::Adopt(const std::vector<CLVListItem*>& items) {
  for (CLVListItem* item : items) item->SetOwner(this);
}

bool CLVRowModel::Append(const std::vector<CLVListItem*>& items) {
  // Lives to the end of the method, so IsChanging() holds while the model's signals go out. Being
  // a counter, it may nest, as when InsertAt() hands over to Append().
  Change change(&changing_);
  std::vector<CLVListItem*> accepted = Acceptable(items);
  if (accepted.empty()) return items.empty();
  size_t first = full_.size();
  full_.insert(full_.end(), accepted.begin(), accepted.end());
  Adopt(accepted);
  std::vector<CLVListItem*> shown;
  // Top to bottom, because the parent of a new row may be another new row, whose flag must be set
  // first.
  for (size_t i = first; i < full_.size(); ++i) {
    int32 parent = ParentIndex(int32(i));
    full_[i]->SetShownInList(ShownUnder(parent < 0 ? nullptr : full_[size_t(parent)]));
    if (full_[i]->IsShownInList()) shown.push_back(full_[i]);
  }
  if (!shown.empty()) {
    int at = VisibleCount();
    // Rows at the end of the full list are at the end of the visible one too, so one insertion
    // covers them.
    beginInsertRows(QModelIndex(), at, at + int(shown.size()) - 1);
    visible_.insert(visible_.end(), shown.begin(), shown.end());
    endInsertRows();
  }
  return accepted.size() == items.size();
}

bool CLVRowModel::InsertAt(int32 fullIndex, const std::vector<CLVListItem*>& items) {
  Change change(&changing_);
  if (fullIndex >= FullCount()) return Append(items);
  std::vector<CLVListItem*> accepted = Acceptable(items);
  if (accepted.empty()) return items.empty();
  // A negative index inserts at the top.
  full_.insert(full_.begin() + std::max(0, fullIndex), accepted.begin(), accepted.end());
  Adopt(accepted);
  // Rows put in the middle may become the super items of the rows after them.
  Relayout();
  return accepted.size() == items.size();
}

bool CLVRowModel::AddUnder(CLVListItem* item, CLVListItem* superitem) {
  Change change(&changing_);
  if (!item || item->Owner() || !superitem || superitem->Owner() != this || item == superitem) return false;
  // Behind every row below the super item, shown or hidden, so the new row becomes its last child
  // and takes no rows from others.
  int32 at = SubtreeEnd(FullIndexOf(superitem));
  item->SetOutlineLevel(superitem->OutlineLevel() + 1);
  item->SetShownInList(ShownUnder(superitem));
  full_.insert(full_.begin() + at, item);
  item->SetOwner(this);
  if (item->IsShownInList()) {
    int32 row = VisibleInsertPosition(at);
    beginInsertRows(QModelIndex(), row, row);
    visible_.insert(visible_.begin() + row, item);
    endInsertRows();
  }
  return true;
}

bool CLVRowModel::RemoveSubtree(CLVListItem* item) {
  Change change(&changing_);
  int32 first = FullIndexOf(item);
  if (first < 0) return false;
  int32 end = SubtreeEnd(first);
  int32 firstShown = -1, shownCount = 0;
  for (int32 i = first; i < end; ++i) {
    if (!full_[size_t(i)]->IsShownInList()) continue;
    // The shown rows of a subtree lie side by side in visible_, so the first one and a count
    // describe them all.
    if (firstShown < 0) firstShown = VisibleIndexOf(full_[size_t(i)]);
    ++shownCount;
  }
  std::vector<CLVListItem*> removed(full_.begin() + first, full_.begin() + end);
  if (shownCount > 0) beginRemoveRows(QModelIndex(), firstShown, firstShown + shownCount - 1);
  if (shownCount > 0) visible_.erase(visible_.begin() + firstShown, visible_.begin() + firstShown + shownCount);
  full_.erase(full_.begin() + first, full_.begin() + end);
  if (shownCount > 0) endRemoveRows();
  for (CLVListItem* row : removed) {
    // The rows are alive and now without an owner, which is what lets them be added to a list
    // again.
    row->SetOwner(nullptr);
    row->SetShownInList(false);
    row->SetSelectedState(false);
  }
  return true;
}

void CLVRowModel::Replace(const std::vector<CLVListItem*>& items) {
  Change change(&changing_);
  std::unordered_set<const CLVListItem*> staying;
  std::vector<CLVListItem*> next;
  next.reserve(items.size());
  // Rows of another list, nulls and repeats are passed over.
  for (CLVListItem* item : items)
    if (item && (item->Owner() == this || !item->Owner()) && staying.insert(item).second) next.push_back(item);
  beginResetModel();
  std::vector<CLVListItem*> doomed;
  for (CLVListItem* item : full_)
    if (!staying.count(item)) doomed.push_back(item);
  full_.swap(next);
  for (CLVListItem* item : doomed) {
    // Without an owner, the row's destructor does not call ItemDeleted() in the middle of the
    // reset.
    item->SetOwner(nullptr);
    delete item;
  }
  Adopt(full_);
  // Rows that stayed keep their expanded state, and the shown flags are worked out from it afresh.
  visible_ = ComputeVisible();
  endResetModel();
}

void CLVRowModel::DeleteAll() {
  Change change(&changing_);
  if (full_.empty()) return;
  beginResetModel();
  std::vector<CLVListItem*> doomed;
  // Both lists are emptied before the first row is deleted, so a lookup in the model meanwhile
  // meets no deleted row.
  doomed.swap(full_);
  visible_.clear();
  for (CLVListItem* item : doomed) {
    item->SetOwner(nullptr);
    delete item;
  }
  endResetModel();
}

void CLVRowModel::Expand(CLVListItem* item) {
  Change change(&changing_);
  if (!item || item->Owner() != this || item->IsExpanded()) return;
  item->SetExpandedState(true);
  // A hidden row only remembers its state; the scan picks it up when a row above it is expanded.
  if (!item->IsShownInList()) return;
  int32 index = FullIndexOf(item);
  int32 end = SubtreeEnd(index);
  std::vector<CLVListItem*> shown;
  // Starts below the item with nothing hidden. A collapsed row among them is shown but keeps its
  // own rows hidden.
  ShownScan scan;
  for (int32 i = index + 1; i < end; ++i) {
    CLVListItem* row = full_[size_t(i)];
    row->SetShownInList(scan.Next(row));
    if (row->IsShownInList()) shown.push_back(row);
  }
  if (shown.empty()) return;
  int32 at = VisibleIndexOf(item) + 1;
  beginInsertRows(QModelIndex(), at, at + int32(shown.size()) - 1);
  visible_.insert(visible_.begin() + at, shown.begin(), shown.end());
  endInsertRows();
}

void CLVRowModel::Collapse(CLVListItem* item) {
  Change change(&changing_);
  if (!item || item->Owner() != this || !item->IsExpanded()) return;
  item->SetExpandedState(false);
  if (!item->IsShownInList()) return;
  int32 index = FullIndexOf(item);
  int32 end = SubtreeEnd(index);
  int32 count = 0;
  // Rows hidden by a collapsed row further down are not in visible_ and must not be counted.
  for (int32 i = index + 1; i < end; ++i) count += full_[size_t(i)]->IsShownInList() ? 1 : 0;
  if (count == 0) return;
  int32 at = VisibleIndexOf(item) + 1;
  beginRemoveRows(QModelIndex(), at, at + count - 1);
  visible_.erase(visible_.begin() + at, visible_.begin() + at + count);
  // Set before endRemoveRows(), so listeners to the removal see the rows as hidden. Their expanded
  // states are left alone and count again at the next Expand().
  for (int32 i = index + 1; i < end; ++i) full_[size_t(i)]->SetShownInList(false);
  endRemoveRows();
}

// Null and hidden rows have no visible index and are passed over.
void CLVRowModel::RowChanged(const CLVListItem* item) {
  int32 row = VisibleIndexOf(item);
  if (row >= 0 && columnCount() > 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// This pair of signals makes the view lay out its rows anew and ask for their heights again.
void CLVRowModel::AllRowsChanged() {
  emit layoutAboutToBeChanged();
  emit layoutChanged();
}

// Besides returning the visible rows it sets the shown flag of every row, so full_ must already be
// in its final order.
std::vector<CLVListItem*> CLVRowModel::ComputeVisible() const {
  std::vector<CLVListItem*> shown;
  ShownScan scan;
  for (CLVListItem* item : full_) {
    item->SetShownInList(scan.Next(item));
    if (item->IsShownInList()) shown.push_back(item);
  }
  return shown;
}

void CLVRowModel::Relayout() {
  Change change(&changing_);
  std::vector<CLVListItem*> shown = ComputeVisible();
  // Nothing to announce when the change touched hidden rows only; their flags are set by now.
  if (shown == visible_) return;
  beginResetModel();
  visible_.swap(shown);
  endResetModel();
}

void CLVRowModel::ItemDeleted(BListItem* deleted) {
  Change change(&changing_);
  // Called from ~CLVListItem, so the row is still a CLVListItem.
  auto* item = static_cast<CLVListItem*>(deleted);
  int32 index = FullIndexOf(item);
  if (index < 0) return;
  // Taken before the erase, while the index still points at the row.
  bool hasRowsBelow = SubtreeEnd(index) > index + 1;
  int32 row = VisibleIndexOf(item);
  if (hasRowsBelow) {
    // The rows below now belong to another super item: recompute.
    full_.erase(full_.begin() + index);
    Relayout();
    return;
  }
  if (row >= 0) beginRemoveRows(QModelIndex(), row, row);
  if (row >= 0) visible_.erase(visible_.begin() + row);
  full_.erase(full_.begin() + index);
  if (row >= 0) endRemoveRows();
}
