// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of an MListView for Qt's view: the program's own items, shown
// by their text.
#pragma once

#include <QAbstractListModel>
#include <vector>

#include "kit/interface/ListItem.h"

class MListModel : public QAbstractListModel, public BListItemOwner {
 public:
  MListModel() = default;
  ~MListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  int32 Count() const { return int32(items_.size()); }
  BListItem* At(int32 index) const;
  int32 IndexOf(const BListItem* item) const;
  // Inserts at `index` (clamped) as one change; takes ownership.
  bool Insert(int32 index, const std::vector<BListItem*>& items);
  BListItem* Remove(int32 index);  // ownership goes to the caller
  void DeleteAll();
  void ItemChanged(int32 index);
  void ItemDeleted(BListItem* item) override;

  // True while rows are being inserted, removed or reset. Qt's selection
  // model reports removed rows as deselected before the removal is
  // announced; the views tell that apart from the user's deselection.
  bool IsChanging() const { return changing_ > 0; }

 private:
  struct Change {
    explicit Change(int* counter) : counter(counter) { ++*counter; }
    ~Change() { --*counter; }
    int* counter;
  };

  int changing_ = 0;
  std::vector<BListItem*> items_;
};
