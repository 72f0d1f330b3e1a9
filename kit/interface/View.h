// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing side of a view, over QPainter. A list item's own drawing code
// paints through it: colours, fills, strings, font metrics, clipping. It
// draws only while a paint pass has attached a painter (BeginDrawing);
// outside one, drawing calls do nothing and Invalidate asks for a repaint.
#pragma once

#include <QRegion>

#include "kit/interface/Font.h"
#include "kit/interface/InterfaceDefs.h"
#include "kit/interface/Rect.h"
#include "kit/interface/Region.h"

class BBitmap;
class QPainter;

class BView {
 public:
  BView();
  virtual ~BView();
  BView(const BView&) = delete;
  BView& operator=(const BView&) = delete;

  void SetHighColor(rgb_color color) { high_ = color; }
  void SetHighColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { high_ = make_color(r, g, b, a); }
  rgb_color HighColor() const { return high_; }
  void SetLowColor(rgb_color color) { low_ = color; }
  void SetLowColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { low_ = make_color(r, g, b, a); }
  rgb_color LowColor() const { return low_; }
  virtual void SetViewColor(rgb_color color) { view_ = color; }
  rgb_color ViewColor() const { return view_; }
  void SetDrawingMode(drawing_mode mode) { mode_ = mode; }
  // The colour of a role in the palette the view is drawn with: every
  // colour an item draws in comes from here, so that a light or a dark
  // desktop theme shows alike.
  virtual rgb_color UiColor(color_which which) const { return ui_color(which); }
  drawing_mode DrawingMode() const { return mode_; }

  virtual void SetFont(const BFont* font);
  void GetFont(BFont* font) const;
  void GetFontHeight(font_height* height) const { font_.GetHeight(height); }
  float StringWidth(const char* text) const { return font_.StringWidth(text); }
  float StringWidth(const char* text, int32 length) const { return font_.StringWidth(text, length); }

  void FillRect(BRect rect, pattern which = B_SOLID_HIGH);
  void StrokeRect(BRect rect, pattern which = B_SOLID_HIGH);
  void StrokeLine(BPoint from, BPoint to, pattern which = B_SOLID_HIGH);
  void FillTriangle(BPoint a, BPoint b, BPoint c, pattern which = B_SOLID_HIGH);
  // `where` is the left end of the baseline.
  void DrawString(const char* text, BPoint where);
  void DrawString(const char* text, int32 length, BPoint where);
  void DrawBitmap(const BBitmap* bitmap, BPoint where);

  // Limits drawing to the region (within what the paint pass allows);
  // null lifts the limit again.
  void ConstrainClippingRegion(const BRegion* region);

  // The visible part of the view, in its own coordinates.
  virtual BRect Bounds() const;
  virtual void Invalidate(BRect rect);
  virtual void Invalidate();

  // A paint pass attaches its painter for the duration of the drawing;
  // the high and low colours start as the palette's text and base.
  void BeginDrawing(QPainter* painter);
  void EndDrawing();
  bool IsDrawing() const { return painter_ != nullptr; }

 private:
  void UsePen(pattern which);
  rgb_color Colour(pattern which) const { return which == B_SOLID_LOW ? low_ : high_; }

  QPainter* painter_ = nullptr;
  bool baseClipping_ = false;
  rgb_color high_{0, 0, 0, 255};
  rgb_color low_{255, 255, 255, 255};
  rgb_color view_{255, 255, 255, 255};
  drawing_mode mode_ = B_OP_COPY;
  BFont font_;
  QRegion baseClip_;
};
