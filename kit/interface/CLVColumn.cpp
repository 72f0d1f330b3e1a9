// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/CLVColumn.h"

#include <algorithm>

#include "kit/interface/ColumnListView.h"

// An expander ignores the widths passed in; another column starts no narrower than its minimum, so
// width 10 with minimum 20 gives 20.
CLVColumn::CLVColumn(const char* label, float width, uint32 flags, float minWidth)
    : label_(label ? label : ""), flags_(flags), minWidth_(std::max(0.0f, minWidth)) {
  if (IsExpander()) {
    flags_ |= CLV_NOT_RESIZABLE;
    minWidth_ = width = kExpanderWidth;
  }
  width_ = std::max(width, minWidth_);
}

void CLVColumn::SetWidth(float width) {
  width = IsExpander() ? kExpanderWidth : std::max(width, minWidth_);
  // Once attached, the list does the resizing, by column index.
  if (owner_)
    owner_->ResizeColumn(index_, width);
  else
    width_ = width;
}

void CLVColumn::Attach(ColumnListView* owner, int32 index) {
  owner_ = owner;
  index_ = index;
}
