// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MListView.h"

#include <QKeyEvent>

#include "kit/interface/MListModel.h"
#include "kit/interface/MWindowWidget.h"

// Shows the model's items in a Qt list and turns selection and activation into messages. The
// selection exists twice: in Qt's selection model and as the item pointer selected_. SyncSelection
// carries Qt's state into selected_ and sends the selection message, while RestoreSelection goes
// the other way after rows were removed or reset. The quiet_ counter and the model's IsChanging
// keep the signal handler from taking the list's own changes for the user's.
MListView::MListView(list_view_type) : model_(new MListModel) {
  model_->setParent(this);
  setModel(model_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Rows coming and going are no choice of the user: no selection message.
  // Qt moves the selection to a neighbour of a removed row; the list's own
  // record of the selected item decides instead.
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { RestoreSelection(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { RestoreSelection(); });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (quiet_ == 0 && !model_->IsChanging()) SyncSelection(true);
  });
  connect(this, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { SendWithIndex(Message(), index.row()); });
}

MListView::~MListView() {
  // The items go before the view they belong to.
  ++quiet_;
  // The reset signals run here while the view is still whole. When Qt later deletes the model as a
  // child, its DeleteAll finds no items and returns without a signal.
  model_->DeleteAll();
}

bool MListView::AddItem(BListItem* item) { return AddItem(item, CountItems()); }

bool MListView::AddItem(BListItem* item, int32 index) {
  // The model would clamp a bad row; here it is refused, and the caller keeps the item.
  if (!item || index < 0 || index > CountItems()) return false;
  return model_->Insert(index, {item});
}

bool MListView::AddList(const std::vector<BListItem*>& items) {
  return model_->Insert(CountItems(), items);
}

BListItem* MListView::RemoveItem(int32 index) { return model_->Remove(index); }

// An unknown item gives row -1, for which the model returns null, so the result is false.
bool MListView::RemoveItem(BListItem* item) { return model_->Remove(IndexOf(item)) != nullptr; }

void MListView::MakeEmpty() { model_->DeleteAll(); }

int32 MListView::CountItems() const { return model_->Count(); }

BListItem* MListView::ItemAt(int32 index) const { return model_->At(index); }

int32 MListView::IndexOf(const BListItem* item) const { return model_->IndexOf(item); }

int32 MListView::CurrentSelection(int32 index) const {
  // The row is looked up anew each time because selected_ is a pointer: an item inserted above a
  // selected row 2 makes the answer 3.
  return index == 0 && selected_ ? IndexOf(selected_) : -1;
}

void MListView::Select(int32 index, bool) {
  if (!ItemAt(index)) return;
  // The handler stays silent during the change, and the SyncSelection below sends the message
  // once, or not at all if the same item was selected already.
  ++quiet_;
  selectionModel()->setCurrentIndex(model_->index(index), QItemSelectionModel::ClearAndSelect);
  --quiet_;
  SyncSelection(true);
}

void MListView::DeselectAll() {
  ++quiet_;
  selectionModel()->clearSelection();
  --quiet_;
  SyncSelection(true);
}

void MListView::ScrollToSelection() {
  if (selected_) scrollTo(model_->index(IndexOf(selected_)));
}

void MListView::InvalidateItem(int32 index) { model_->ItemChanged(index); }

void MListView::SyncSelection(bool notify) {
  QModelIndexList rows = selectionModel()->selectedRows();
  BListItem* now = rows.isEmpty() ? nullptr : ItemAt(rows.first().row());
  if (now == selected_) return;
  // The old item may have left the list, so its address is looked up before it is touched.
  if (selected_ && IndexOf(selected_) >= 0) selected_->SetSelectedState(false);
  selected_ = now;
  if (selected_) selected_->SetSelectedState(true);
  if (notify) SendWithIndex(selectionMessage_.get(), CurrentSelection());
}

void MListView::RestoreSelection() {
  int32 row = selected_ ? IndexOf(selected_) : -1;
  if (row < 0) selected_ = nullptr;
  QModelIndexList rows = selectionModel()->selectedRows();
  // Nothing to do if Qt agrees already: no row selected when none is wanted, or just the wanted
  // one. With A, B, C and B selected, removing A makes the wanted row 0.
  if (rows.size() == (row < 0 ? 0 : 1) && (row < 0 || rows.first().row() == row)) return;
  ++quiet_;
  if (row < 0)
    selectionModel()->clearSelection();
  else
    selectionModel()->select(model_->index(row), QItemSelectionModel::ClearAndSelect);
  --quiet_;
}

void MListView::SendWithIndex(const BMessage* message, int32 index) {
  if (!message) return;
  // The row goes into a copy, so the stored message can be sent again with another row. An "index"
  // the program put in itself is kept.
  BMessage sent(*message);
  if (!sent.HasField("index")) sent.AddInt32("index", index);
  Invoke(&sent);
}

void MListView::keyPressEvent(QKeyEvent* event) {
  // With no selection, Enter goes on to Qt's own handling.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && CurrentSelection() >= 0) {
    SendWithIndex(Message(), CurrentSelection());
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

BMessenger MListView::DefaultTarget() const { return WindowMessengerOf(this); }
