// SPDX-License-Identifier: GPL-3.0-or-later
// The plain list: batch filling, deleting its items, and the selection and
// invocation messages a user's clicks and keys send.
#include <QApplication>

#include "kit/interface/Layout.h"
#include "kit/interface/MListView.h"
#include "kit/interface/StringItem.h"
#include "tests/kit/interface/RecordingWindow.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {
// Shows a window with a three-row list, drives the list by clicks, keys and direct calls, and
// checks what reaches the window. Selection and invocation carry different codes, so they can be
// counted apart even when one action causes both. No row is selected at the start, and rows are
// addressed by index, with -1 standing for no selection. Tests pump events before they count
// messages.
constexpr uint32 kSelected = FourCC("slct");
constexpr uint32 kInvoked = FourCC("invk");

// Counts its own deletion.
class CountedItem : public BStringItem {
 public:
  // The counter is only pointed to, so it must outlive the item.
  CountedItem(const char* text, int* deleted) : BStringItem(text), deleted_(deleted) {}
  ~CountedItem() override { ++*deleted_; }

 private:
  int* deleted_;
};

class MListViewTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    window_ = new RecordingWindow("List");
    list_ = new MListView;
    list_->SetSelectionMessage(new BMessage(kSelected));
    list_->SetInvocationMessage(new BMessage(kInvoked));
    window_->SetContent(MScrollView(list_, false, true));
    window_->Show();
    list_->AddList({new BStringItem("alt.test"), new BStringItem("comp.lang.c"), new BStringItem("rec.arts.sf")});
    // Lets the window be laid out, so that RowCentre finds the rows at their real positions.
    PumpEvents();
  }

  // visualRect is in viewport coordinates, which is why the clicks go to list_->viewport() and not
  // to the list itself.
  QPoint RowCentre(int32 row) const { return list_->visualRect(list_->model()->index(row, 0)).center(); }
  // Gives -99 both when no message came and when it has no index, which keeps either apart from
  // the -1 of a deselection.
  int32 LastIndex() const { return window_->Last() ? window_->Last()->GetInt32("index", -99) : -99; }

  RecordingWindow* window_ = nullptr;
  MListView* list_ = nullptr;
};
}  // namespace

TEST_F(MListViewTest, ABatchKeepsItsOrder) {
  ASSERT_EQ(list_->CountItems(), 3);
  EXPECT_STREQ(static_cast<BStringItem*>(list_->ItemAt(1))->Text(), "comp.lang.c");
  EXPECT_EQ(list_->model()->data(list_->model()->index(2, 0)).toString(), "rec.arts.sf");
  EXPECT_EQ(list_->CurrentSelection(), -1);
}

TEST_F(MListViewTest, MakeEmptyDeletesTheItemsAndDeletingOneRemovesIt) {
  int deleted = 0;
  // Clears away the three rows from SetUp, so the counts below concern the counted items alone.
  list_->MakeEmpty();
  auto* first = new CountedItem("a", &deleted);
  list_->AddList({first, new CountedItem("b", &deleted)});
  delete first;
  ASSERT_EQ(list_->CountItems(), 1);
  EXPECT_STREQ(static_cast<BStringItem*>(list_->ItemAt(0))->Text(), "b");

  list_->MakeEmpty();
  // One deletion was the explicit one of "a", which also took it off the list; MakeEmpty adds the
  // one of "b".
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(list_->CountItems(), 0);
}

TEST_F(MListViewTest, ClickingARowSendsTheSelectionMessage) {
  ClickAt(list_->viewport(), RowCentre(1));
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kSelected) == 1; }));
  EXPECT_EQ(LastIndex(), 1);
  EXPECT_EQ(list_->CurrentSelection(), 1);
  EXPECT_TRUE(list_->ItemAt(1)->IsSelected());

  // The same row again is no change.
  ClickAt(list_->viewport(), RowCentre(1));
  PumpEvents();
  EXPECT_EQ(window_->Count(kSelected), 1);
}

TEST_F(MListViewTest, SelectAndDeselectAllSendTheSelectionMessage) {
  list_->Select(2);
  list_->DeselectAll();
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kSelected) == 2; }));
  // The messages arrive in the order of the calls: index 2 for the selection, then -1 for
  // DeselectAll.
  EXPECT_EQ(window_->received[0].GetInt32("index", -99), 2);
  EXPECT_EQ(window_->received[1].GetInt32("index", -99), -1);
  EXPECT_FALSE(list_->ItemAt(2)->IsSelected());
}

TEST_F(MListViewTest, RemovingTheSelectedItemClearsTheSelectionQuietly) {
  list_->Select(0);
  PumpEvents();
  window_->received.clear();
  // RemoveItem hands the item back to the caller, who has to delete it.
  delete list_->RemoveItem(0);
  // Pumping before the count gives a message still under way the chance to arrive; without it a
  // count of 0 would prove little.
  PumpEvents();
  EXPECT_EQ(list_->CurrentSelection(), -1);
  EXPECT_EQ(window_->Count(kSelected), 0);
}

TEST_F(MListViewTest, DoubleClickAndEnterInvoke) {
  DoubleClickAt(list_->viewport(), RowCentre(2));
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kInvoked) == 1; }));
  EXPECT_EQ(LastIndex(), 2);

  // Moves from row 2 to row 0, so the index sent on Return cannot be mistaken for that of the
  // double click.
  list_->Select(0);
  PressKey(list_, Qt::Key_Return);
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kInvoked) == 2; }));
  EXPECT_EQ(LastIndex(), 0);
}
