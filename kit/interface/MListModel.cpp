// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MListModel.h"

#include <algorithm>

#include "kit/interface/QtConvert.h"
#include "kit/interface/StringItem.h"

// Keeps the item pointers in row order and announces each insertion, removal and reset to Qt
// between a begin and an end call. The owner mark on an item follows the vector: Insert sets it,
// Remove and DeleteAll clear it. Methods that change rows hold a Change for their whole run, so
// slots called by the end signals still find IsChanging true. Destruction deletes the items that
// are left.
MListModel::~MListModel() { DeleteAll(); }

int MListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(items_.size());
}

QVariant MListModel::data(const QModelIndex& index, int role) const {
  BListItem* item = At(index.row());
  if (!item) return QVariant();
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    if (auto* text = dynamic_cast<BStringItem*>(item)) return ToShownQString(text->Text());
  }
  return QVariant();
}

BListItem* MListModel::At(int32 index) const {
  return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)] : nullptr;
}

int32 MListModel::IndexOf(const BListItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : int32(it - items_.begin());
}

bool MListModel::Insert(int32 index, const std::vector<BListItem*>& items) {
  Change change(&changing_);
  std::vector<BListItem*> added;
  // Null items and those that have an owner are skipped while the rest still go in, so a false
  // result can mean a partial insert.
  for (BListItem* item : items)
    if (item && !item->Owner()) added.push_back(item);
  if (added.empty()) return items.empty();
  int32 at = std::clamp<int32>(index, 0, Count());
  // Qt takes the last row inclusively: three items at row 2 are announced as rows 2 to 4.
  beginInsertRows(QModelIndex(), at, at + int32(added.size()) - 1);
  items_.insert(items_.begin() + at, added.begin(), added.end());
  for (BListItem* item : added) item->SetOwner(this);
  endInsertRows();
  return added.size() == items.size();
}

BListItem* MListModel::Remove(int32 index) {
  Change change(&changing_);
  BListItem* item = At(index);
  if (!item) return nullptr;
  beginRemoveRows(QModelIndex(), index, index);
  items_.erase(items_.begin() + index);
  item->SetOwner(nullptr);
  item->SetSelectedState(false);
  endRemoveRows();
  return item;
}

void MListModel::DeleteAll() {
  Change change(&changing_);
  if (items_.empty()) return;
  beginResetModel();
  std::vector<BListItem*> doomed;
  // The vector is emptied before the first delete, so a lookup made while an item is destroyed
  // finds nothing.
  doomed.swap(items_);
  for (BListItem* item : doomed) {
    item->SetOwner(nullptr);
    delete item;
  }
  endResetModel();
}

void MListModel::ItemChanged(int32 index) {
  if (At(index)) emit dataChanged(this->index(index), this->index(index));
}

// Drops the row without deleting the item, which is compared by address only.
void MListModel::ItemDeleted(BListItem* item) {
  Change change(&changing_);
  int32 index = IndexOf(item);
  if (index < 0) return;
  beginRemoveRows(QModelIndex(), index, index);
  items_.erase(items_.begin() + index);
  endRemoveRows();
}
