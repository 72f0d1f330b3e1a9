// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a ColumnListView: hierarchy, collapsing, batches, ownership,
// and the messages its selection and invocation send.
#include <QHeaderView>

#include "tests/kit/interface/ColumnListFixture.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {
// Drives a column list through the fixture's list_ and window_ and checks two views of the same
// rows. The full list holds a row whether or not it is hidden, while the visible list leaves out
// rows under a collapsed super item, and selection, ItemAt and messages go by visible index. Many
// tests begin with AddServers(), which gives A with a1 and a2, then B with b1, so indices run from
// 0 to 4 while both are open. Messages are counted in window_ after events have been pumped.
class ColumnListViewTest : public ColumnListFixture {};
}  // namespace

TEST_F(ColumnListViewTest, RowsUnderASuperItemFollowItsExistingRows) {
  AddServers();
  EXPECT_EQ(FullNames(), (std::vector<std::string>{"A", "a1", "a2", "B", "b1"}));
  EXPECT_EQ(VisibleNames(), FullNames());
  EXPECT_EQ(a2_->OutlineLevel(), 1u);
  EXPECT_EQ(a2_->Superitem(), a_);
  EXPECT_EQ(list_->Superitem(b1_), b_);
  EXPECT_EQ(a_->Superitem(), nullptr);
  EXPECT_TRUE(a_->IsSuperItem());
  EXPECT_FALSE(a1_->IsSuperItem());
}

TEST_F(ColumnListViewTest, CollapsedRowsStayInTheFullList) {
  AddServers();
  list_->Collapse(a_);
  EXPECT_FALSE(a_->IsExpanded());
  EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"A", "B", "b1"}));
  EXPECT_EQ(list_->FullListCountItems(), 5);
  // A hidden row has no visible index, so IndexOf gives -1 while its full index stays 2. With a1
  // and a2 hidden, b1 moves up from visible index 4 to 2.
  EXPECT_EQ(list_->IndexOf(a2_), -1);
  EXPECT_EQ(list_->FullListIndexOf(a2_), 2);
  EXPECT_EQ(list_->IndexOf(b1_), 2);

  // A row added under a collapsed super item is there, but hidden.
  auto* a3 = new TestRow("a3");
  list_->AddUnder(a3, a_);
  // The new row goes behind a2, the last row under A, so it gets full index 3 and B moves to 4.
  // The visible rows are still A, B and b1.
  EXPECT_EQ(list_->FullListIndexOf(a3), 3);
  EXPECT_EQ(list_->CountItems(), 3);

  list_->Expand(a_);
  EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"A", "a1", "a2", "a3", "B", "b1"}));
}

TEST_F(ColumnListViewTest, NestedCollapsedRowsStayHiddenWhenTheOuterOneOpens) {
  auto* top = new TestRow("top", 0, true, true);
  // This row starts collapsed, and opening top must respect that: middle shows again, but deep
  // stays hidden, so two of the three rows are visible.
  auto* middle = new TestRow("middle", 0, true, false);
  list_->AddItem(top);
  list_->AddUnder(middle, top);
  list_->AddUnder(new TestRow("deep"), middle);
  list_->Collapse(top);
  list_->Expand(top);
  EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"top", "middle"}));
  EXPECT_EQ(list_->FullListCountItems(), 3);
}

TEST_F(ColumnListViewTest, TheDisclosureControlTogglesWithoutSelecting) {
  AddServers();
  // An offset of 10 lands on the disclosure control, while the 100 used by the selection clicks
  // lands on the row itself.
  ClickAt(list_->viewport(), RowPoint(0, 10));
  PumpEvents();
  EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"A", "B", "b1"}));
  EXPECT_EQ(list_->CurrentSelection(), -1);
  EXPECT_EQ(window_->Count(kRowSelected), 0);

  ClickAt(list_->viewport(), RowPoint(0, 10));
  PumpEvents();
  EXPECT_EQ(list_->CountItems(), 5);
}

TEST_F(ColumnListViewTest, HidingTheSelectedRowDeselectsIt) {
  AddServers();
  list_->Select(2);  // a2
  list_->Collapse(a_);
  // Two messages are due: one from Select(2), and one from the deselection when the collapse hides
  // a2, which carries -1.
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kRowSelected) == 2; }));
  // The default of -99 keeps a message without an index from passing for a deselection, whose
  // index is -1.
  EXPECT_EQ(window_->Last()->GetInt32("index", -99), -1);
  EXPECT_EQ(list_->CurrentSelection(), -1);
  EXPECT_FALSE(a2_->IsSelected());
}

TEST_F(ColumnListViewTest, ABatchIsOneChangeOfTheList) {
  int insertions = 0, resets = 0;
  // The counters live in this test; the list outlives it until TearDown.
  QObject counting;
  // With counting as the context object, Qt drops the connection when it is destroyed. It is
  // declared after the counters and so goes before them, which means the lambdas cannot touch
  // counters that are gone.
  QObject::connect(list_->model(), &QAbstractItemModel::rowsInserted, &counting, [&] { ++insertions; });
  QObject::connect(list_->model(), &QAbstractItemModel::modelReset, &counting, [&] { ++resets; });
  std::vector<CLVListItem*> batch;
  for (int i = 0; i < 300; ++i) batch.push_back(new TestRow("row " + std::to_string(i)));
  ASSERT_TRUE(list_->AddList(batch));
  EXPECT_EQ(insertions, 1);
  EXPECT_EQ(list_->CountItems(), 300);
  EXPECT_EQ(static_cast<TestRow*>(list_->ItemAt(299))->name, "row 299");

  ASSERT_TRUE(list_->AddList({new TestRow("first"), new TestRow("second")}, 0));
  // After the one insertion above, the batch placed at 0 may be announced either as a further
  // insertion or as a model reset, but as one signal in all: 1 + 1 = 2.
  EXPECT_EQ(insertions + resets, 2);
  EXPECT_EQ(static_cast<TestRow*>(list_->ItemAt(1))->name, "second");
  EXPECT_EQ(list_->CountItems(), 302);
}

TEST_F(ColumnListViewTest, TheListOwnsItsRows) {
  int deleted = 0;
  auto* server = new TestRow("server", 0, true, true, &deleted);
  auto* group = new TestRow("group", 0, false, false, &deleted);
  list_->AddItem(server);
  list_->AddUnder(group, server);
  list_->AddUnder(new TestRow("other", 0, false, false, &deleted), server);
  // Collapsing hides group and other, so the steps below also show that the list owns and counts
  // rows that are not visible.
  list_->Collapse(server);

  // A row in a list cannot go into it (or another) again.
  EXPECT_FALSE(list_->AddItem(group));
  // Deleting a row takes it out of its list.
  delete group;
  EXPECT_EQ(list_->FullListCountItems(), 2);

  list_->MakeEmpty();
  // The explicit delete of group counted 1, and MakeEmpty deletes the two rows left, server and
  // the hidden other, which makes 3.
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(list_->FullListCountItems(), 0);
  EXPECT_EQ(list_->CountItems(), 0);
}

TEST_F(ColumnListViewTest, RemovingARowTakesItsSubtreeAndHandsItBack) {
  AddServers();
  list_->Select(4);  // b1
  PumpEvents();
  // Drops the message that Select(4) caused, so the count below covers only what the removal
  // sends.
  window_->received.clear();
  ASSERT_TRUE(list_->RemoveItem(a_));
  EXPECT_EQ(FullNames(), (std::vector<std::string>{"B", "b1"}));
  // Removing A takes three rows from above b1, so its index goes from 4 to 1. The same row stays
  // selected, which is why no selection message is sent although the index changed.
  EXPECT_EQ(list_->CurrentSelection(), 1);
  EXPECT_EQ(a1_->Owner(), nullptr);
  EXPECT_EQ(window_->Count(kRowSelected), 0);
  // After RemoveItem the caller owns the row and its whole subtree, so each of the three has to be
  // deleted here.
  delete a_;
  delete a1_;
  delete a2_;
}

TEST_F(ColumnListViewTest, AddingUnderNoSuperItemAddsNothing) {
  // The row can live on the stack because a refused AddUnder leaves it with the caller; a list
  // that took it would later delete it.
  TestRow orphan("orphan");
  EXPECT_FALSE(list_->AddUnder(&orphan, nullptr));
  EXPECT_EQ(list_->FullListCountItems(), 0);
}

TEST_F(ColumnListViewTest, ClicksAndKeysSendSelectionAndInvocation) {
  AddServers();
  ClickAt(list_->viewport(), RowPoint(1, 100));
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kRowSelected) == 1; }));
  EXPECT_EQ(window_->Last()->GetInt32("index", -99), 1);
  EXPECT_EQ(list_->CurrentSelection(), 1);
  EXPECT_TRUE(a1_->IsSelected());

  DoubleClickAt(list_->viewport(), RowPoint(3, 100));
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kRowInvoked) == 1; }));
  EXPECT_EQ(window_->Last()->GetInt32("index", -99), 3);

  // The double click left row 3 (B) current, so Down moves on to row 4 (b1) and Return invokes
  // that one.
  PressKey(list_, Qt::Key_Down);
  PressKey(list_, Qt::Key_Return);
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kRowInvoked) == 2; }));
  EXPECT_EQ(window_->Last()->GetInt32("index", -99), 4);
}

TEST_F(ColumnListViewTest, ArrowKeysCloseAndOpenTheSelectedSuperItem) {
  AddServers();
  list_->Select(0);
  // The keys act on the current row, A at index 0. Left hides a1 and a2, taking 5 visible rows to
  // 3, and Right brings them back.
  PressKey(list_, Qt::Key_Left);
  EXPECT_EQ(list_->CountItems(), 3);
  PressKey(list_, Qt::Key_Right);
  EXPECT_EQ(list_->CountItems(), 5);
}

TEST_F(ColumnListViewTest, ColumnsKeepWidthAndOrderWhenTheRowsAreReplaced) {
  list_->ColumnAt(1)->SetWidth(150);
  // moveSection takes visual positions, not column numbers. Nothing has been moved before, so
  // column 2 goes to visual position 1, which logicalIndex(1) confirms at the end.
  list_->header()->moveSection(2, 1);
  AddServers();
  list_->AddItem(new TestRow("first"), 0);  // rebuilds the visible rows
  list_->MakeEmpty();
  AddServers();

  EXPECT_EQ(list_->header()->sectionSize(1), 150);
  EXPECT_EQ(list_->ColumnAt(1)->Width(), 150);
  EXPECT_EQ(list_->header()->logicalIndex(1), 2);
}

TEST_F(ColumnListViewTest, ATruncatingColumnsLabelEndsInAnEllipsisWhenNarrow) {
  QAbstractItemModel* model = list_->model();
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Name");
  list_->ResizeColumn(1, 20);
  QString shown = model->headerData(1, Qt::Horizontal).toString();
  // How much fits into 20 pixels depends on the font, so both a cut label ending in U+2026 and an
  // empty one pass. The model works the label out from the current width, so widening the column
  // brings the full text back.
  EXPECT_TRUE(shown.endsWith(QChar(0x2026)) || shown.isEmpty()) << shown.toStdString();
  EXPECT_NE(shown, "Name");
  list_->ResizeColumn(1, 200);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Name");
  // A column without the flag keeps its label, cut or not.
  list_->ResizeColumn(2, 20);
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Count");
}

// The labels react only once a sort message is set; the list itself never
// reorders its rows, its owner does and says so with the indicator.
TEST_F(ColumnListViewTest, AClickOnALabelAsksForThatColumnsOrder) {
  constexpr uint32 kSortAsked = FourCC("sort");
  AddServers();
  auto clickLabel = [&](int column) {
    QHeaderView* header = list_->header();
    // Aims at the middle of the label, since a press near a section's edge would start a resize
    // instead of a click.
    ClickAt(header->viewport(),
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    PumpEvents();
  };
  clickLabel(2);
  EXPECT_EQ(window_->received.size(), 0u);
  list_->SetSortMessage(new BMessage(kSortAsked));
  clickLabel(2);
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kSortAsked) == 1; }));
  EXPECT_EQ(window_->Last()->GetInt32("column", -1), 2);
  EXPECT_EQ(list_->FullListItemAt(0), a_);
  // The second argument true means descending. A column of -1, as used below, hides the indicator.
  list_->SetSortIndicator(1, true);
  EXPECT_TRUE(list_->header()->isSortIndicatorShown());
  EXPECT_EQ(list_->header()->sortIndicatorSection(), 1);
  EXPECT_EQ(list_->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  list_->SetSortIndicator(-1, false);
  EXPECT_FALSE(list_->header()->isSortIndicatorShown());
}
