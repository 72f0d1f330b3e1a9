// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's remembered layout: its frame, the two splitters, the
// widths of both lists' columns and the header list's order.
#include <QSplitter>

#include "kit/interface/ColumnListView.h"
#include "kit/interface/MApplication.h"
#include "kit/interface/MenuItem.h"
#include "reader/MainWindow.h"
#include "store/LayoutFile.h"
#include "store/NewsDirs.h"

namespace {
// How far a further window opens right of and below the one before.
constexpr float kNextWindowOffset = 24;
// A remembered frame narrower or lower than this is passed over, and the window keeps the frame it
// has.
constexpr int32 kSmallestSide = 100;

std::vector<int32> SizesOf(const QSplitter* split) {
  std::vector<int32> sizes;
  if (split)
    for (int size : split->sizes()) sizes.push_back(size);
  return sizes;
}

void SetSizes(QSplitter* split, const std::vector<int32>& sizes) {
  // Sizes kept for another number of panes are ignored whole: three numbers for a splitter of two
  // change nothing, and neither does an empty list.
  if (!split || int(sizes.size()) != split->count()) return;
  QList<int> shown;
  for (int32 size : sizes) shown.push_back(std::max(0, int(size)));
  split->setSizes(shown);
}

// The values are left, top, right and bottom, as KeepLayout stores them. {50, 40, 149, 400} is 99
// wide and refused; with 150 it passes. The count is tested first, so no missing value is read.
bool IsFrame(const std::vector<int32>& values) {
  return values.size() == 4 && values[2] - values[0] >= kSmallestSide && values[3] - values[1] >= kSmallestSide;
}
}  // namespace

void MainWindow::RestoreLayout() {
  if (!alldirs) return SetFrameOnScreen(Frame());
  LayoutFile layout(alldirs->Settings());
  layout.Read();
  std::vector<int32> remembered = layout.Values("frame");
  BRect frame = Frame();
  if (IsFrame(remembered))
    frame = BRect(float(remembered[0]), float(remembered[1]), float(remembered[2]), float(remembered[3]));
  // Another open main window counts for more than the remembered frame: one at left 100, top 80
  // puts this one at 124, 104.
  if (const MainWindow* newest = NewestOtherMainWindow()) frame = newest->Frame().OffsetBy(kNextWindowOffset, kNextWindowOffset);
  // Remembered on a larger screen, or on one that has gone since.
  SetFrameOnScreen(frame);
  SetSizes(panesSplit_, layout.Values("split.panes"));
  SetSizes(lowerSplit_, layout.Values("split.lower"));
  SetSizes(articleSplit_, layout.Values("split.article"));
  std::vector<int32> headerWidths = layout.Values("headers.widths");
  headers_->SetColumnWidths(headerWidths);
  headers_->FillWidthWhenShown(headerWidths.empty());
  groups_->SetColumnWidths(layout.Values("groups.widths"));
  std::vector<int32> order = layout.Values("headers.order");
  // The role is checked before it is cast, with kScore as the highest taken; a role placed after
  // it would be refused here. {0, 1, 0} means role 0, descending, threads by first article.
  if (order.size() == 3 && order[0] >= 0 && order[0] <= int32(HeaderModel::SortRole::kScore)) {
    headerModel_.SetOrder({HeaderModel::SortRole(order[0]), order[1] != 0, order[2] != 0});
    // Sets the column mark and the button's label only, and makes no rows. HeaderPane must have
    // made the button by now.
    ShowOrder();
  }
  std::vector<int32> killed = layout.Values("headers.killed");
  bool show = killed.size() == 1 && killed[0] != 0;
  showKilled_->SetMarked(show);
  headerModel_.SetShowKilled(show);
}

// A layout that cannot be written costs nothing but the layout.
void MainWindow::KeepLayout() const {
  if (!alldirs) return;
  LayoutFile layout(alldirs->Settings());
  // The same file holds "view", which KeepViewOptions sets; reading first carries along what is
  // not set here.
  layout.Read();
  BRect frame = Frame();
  layout.SetValues("frame", {int32(frame.left), int32(frame.top), int32(frame.right), int32(frame.bottom)});
  layout.SetValues("split.panes", SizesOf(panesSplit_));
  layout.SetValues("split.lower", SizesOf(lowerSplit_));
  layout.SetValues("split.article", SizesOf(articleSplit_));
  layout.SetValues("headers.widths", headers_->ColumnWidths());
  layout.SetValues("groups.widths", groups_->ColumnWidths());
  const HeaderModel::Order& order = headerModel_.CurrentOrder();
  layout.SetValues("headers.order", {int32(order.role), order.descending, order.threadsByNewest});
  layout.SetValues("headers.killed", {headerModel_.ShowsKilled()});
  layout.Write();
}

const MainWindow* MainWindow::NewestOtherMainWindow() const {
  if (!be_app) return nullptr;
  // Windows are listed oldest first, so the search runs from the end.
  for (int32 index = be_app->CountWindows() - 1; index >= 0; --index) {
    auto* window = dynamic_cast<const MainWindow*>(be_app->WindowAt(index));
    if (window && window != this && !window->IsQuitting()) return window;
  }
  return nullptr;
}
