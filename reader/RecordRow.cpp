// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/RecordRow.h"

#include <cmath>

#include "kit/interface/Font.h"
#include "kit/interface/Region.h"
#include "kit/interface/TextTruncation.h"
#include "kit/interface/View.h"

namespace {
// Text starts this far right of the cell's edge; the shortened form leaves
// as much free on the right.
constexpr float kTextInset = 2;

// Measured in the system's plain font, so every list cuts a text alike.
const BFont& MeasuringFont(const BFont& fallback) { return be_plain_font ? *be_plain_font : fallback; }
}  // namespace

RecordRow::RecordRow(uint32 level, bool superitem, bool expanded) : CLVListItem(level, superitem, expanded, 0) {}

bool RecordRow::Shortens(int) const { return true; }
rgb_color RecordRow::TextColour() const { return PlainText(nullptr); }
rgb_color RecordRow::SelectedColour() const { return PlainSelection(nullptr); }
bool RecordRow::Bold() const { return false; }

// Keeps the baseline for DrawItemColumn, which adds it to each cell's top. Until the first call it
// is 0, so this has to run before a row is drawn.
void RecordRow::Update(BView* owner, const BFont* font) {
  CLVListItem::Update(owner, font);
  textOffset_ = CentredBaseline(owner, font);
}

void RecordRow::DrawItemColumn(BView* owner, BRect rect, int32 column, bool complete) {
  owner->SetLowColor(IsSelected() ? SelectedColour() : PlainBackground(owner));
  owner->SetDrawingMode(B_OP_COPY);
  if (IsSelected() || complete) owner->FillRect(rect, B_SOLID_LOW);
  // A negative column gets the background only. This return and the one for empty text come before
  // the clipping is set, so neither leaves it behind.
  if (column < 0) return;
  std::string text = CellText(column);
  if (text.empty()) return;
  BRegion clip(rect);
  owner->ConstrainClippingRegion(&clip);
  BFont font;
  owner->GetFont(&font);
  // Kept to be put back at the end: the view's font would otherwise stay bold for whatever is
  // drawn next.
  const BFont plain = font;
  if (Bold()) {
    font.SetFace(B_BOLD_FACE);
    owner->SetFont(&font);
  }
  if (Shortens(column)) {
    BFont measuring = MeasuringFont(font);
    if (Bold()) measuring.SetFace(B_BOLD_FACE);
    // BRect's Width() is right minus left, one less than the pixels covered. A cell from 0 to 99
    // leaves 99 + 1 - 4 = 96 for the text.
    text = TruncateToWidth(text, rect.Width() + 1 - 2 * kTextInset, measuring);
  }
  owner->SetHighColor(TextColour());
  owner->DrawString(text.c_str(), BPoint(rect.left + kTextInset, rect.top + textOffset_));
  if (Bold()) owner->SetFont(&plain);
  owner->ConstrainClippingRegion(nullptr);
}

std::string RecordRow::AccessibleText(int32 columnIndex) const { return CellText(int(columnIndex)); }
