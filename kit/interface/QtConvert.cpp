// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/QtConvert.h"

#include <QStringDecoder>
#include <cmath>

// Converts between byte strings and Qt text, and covers a BRect with a whole-pixel QRect.
// ToShownQString decodes through the string_view form of ToQString, then swaps control characters
// one for one, so the length stays the same.
QString ToQString(std::string_view bytes) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

QString ToQString(const char* text) { return text ? ToQString(std::string_view(text)) : QString(); }

QString ToShownQString(std::string_view bytes, bool keepLineEnds) {
  QString text = ToQString(bytes);
  for (QChar& c : text) {
    // The visible symbols stand from U+2400 in code order, so a carriage return (0x0d) becomes
    // U+240D.
    char16_t code = c.unicode();
    if (code == u'\t') c = u' ';
    else if (code == u'\n' && keepLineEnds) continue;
    else if (code < 0x20) c = QChar(char16_t(0x2400 + code));
    else if (code == 0x7f) c = QChar(char16_t(0x2421));
    else if (code >= 0x80 && code < 0xa0) c = QChar(char16_t(0xfffd));
  }
  return text;
}

std::string FromQString(const QString& text) { return text.toStdString(); }

QRect ToQRect(const BRect& r) {
  // Round outwards so that a fractional rectangle is covered whole.
  int left = int(std::floor(r.left));
  int top = int(std::floor(r.top));
  int right = int(std::ceil(r.right));
  int bottom = int(std::ceil(r.bottom));
  // Two corner points are both included, as in a BRect: a right edge of 9.2 gives 10, and pixel 10
  // is covered.
  return QRect(QPoint(left, top), QPoint(right, bottom));
}
