// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/View.h"

#include <QPainter>
#include <QPolygonF>
#include <cstring>

#include "kit/interface/Bitmap.h"
#include "kit/interface/QtConvert.h"

// Draws through a QPainter that is borrowed between BeginDrawing and EndDrawing. Each drawing call
// returns early without a painter, then sets the pen or brush it needs from the high or low
// colour. The clip found at the start of the pass bounds the later ones.
BView::BView() = default;

BView::~BView() = default;

void BView::SetFont(const BFont* font) {
  // Kept even outside a paint pass; the next BeginDrawing applies it.
  if (font) font_ = *font;
  if (painter_) painter_->setFont(font_.QtFont());
}

void BView::GetFont(BFont* font) const {
  if (font) *font = font_;
}

void BView::BeginDrawing(QPainter* painter) {
  painter_ = painter;
  // Colours set in an earlier pass don't carry over into this one.
  high_ = UiColor(B_LIST_ITEM_TEXT_COLOR);
  low_ = UiColor(B_LIST_BACKGROUND_COLOR);
  painter_->save();
  painter_->setFont(font_.QtFont());
  painter_->setRenderHint(QPainter::Antialiasing, false);
  // Remembered because ConstrainClippingRegion replaces the painter's clip and must be able to
  // return to this one.
  baseClipping_ = painter_->hasClipping();
  baseClip_ = baseClipping_ ? painter_->clipRegion() : QRegion();
}

void BView::EndDrawing() {
  if (!painter_) return;
  // Balances the save in BeginDrawing, giving the painter back with its own font, pen and clip.
  painter_->restore();
  painter_ = nullptr;
}

void BView::UsePen(pattern which) {
  painter_->setPen(QPen(ToQColor(Colour(which)), 1));
  painter_->setBrush(Qt::NoBrush);
}

void BView::FillRect(BRect rect, pattern which) {
  if (!painter_ || !rect.IsValid()) return;
  painter_->fillRect(ToQRectF(rect), ToQColor(Colour(which)));
}

void BView::StrokeRect(BRect rect, pattern which) {
  if (!painter_ || !rect.IsValid()) return;
  UsePen(which);
  // Unlike a fill, an outline takes no extra pixel: for (0, 0, 9, 9) the size is 9 x 9, and the
  // one-pixel pen draws its far lines at 9.
  painter_->drawRect(QRectF(rect.left, rect.top, rect.Width(), rect.Height()));
}

void BView::StrokeLine(BPoint from, BPoint to, pattern which) {
  if (!painter_) return;
  UsePen(which);
  painter_->drawLine(ToQPointF(from), ToQPointF(to));
}

void BView::FillTriangle(BPoint a, BPoint b, BPoint c, pattern which) {
  if (!painter_) return;
  painter_->setPen(Qt::NoPen);
  painter_->setBrush(ToQColor(Colour(which)));
  // Smooths the slanted edges only; it is switched off again below so that later lines and
  // rectangles stay sharp.
  painter_->setRenderHint(QPainter::Antialiasing, true);
  painter_->drawPolygon(QPolygonF({ToQPointF(a), ToQPointF(b), ToQPointF(c)}));
  painter_->setRenderHint(QPainter::Antialiasing, false);
}

void BView::DrawString(const char* text, BPoint where) {
  if (!painter_ || !text) return;
  UsePen(B_SOLID_HIGH);
  painter_->drawText(ToQPointF(where), ToShownQString(text));
}

void BView::DrawString(const char* text, int32 length, BPoint where) {
  if (!painter_ || !text || length <= 0) return;
  UsePen(B_SOLID_HIGH);
  // strnlen stops at a null byte, so length may exceed the text.
  painter_->drawText(ToQPointF(where), ToShownQString(std::string_view(text, strnlen(text, size_t(length)))));
}

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where) {
  if (!painter_ || !bitmap || !bitmap->IsValid()) return;
  painter_->drawImage(ToQPointF(where), bitmap->Image());
}

void BView::ConstrainClippingRegion(const BRegion* region) {
  if (!painter_) return;
  if (!region) {
    if (baseClipping_)
      painter_->setClipRegion(baseClip_);
    else
      painter_->setClipping(false);
    return;
  }
  QRegion clip;
  for (int32 i = 0; i < region->CountRects(); ++i) clip += ToQRect(region->RectAt(i));
  // setClipRegion replaces the old clip, so the pass's own limit has to be intersected in by hand.
  painter_->setClipRegion(baseClipping_ ? clip.intersected(baseClip_) : clip);
}

BRect BView::Bounds() const {
  // The last pixel is included: a device 100 wide gives right 99.
  if (painter_ && painter_->device())
    return BRect(0, 0, float(painter_->device()->width() - 1), float(painter_->device()->height() - 1));
  return BRect();
}

void BView::Invalidate(BRect) {}

void BView::Invalidate() {}
