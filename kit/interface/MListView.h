// SPDX-License-Identifier: GPL-3.0-or-later
// A single-selection list of plain text items (BStringItem) with a
// vertical scroll bar. It owns its items. The selection message goes out
// whenever the selected item changes (by the user, Select or DeselectAll;
// not when items are removed); the invocation message on a double-click
// or Enter. Both carry the row in "index".
#pragma once

#include <QListView>
#include <memory>
#include <vector>

#include "kit/interface/InterfaceDefs.h"
#include "kit/interface/Invoker.h"
#include "kit/interface/ListItem.h"

class MListModel;

class MListView : public QListView, public BInvoker {
 public:
  explicit MListView(list_view_type type = B_SINGLE_SELECTION_LIST);
  ~MListView() override;

  bool AddItem(BListItem* item);
  bool AddItem(BListItem* item, int32 index);
  // Appends the whole batch as one change of the list.
  bool AddList(const std::vector<BListItem*>& items);
  BListItem* RemoveItem(int32 index);  // the caller owns the item again
  bool RemoveItem(BListItem* item);
  // Deletes every item.
  void MakeEmpty();

  int32 CountItems() const;
  bool IsEmpty() const { return CountItems() == 0; }
  BListItem* ItemAt(int32 index) const;
  int32 IndexOf(const BListItem* item) const;

  // The selected row, -1 when none (only index 0 can hold one).
  int32 CurrentSelection(int32 index = 0) const;
  void Select(int32 index, bool extend = false);
  void DeselectAll();
  void ScrollToSelection();
  void InvalidateItem(int32 index);

  void SetSelectionMessage(BMessage* message) { selectionMessage_.reset(message); }
  BMessage* SelectionMessage() const { return selectionMessage_.get(); }
  void SetInvocationMessage(BMessage* message) { SetMessage(message); }
  BMessage* InvocationMessage() const { return Message(); }

 protected:
  BMessenger DefaultTarget() const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SyncSelection(bool notify);
  void RestoreSelection();
  void SendWithIndex(const BMessage* message, int32 index);

  MListModel* model_;
  std::unique_ptr<BMessage> selectionMessage_;
  BListItem* selected_ = nullptr;
  int quiet_ = 0;  // > 0 while the kit itself changes rows
};
