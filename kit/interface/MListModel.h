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

 private:
  std::vector<BListItem*> items_;
};
