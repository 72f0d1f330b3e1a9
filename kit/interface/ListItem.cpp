// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/ListItem.h"

#include <cmath>

#include "kit/interface/Font.h"

BListItem::BListItem(uint32 outlineLevel, bool expanded)
    : outlineLevel_(outlineLevel), expanded_(expanded) {}

BListItem::~BListItem() {
  if (owner_) owner_->ItemDeleted(this);
}

// Without a font the height stays as it was.
void BListItem::Update(BView*, const BFont* font) {
  if (!font) return;
  font_height metrics;
  font->GetHeight(&metrics);
  // A little air above and below the text line.
  height_ = std::ceil(metrics.ascent) + std::ceil(metrics.descent) + std::ceil(metrics.leading) + 2;
}
