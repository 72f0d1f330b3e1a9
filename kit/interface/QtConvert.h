// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between the program's value types and Qt's. Texts from the
// network or the disk are bytes: valid UTF-8 is read as such, anything else
// as Latin-1, so no byte is ever dropped on the way to the screen.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <string>
#include <string_view>

#include "kit/interface/InterfaceDefs.h"
#include "kit/interface/Rect.h"

QString ToQString(std::string_view bytes);
QString ToQString(const char* text);  // null reads as the empty text
// The same for the screen, where a server's text must not hide or fake
// anything: control characters become their visible symbols (U+241B for
// an escape, U+240A for a line end), C1 controls U+FFFD, a tab a blank.
// With `keepLineEnds` a line end stays one (a label of several lines).
QString ToShownQString(std::string_view bytes, bool keepLineEnds = false);
std::string FromQString(const QString& text);

inline QColor ToQColor(rgb_color c) { return QColor(c.red, c.green, c.blue, c.alpha); }
inline rgb_color ToRgbColor(const QColor& c) {
  return rgb_color{uint8(c.red()), uint8(c.green()), uint8(c.blue()), uint8(c.alpha())};
}
class QPalette;
// A role's colour in a palette (InterfaceDefs.cpp).
rgb_color PaletteColor(const QPalette& palette, color_which which);

// A BRect includes its right and bottom pixels; a Qt rectangle's size counts them.
inline QRectF ToQRectF(const BRect& r) {
  return QRectF(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
}
QRect ToQRect(const BRect& r);
inline BRect ToBRect(const QRect& r) {
  return BRect(float(r.left()), float(r.top()), float(r.left() + r.width() - 1),
               float(r.top() + r.height() - 1));
}
inline QPointF ToQPointF(BPoint p) { return QPointF(p.x, p.y); }
