// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/CLVListItem.h"

#include <algorithm>
#include <cmath>

#include "kit/interface/CLVRowModel.h"
#include "kit/interface/ColorMix.h"
#include "kit/interface/Font.h"
#include "kit/interface/View.h"

// Holds what the rows of a column list share: a minimum height, a link to the list that owns them
// and the palette's plain colours. The constructor starts a row at its minimum height; Update()
// later takes the height the font asks for, but never less. A row deleted while it is in a list
// reports this to the list from its destructor.
CLVListItem::CLVListItem(uint32 level, bool superitem, bool expanded, float minHeight)
    : BListItem(level, expanded), superItem_(superitem), minHeight_(minHeight) {
  SetHeight(minHeight);
}

CLVListItem::~CLVListItem() {
  // Told here, while the row is still a CLVListItem, not in ~BListItem.
  if (BListItemOwner* owner = Owner()) {
    // Cleared first, so the owner is told by a row that no longer points back at it.
    SetOwner(nullptr);
    owner->ItemDeleted(this);
  }
}

void CLVListItem::Update(BView* owner, const BFont* font) {
  BListItem::Update(owner, font);
  SetHeight(std::max(Height(), minHeight_));
}

float CLVListItem::CentredBaseline(BView* owner, const BFont* font) const {
  font_height metrics;
  if (font)
    font->GetHeight(&metrics);
  else if (owner)
    owner->GetFontHeight(&metrics);
  // Whole-pixel metrics: ascent 11.2 and descent 2.6 become 12 and 3, and a height of 21 puts the
  // baseline at 12 + 6 / 2 = 15.
  float ascent = std::ceil(metrics.ascent), descent = std::ceil(metrics.descent);
  return ascent + (Height() - (ascent + descent)) / 2;
}

rgb_color CLVListItem::PlainBackground(const BView* owner) {
  return owner ? owner->UiColor(B_LIST_BACKGROUND_COLOR) : ui_color(B_LIST_BACKGROUND_COLOR);
}

rgb_color CLVListItem::PlainText(const BView* owner) {
  return owner ? owner->UiColor(B_LIST_ITEM_TEXT_COLOR) : ui_color(B_LIST_ITEM_TEXT_COLOR);
}

rgb_color CLVListItem::PlainSelection(const BView* owner) {
  // 178 of 255 toward the base: black on white gives 178, 178, 178.
  return mix_color(PlainText(owner), PlainBackground(owner), 178);
}

void CLVListItem::ColumnWidthChanged(int32, float, ColumnListView*) {}

void CLVListItem::FrameChanged(int32, BRect, ColumnListView*) {}

CLVListItem* CLVListItem::Superitem() const {
  // A row in no list has no owner to ask, and so no super item.
  auto* rows = dynamic_cast<CLVRowModel*>(Owner());
  return rows ? rows->SuperitemOf(this) : nullptr;
}

std::string CLVListItem::AccessibleText(int32) const { return std::string(); }
