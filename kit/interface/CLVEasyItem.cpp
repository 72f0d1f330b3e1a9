// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/CLVEasyItem.h"

#include <cmath>

#include "kit/interface/Font.h"
#include "kit/interface/TextTruncation.h"
#include "kit/interface/View.h"

namespace {
// Text starts this far right of the cell's edge, and the shortened form
// leaves twice that free.
constexpr float kTextInset = 2;
}  // namespace

CLVEasyItem::CLVEasyItem(uint32 level, bool superitem, bool expanded, float minHeight)
    : CLVListItem(level, superitem, expanded, minHeight) {}

CLVEasyItem::~CLVEasyItem() = default;

void CLVEasyItem::SetColumnContent(int column, const char* text, bool truncate) {
  if (column < 0) return;
  // Cells grow on demand: setting column 3 of a new item makes four.
  if (size_t(column) >= cells_.size()) cells_.resize(size_t(column) + 1);
  Cell& cell = cells_[size_t(column)];
  // Starting afresh also drops the shortened form of the old text; null or "" stops here.
  cell = Cell();
  if (!text || !*text) return;
  cell.empty = false;
  cell.truncate = truncate;
  cell.text = text;
}

const char* CLVEasyItem::GetColumnContentText(int column) const {
  if (column < 0 || size_t(column) >= cells_.size() || cells_[size_t(column)].empty) return nullptr;
  return cells_[size_t(column)].text.c_str();
}

const std::string& CLVEasyItem::TextToDraw(Cell& cell, float width, BView* owner) {
  if (!cell.truncate) return cell.text;
  // Measuring text is slow, so the shortened form is kept until the width differs. A cell 100 wide
  // leaves 96 for the text.
  if (cell.shownWidth != width) {
    BFont font;
    owner->GetFont(&font);
    cell.shown = TruncateToWidth(cell.text, width - 2 * kTextInset, font);
    cell.shownWidth = width;
  }
  return cell.shown;
}

void CLVEasyItem::DrawItemColumn(BView* owner, BRect rect, int32 column, bool complete) {
  owner->SetLowColor(IsSelected() ? PlainSelection(owner) : PlainBackground(owner));
  owner->SetDrawingMode(B_OP_COPY);
  // An unselected row in a partial redraw keeps the background it has.
  if (IsSelected() || complete) owner->FillRect(rect, B_SOLID_LOW);
  if (column < 0 || size_t(column) >= cells_.size() || cells_[size_t(column)].empty) return;
  // Keeps text that isn't shortened from running into the next column; the clipping is lifted
  // again after drawing.
  BRegion clip(rect);
  owner->ConstrainClippingRegion(&clip);
  owner->SetHighColor(PlainText(owner));
  // A BRect's edges are both inside it, so 0 to 99 is 100 wide.
  const std::string& text = TextToDraw(cells_[size_t(column)], rect.Width() + 1, owner);
  owner->DrawString(text.c_str(), BPoint(rect.left + kTextInset, rect.top + textOffset_));
  owner->ConstrainClippingRegion(nullptr);
}

void CLVEasyItem::Update(BView* owner, const BFont* font) {
  CLVListItem::Update(owner, font);
  // Without a font there is nothing to measure, and the old offset and shortened texts stay.
  if (!font) return;
  font_height metrics;
  font->GetHeight(&metrics);
  // Ascent 12 and descent 4 in a row 20 high put the baseline at 12 + (20 - 16) / 2 = 14.
  float ascent = std::ceil(metrics.ascent), descent = std::ceil(metrics.descent);
  // Centre the line of text in the row.
  textOffset_ = ascent + (Height() - (ascent + descent)) / 2;
  // No cell is -1 wide, so each is shortened again with the new font.
  for (Cell& cell : cells_) cell.shownWidth = -1;
}

void CLVEasyItem::ColumnWidthChanged(int32 column, float, ColumnListView*) {
  // Shortened again for the new width when next drawn.
  if (column >= 0 && size_t(column) < cells_.size()) cells_[size_t(column)].shownWidth = -1;
}

std::string CLVEasyItem::AccessibleText(int32 columnIndex) const {
  const char* text = GetColumnContentText(columnIndex);
  // A std::string can't be built from the null that an empty cell gives.
  return text ? text : "";
}
