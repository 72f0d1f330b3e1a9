#include "kit/interface/MTextView.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>
#include <cstring>

#include "kit/interface/QtConvert.h"

MTextView::MTextView() { setLineWrapMode(QPlainTextEdit::WidgetWidth); }

void MTextView::SetText(const char* text) { setPlainText(ToQString(text)); }

std::string MTextView::Text() const { return FromQString(toPlainText()); }

void MTextView::Insert(const char* text) {
  if (text) insertPlainText(ToQString(text));
}

void MTextView::Insert(const char* text, int32 length) {
  if (!text || length <= 0) return;
  insertPlainText(ToQString(std::string_view(text, strnlen(text, size_t(length)))));
}

void MTextView::Insert(int32 offset, const char* text, int32 length) {
  QTextCursor cursor = textCursor();
  cursor.setPosition(CharacterPosition(offset));
  setTextCursor(cursor);
  Insert(text, length);
}

int MTextView::CharacterPosition(int32 byteOffset) const {
  std::string text = Text();
  size_t bytes = byteOffset < 0 ? 0 : std::min(size_t(byteOffset), text.size());
  return int(QString::fromUtf8(text.data(), qsizetype(bytes)).size());
}

void MTextView::MakeEditable(bool editable) {
  setReadOnly(!editable);
  // Read-only text can still be selected and copied from the keyboard.
  if (!editable) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void MTextView::SetTextColors(const std::vector<ColorRun>& runs) {
  // One walk over the text turns byte offsets into character positions.
  std::string text = Text();
  size_t byte = 0;
  int position = 0;
  auto advance = [&](size_t to) {
    to = std::min(to, text.size());
    for (; byte < to; ++byte) {
      auto c = static_cast<unsigned char>(text[byte]);
      if ((c & 0xC0) != 0x80) position += c >= 0xF0 ? 2 : 1;  // beyond the BMP: two UTF-16 units
    }
    return position;
  };
  QTextCursor cursor(document());
  for (const ColorRun& run : runs) {
    if (run.from < byte) continue;
    cursor.setPosition(advance(run.from));
    cursor.setPosition(advance(run.to), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(ToQColor(run.color));
    cursor.mergeCharFormat(format);
  }
}

rgb_color MTextView::TextColorAt(int32 offset) const {
  QTextCursor cursor(document());
  // The format of a position is that of the character before it.
  cursor.setPosition(CharacterPosition(offset) + 1);
  QColor colour = cursor.charFormat().foreground().color();
  return make_color(uint8(colour.red()), uint8(colour.green()), uint8(colour.blue()), uint8(colour.alpha()));
}

void MTextView::SetViewColor(rgb_color color) {
  QPalette colours = palette();
  colours.setColor(QPalette::Base, ToQColor(color));
  setPalette(colours);
}
