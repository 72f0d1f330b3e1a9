// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/CLVEasyFormatItem.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/interface/Bitmap.h"
#include "kit/interface/ColorMix.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/Font.h"
#include "kit/interface/Region.h"
#include "kit/interface/TextTruncation.h"
#include "kit/interface/View.h"
#include "reader/ReaderColours.h"

namespace {
// Text starts this far right of the cell's edge; the shortened form leaves
// as much free on the right.
constexpr float kTextInset = 2;

// Keeps the text or picture of each column of a list row and draws it, cutting long texts to the
// column's width. SetColumnContent fills a cell, DrawItemColumn records where it was drawn, and
// the geometry methods later use that frame to move cells and to repaint as little as they can.
// Cutting is put off: a cell marked kNeedsTruncation is cut when it is next drawn, so rows out of
// sight cost no measuring. The full text stays in the cell beside the shortened one, so every cut
// starts from the whole.
float PixelWidth(BRect rect) { return rect.Width() + 1; }

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The bytes two texts share at their start, never ending inside a character.
size_t CommonStart(const std::string& a, const std::string& b) {
  // "é" is C3 A9 and "è" is C3 A8, so "aé" and "aè" share two bytes; the second loop steps back to
  // 1, the start of the character that differs.
  size_t same = 0;
  while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
  while (same > 0 && same < a.size() && IsContinuationByte(a[same])) --same;
  return same;
}

// Shortened texts are measured in the system's plain font, whatever the
// list draws with, so that every list cuts a text at the same place.
const BFont& MeasuringFont(const BFont& fallback) { return be_plain_font ? *be_plain_font : fallback; }

// The kind carries flags beside the base kind, so it is masked before comparing.
bool IsText(uint32 kind) {
  uint32 base = kind & CLVEasyFormatItem::kKindMask;
  return base == CLVEasyFormatItem::kText || base == CLVEasyFormatItem::kTruncatedText;
}
}  // namespace

CLVEasyFormatItem::CLVEasyFormatItem(uint32 level, bool superitem, bool expanded, float minHeight)
    : CLVListItem(level, superitem, expanded, minHeight) {}

CLVEasyFormatItem::~CLVEasyFormatItem() = default;

// ---- contents ----

CLVEasyFormatItem::Cell* CLVEasyFormatItem::CellAt(int column) {
  return column >= 0 && size_t(column) < cells_.size() ? &cells_[size_t(column)] : nullptr;
}

const CLVEasyFormatItem::Cell* CLVEasyFormatItem::CellAt(int column) const {
  return column >= 0 && size_t(column) < cells_.size() ? &cells_[size_t(column)] : nullptr;
}

CLVEasyFormatItem::Cell& CLVEasyFormatItem::MakeCell(int column) {
  // Growing the vector can move the cells, so no Cell pointer or reference may be kept across this
  // call.
  if (size_t(column) >= cells_.size()) cells_.resize(size_t(column) + 1);
  Cell& cell = cells_[size_t(column)];
  // Resetting drops the old text, picture and frame, so nothing of the former content outlives a
  // change.
  cell = Cell();
  return cell;
}

void CLVEasyFormatItem::SetColumnContent(int column, const char* text, bool truncate) {
  if (column < 0) return;
  Cell& cell = MakeCell(column);
  // Null and empty text both leave the cell empty, and GetColumnContentText then gives null for
  // it.
  if (!text || !*text) return;
  cell.text = text;
  cell.kind = truncate ? kTruncatedText | kNeedsTruncation : kText;
}

void CLVEasyFormatItem::SetColumnContent(int column, const BBitmap* bitmap, float horizontalOffset, bool copy) {
  if (column < 0) return;
  Cell& cell = MakeCell(column);
  if (!bitmap) return;
  cell.picture = std::make_unique<Picture>();
  cell.picture->offset = std::trunc(horizontalOffset);
  // Only the pointer is kept here, so without `copy` the caller's bitmap must outlive its use in
  // this cell.
  cell.picture->bitmap = bitmap;
  cell.kind = kBitmap;
  if (!copy) return;
  cell.picture->owned = std::make_unique<BBitmap>(bitmap->Bounds(), bitmap->ColorSpace());
  // The smaller of the two lengths keeps the copy inside both buffers, should their sizes differ.
  size_t length = size_t(std::min(bitmap->BitsLength(), cell.picture->owned->BitsLength()));
  if (length > 0) std::memcpy(cell.picture->owned->Bits(), bitmap->Bits(), length);
  cell.picture->bitmap = cell.picture->owned.get();
  cell.kind = kBitmap | kOwnedBitmap;
}

const char* CLVEasyFormatItem::GetColumnContentText(int column) const {
  const Cell* cell = CellAt(column);
  return cell && IsText(cell->kind) ? cell->text.c_str() : nullptr;
}

const BBitmap* CLVEasyFormatItem::GetColumnContentBitmap(int column) const {
  const Cell* cell = CellAt(column);
  return cell && cell->picture ? cell->picture->bitmap : nullptr;
}

uint32 CLVEasyFormatItem::GetColumnContentKind(int column) const {
  const Cell* cell = CellAt(column);
  return cell ? cell->kind : uint32(kEmpty);
}

rgb_color CLVEasyFormatItem::GetTextColor() const { return textColor_ ? *textColor_ : PlainText(nullptr); }

int CLVEasyFormatItem::CompareItems(const CLVListItem* a, const CLVListItem* b, int32 column) {
  auto* left = dynamic_cast<const CLVEasyFormatItem*>(a);
  auto* right = dynamic_cast<const CLVEasyFormatItem*>(b);
  if (!left || !right) return 0;
  // This is the full text, so sorting does not depend on how narrow the column is.
  const char* leftText = left->GetColumnContentText(column);
  const char* rightText = right->GetColumnContentText(column);
  if (!leftText || !rightText) return 0;
  return strcasecmp(leftText, rightText);
}

// ---- drawing ----

void CLVEasyFormatItem::Update(BView* owner, const BFont* font) {
  CLVListItem::Update(owner, font);
  // The list hands over the font it draws with.
  textOffset_ = CentredBaseline(owner, font);
  // Another font cuts texts elsewhere.
  for (Cell& cell : cells_)
    if (IsShortened(cell)) cell.kind |= kNeedsTruncation;
}

void CLVEasyFormatItem::DrawItemColumn(BView* owner, BRect rect, int32 column, bool complete) {
  owner->SetLowColor(IsSelected() ? reader_colours::Selection(reader_colours::Current()) : PlainBackground(owner));
  owner->SetDrawingMode(B_OP_COPY);
  // A selected row paints its background even when no complete redraw was asked for, since its
  // colour differs from the list's.
  if (IsSelected() || complete) owner->FillRect(rect, B_SOLID_LOW);
  Cell* cell = CellAt(column);
  if (!cell) return;
  // Clipping keeps long text and wide pictures out of the neighbouring columns; it is lifted again
  // at the end.
  BRegion clip(rect);
  owner->ConstrainClippingRegion(&clip);
  // The frame and width noted here are what ColumnWidthChanged and FrameChanged start from.
  cell->frame = rect;
  if (auto* list = dynamic_cast<ColumnListView*>(owner))
    if (CLVColumn* clvColumn = list->ColumnAt(column)) cell->columnWidth = clvColumn->Width();
  if (IsText(cell->kind)) DrawText(owner, *cell, rect);
  if ((cell->kind & kKindMask) == kBitmap) DrawBitmap(owner, *cell, rect);
  owner->ConstrainClippingRegion(nullptr);
}

void CLVEasyFormatItem::DrawText(BView* owner, Cell& cell, BRect rect) {
  rgb_color colour = GetTextColor();
  if (IsSelected()) colour = reader_colours::OnSelection(colour, reader_colours::Current(), kDimmedContrast);
  owner->SetHighColor(colour);
  // A cell drawn at another width than it was cut for (a row that was off
  // screen while its column changed) is cut again first.
  if ((cell.kind & kNeedsTruncation) || (IsShortened(cell) && cell.shownWidth != PixelWidth(rect))) {
    // The rectangle TruncateText returns is not needed, as the cell is being drawn now. Setting
    // the kind afterwards clears kNeedsTruncation.
    BFont font;
    owner->GetFont(&font);
    TruncateText(cell, PixelWidth(rect), font);
    cell.kind = kTruncatedText;
  }
  const std::string& text = IsShortened(cell) ? cell.shown : cell.text;
  owner->DrawString(text.c_str(), BPoint(rect.left + kTextInset, rect.top + textOffset_));
}

void CLVEasyFormatItem::DrawBitmap(BView* owner, const Cell& cell, BRect rect) {
  if (!cell.picture) return;
  const BBitmap* bitmap = cell.picture->bitmap;
  float left = rect.left + cell.picture->offset;
  // Centres the picture in the row: with 17 for the row and 12 for the bitmap, 5 are free, and 2.5
  // is rounded up to 3 below the top.
  float freeHeight = rect.Height() - bitmap->Bounds().Height();
  float top = rect.top + std::ceil(freeHeight / 2);
  owner->SetDrawingMode(B_OP_OVER);
  owner->DrawBitmap(bitmap, BPoint(left, top));
  owner->SetDrawingMode(B_OP_COPY);
}

// Cuts the text for `width` and says which part of the drawn cell now
// shows something else (kNotDrawn: nothing, or the cell is not on screen).
BRect CLVEasyFormatItem::TruncateText(Cell& cell, float width, const BFont& font) {
  // The inset is taken off on both sides: a cell 100 pixels wide leaves 96 for the text.
  std::string shortened = TruncateToWidth(cell.text, width - 2 * kTextInset, MeasuringFont(font));
  cell.shownWidth = width;
  // The width is noted before this return, or DrawText would cut the same text again at each
  // drawing.
  if (shortened == cell.shown) return kNotDrawn;
  BRect changed = kNotDrawn;
  if (IsDrawn(cell)) {
    // The shared start is already on screen as it should be, so the changed part begins where the
    // old and new texts differ.
    size_t same = CommonStart(shortened, cell.shown);
    changed = cell.frame;
    changed.left += font.StringWidth(shortened.data(), int32(same)) + kTextInset;
  }
  cell.shown = std::move(shortened);
  return changed;
}

// ---- geometry changes ----

void CLVEasyFormatItem::ShiftCellsRightOf(float edge, float delta) {
  for (Cell& cell : cells_)
    if (IsDrawn(cell) && cell.frame.left > edge) cell.frame.OffsetBy(delta, 0);
}

void CLVEasyFormatItem::ColumnWidthChanged(int32 column, float columnWidth, ColumnListView* view) {
  Cell* cell = CellAt(column);
  if (!cell || !IsDrawn(*cell)) return;
  // A column going from 100 to 120 gives a delta of 20: this cell's right edge and the cells to
  // its right move by 20. Position on screen decides which cells move, not the column number.
  float delta = columnWidth - cell->columnWidth;
  cell->columnWidth = columnWidth;
  cell->frame.right += delta;
  ShiftCellsRightOf(cell->frame.left, delta);
  // Cells that are not shortened need no new cut, but their neighbours had to be shifted first.
  if (!IsShortened(*cell)) return;
  BRect bounds = view ? view->Bounds() : BRect();
  bool onScreen = view && IsShownInList() && cell->frame.top <= bounds.bottom && cell->frame.bottom >= bounds.top;
  if (!onScreen) {
    // The row can't be seen, so the cut waits for the next drawing.
    cell->kind = kTruncatedText | kNeedsTruncation;
    return;
  }
  BFont font;
  view->GetFont(&font);
  BRect changed = TruncateText(*cell, PixelWidth(cell->frame), font);
  cell->kind = kTruncatedText;
  if (changed != kNotDrawn) view->Invalidate(changed);
}

void CLVEasyFormatItem::FrameChanged(int32 column, BRect newFrame, ColumnListView* view) {
  Cell* cell = CellAt(column);
  if (!cell || !IsDrawn(*cell) || !IsShortened(*cell) || cell->frame == newFrame) return;
  cell->frame = newFrame;
  if (!view || !newFrame.Intersects(view->Bounds())) {
    cell->kind = kTruncatedText | kNeedsTruncation;
    return;
  }
  BFont font;
  view->GetFont(&font);
  // The old text is kept for comparison because the cell has a new frame: if the cut changed, the
  // whole new frame is repainted, not just the tail TruncateText reports.
  std::string before = cell->shown;
  TruncateText(*cell, PixelWidth(newFrame), font);
  cell->kind = kTruncatedText;
  if (cell->shown != before) view->Invalidate(newFrame);
}
