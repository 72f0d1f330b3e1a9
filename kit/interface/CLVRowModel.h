// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a ColumnListView: the full list, every row in display order,
// and the visible rows (those whose super items are all expanded), which
// are what Qt's view shows. The hierarchy is given by position and outline
// level: a row's super item is the nearest row above it with a lower level.
// Each change is announced to Qt as one insertion or removal where it can
// be, so a batch costs one relayout.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "kit/interface/CLVListItem.h"

class CLVRowModel : public QAbstractTableModel, public BListItemOwner {
 public:
  CLVRowModel() = default;
  ~CLVRowModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void AddColumn(const QString& label);
  // The label as drawn, for a header too narrow for the whole label.
  void SetShownLabel(int section, const QString& shown);
  QString Label(int section) const;

  int32 FullCount() const { return int32(full_.size()); }
  int32 VisibleCount() const { return int32(visible_.size()); }
  CLVListItem* FullAt(int32 index) const;
  CLVListItem* VisibleAt(int32 index) const;
  int32 FullIndexOf(const CLVListItem* item) const;
  int32 VisibleIndexOf(const CLVListItem* item) const;
  CLVListItem* SuperitemOf(const CLVListItem* item) const;
  // One past the last row below the row at `fullIndex`.
  int32 SubtreeEnd(int32 fullIndex) const;

  // Each takes ownership of the rows it accepts: rows already in a list
  // are refused.
  bool Append(const std::vector<CLVListItem*>& items);
  bool InsertAt(int32 fullIndex, const std::vector<CLVListItem*>& items);
  bool AddUnder(CLVListItem* item, CLVListItem* superitem);
  // The list becomes `items`, in that order: rows of the list among them
  // stay (as they are expanded or collapsed), new ones are taken, and the
  // rows left out are deleted. One reset, however much changed.
  void Replace(const std::vector<CLVListItem*>& items);
  // Takes the row and the rows below it out; the caller owns them again.
  bool RemoveSubtree(CLVListItem* item);
  void DeleteAll();
  void Expand(CLVListItem* item);
  void Collapse(CLVListItem* item);
  void RowChanged(const CLVListItem* item);
  void AllRowsChanged();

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

  std::vector<CLVListItem*> Acceptable(const std::vector<CLVListItem*>& items) const;
  bool ShownUnder(const CLVListItem* superitem) const;
  int32 ParentIndex(int32 fullIndex) const;
  int32 VisibleInsertPosition(int32 fullIndex) const;
  void Adopt(const std::vector<CLVListItem*>& items);
  std::vector<CLVListItem*> ComputeVisible() const;
  void Relayout();

  int changing_ = 0;
  std::vector<CLVListItem*> full_;
  std::vector<CLVListItem*> visible_;
  std::vector<QString> labels_;
  std::vector<QString> shown_;
};
