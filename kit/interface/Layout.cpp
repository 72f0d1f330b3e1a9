// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/Layout.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QFrame>
#include <QGroupBox>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/interface/QtConvert.h"

namespace {
constexpr const char* kWeightProperty = "parchlet.weight";

// Rounds to whole pixels and caps at the largest size Qt accepts, so a limit of 1e9 becomes
// QWIDGETSIZE_MAX.
int Limit(float value) {
  return int(std::min<double>(std::lround(value), QWIDGETSIZE_MAX));
}

// Stretch factors are whole numbers: a weight of 2.6 counts as 3 and 0.4 as 0, the same as no
// weight or a negative one.
int StretchOf(QWidget* widget) {
  QVariant weight = widget->property(kWeightProperty);
  return weight.isValid() ? std::max(0, int(std::lround(weight.toDouble()))) : 0;
}

// Whether the widget wants to grow along the group: lists and text do,
// labels and buttons keep their natural size whatever their weight.
bool Expands(QWidget* widget, bool vertical) {
  Qt::Orientation along = vertical ? Qt::Vertical : Qt::Horizontal;
  if (widget->sizePolicy().expandingDirections() & along) return true;
  // A group is a plain widget whose own policy does not expand; only its layout knows whether
  // something inside wants room.
  return widget->layout() && (widget->layout()->expandingDirections() & along);
}

void AddToBox(QBoxLayout* box, const LayoutItem& item, bool vertical) {
  if (item.kind == LayoutItem::kWidget) {
    if (item.widget) box->addWidget(item.widget, Expands(item.widget, vertical) ? StretchOf(item.widget) : 0);
  } else if (item.kind == LayoutItem::kSpace) {
    if (item.flexible)
      box->addStretch(1);
    else
      box->addSpacing(vertical ? item.height : item.width);
  }
}

QWidget* BoxOf(const std::vector<LayoutItem>& items, bool vertical) {
  auto* group = new QWidget;
  auto* box = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, group);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  for (const LayoutItem& item : items) AddToBox(box, item, vertical);
  return group;
}

// A pane of a splitter: the single widget of the run, or a group of it.
QWidget* PaneOf(const std::vector<LayoutItem>& run, bool vertical) {
  // A lone widget stays its own pane, so its weight is still found on it; a box made here carries
  // none.
  if (run.size() == 1 && run.front().kind == LayoutItem::kWidget) return run.front().widget;
  return BoxOf(run, vertical);
}

QWidget* Group(std::initializer_list<LayoutItem> items, bool vertical) {
  // There is always an open run, and each splitter item starts the next: a, b, splitter, c gives
  // {a, b} and {c}.
  std::vector<std::vector<LayoutItem>> runs(1);
  for (const LayoutItem& item : items) {
    if (item.kind == LayoutItem::kSplitter)
      runs.emplace_back();
    else
      runs.back().push_back(item);
  }
  if (runs.size() == 1) return BoxOf(runs.front(), vertical);
  auto* splitter = new QSplitter(vertical ? Qt::Vertical : Qt::Horizontal);
  splitter->setChildrenCollapsible(false);
  bool growsAcross = false, growsAlong = false;
  for (const auto& run : runs) {
    // A splitter item at either end, or two in a row, leaves an empty run, which must not become a
    // blank pane.
    if (run.empty()) continue;
    QWidget* pane = PaneOf(run, vertical);
    splitter->addWidget(pane);
    // The index comes from the splitter because skipped runs would put a run counter off. The
    // factor is at least 1, so panes with weight 3 and no weight share as 3 to 1.
    splitter->setStretchFactor(splitter->count() - 1, std::max(1, StretchOf(pane)));
    growsAlong = growsAlong || Expands(pane, vertical);
    growsAcross = growsAcross || Expands(pane, !vertical);
  }
  // A splitter has no layout to tell its group that its panes want room.
  QSizePolicy::Policy along = growsAlong ? QSizePolicy::Expanding : QSizePolicy::Preferred;
  QSizePolicy::Policy across = growsAcross ? QSizePolicy::Expanding : QSizePolicy::Preferred;
  // QSizePolicy takes the horizontal policy first, and for a vertical group that is the direction
  // across it.
  splitter->setSizePolicy(vertical ? across : along, vertical ? along : across);
  return splitter;
}

QFrame::Shadow ShadowOf(border_look look) {
  return look == M_RAISED_BORDER ? QFrame::Raised : QFrame::Sunken;
}
}  // namespace

LayoutItem LayoutItem::MakeSpace(int width, int height, bool flexible) {
  LayoutItem item(nullptr);
  item.kind = kSpace;
  item.width = width;
  item.height = height;
  item.flexible = flexible;
  return item;
}

LayoutItem LayoutItem::MakeSplitter() {
  LayoutItem item(nullptr);
  item.kind = kSplitter;
  return item;
}

LayoutItem Space(int width, int height) { return LayoutItem::MakeSpace(width, height, false); }

LayoutItem Space() { return LayoutItem::MakeSpace(0, 0, true); }

LayoutItem MSplitter() { return LayoutItem::MakeSplitter(); }

QWidget* VGroup(std::initializer_list<LayoutItem> items) { return Group(items, true); }

QWidget* HGroup(std::initializer_list<LayoutItem> items) { return Group(items, false); }

QWidget* MBorder(QWidget* content, border_look look, int spacing, const char* label) {
  QWidget* frame;
  if (look == M_LABELED_BORDER) {
    frame = new QGroupBox(ToQString(label));
  } else {
    auto* plain = new QFrame;
    plain->setFrameShape(look == M_NO_BORDER ? QFrame::NoFrame : QFrame::StyledPanel);
    plain->setFrameShadow(ShadowOf(look));
    frame = plain;
  }
  auto* box = new QVBoxLayout(frame);
  box->setContentsMargins(spacing, spacing, spacing, spacing);
  if (content) {
    box->addWidget(content);
    QVariant weight = content->property(kWeightProperty);
    // The enclosing group sees only the frame, so without this copy the content's weight would be
    // lost.
    if (weight.isValid()) frame->setProperty(kWeightProperty, weight);
  }
  return frame;
}

QTabWidget* TabGroup(std::initializer_list<std::pair<const char*, QWidget*>> pages) {
  auto* tabs = new QTabWidget;
  for (const auto& [label, page] : pages) tabs->addTab(page, ToQString(label));
  tabs->setCurrentIndex(0);
  return tabs;
}

QWidget* MScrollView(QWidget* view, bool horizontal, bool vertical, border_style border) {
  auto* area = dynamic_cast<QAbstractScrollArea*>(view);
  // A view that scrolls by itself, such as a list, is used directly; wrapping it would nest one
  // scroll area in another.
  if (!area) {
    auto* scroll = new QScrollArea;
    scroll->setWidget(view);
    scroll->setWidgetResizable(true);
    area = scroll;
  }
  area->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  area->setFrameShape(border == B_NO_BORDER ? QFrame::NoFrame
                      : border == B_PLAIN_BORDER ? QFrame::Box
                                                 : QFrame::StyledPanel);
  area->setFrameShadow(border == B_PLAIN_BORDER ? QFrame::Plain : QFrame::Sunken);
  // When the view is its own scroll area, this writes the same value back and changes nothing.
  QVariant weight = view->property(kWeightProperty);
  if (weight.isValid()) area->setProperty(kWeightProperty, weight);
  return area;
}

void SetMinimax(QWidget* widget, const minimax& limits) {
  if (!widget) return;
  // The minimums go first because the maximums below are compared with them: a minimum of 100 with
  // a maximum of 50 gives a fixed width of 100. A negative limit leaves the widget's present one
  // in place.
  if (limits.minWidth >= 0) widget->setMinimumWidth(Limit(limits.minWidth));
  if (limits.minHeight >= 0) widget->setMinimumHeight(Limit(limits.minHeight));
  if (limits.maxWidth >= 0) widget->setMaximumWidth(std::max(Limit(limits.maxWidth), widget->minimumWidth()));
  if (limits.maxHeight >= 0)
    widget->setMaximumHeight(std::max(Limit(limits.maxHeight), widget->minimumHeight()));
  widget->setProperty(kWeightProperty, double(limits.weight));
}
