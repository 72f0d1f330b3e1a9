#include "kit/interface/MTextView.h"

#include <QTextCursor>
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

void MTextView::SetViewColor(rgb_color color) {
  QPalette colours = palette();
  colours.setColor(QPalette::Base, ToQColor(color));
  setPalette(colours);
}
