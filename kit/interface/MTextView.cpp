#include "kit/interface/MTextView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>
#include <cstring>

#include "kit/interface/QtConvert.h"
#include "kit/interface/UrlOpener.h"

MTextView::MTextView() { setLineWrapMode(QPlainTextEdit::WidgetWidth); }

void MTextView::SetText(const char* text) { setPlainText(ToQString(text)); }

void MTextView::SetFixedWidth(bool fixed) {
  fixed_ = fixed;
  setFont(fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font(this));
}

bool MTextView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
    event->accept();
    return true;
  }
  return QPlainTextEdit::event(event);
}

bool MTextView::PageDown() {
  QScrollBar* bar = verticalScrollBar();
  if (bar->value() >= bar->maximum()) return false;
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  return true;
}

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
  std::vector<int> positions(text.size() + 1, 0);
  int position = 0;
  for (size_t byte = 0; byte < text.size(); ++byte) {
    positions[byte] = position;
    auto c = static_cast<unsigned char>(text[byte]);
    if ((c & 0xC0) != 0x80) position += c >= 0xF0 ? 2 : 1;  // beyond the BMP: two UTF-16 units
  }
  positions[text.size()] = position;
  QTextCursor cursor(document());
  for (const ColorRun& run : runs) {
    cursor.setPosition(positions[std::min(run.from, text.size())]);
    cursor.setPosition(positions[std::min(run.to, text.size())], QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(ToQColor(run.color));
    if (run.underline) format.setFontUnderline(true);
    cursor.mergeCharFormat(format);
  }
}

void MTextView::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  if (!openLinks_ || event->button() != Qt::LeftButton || textCursor().hasSelection()) return;
  QTextCursor at = cursorForPosition(event->position().toPoint());
  std::string before = FromQString(toPlainText().left(at.position()));
  std::string link = LinkAt(Text(), before.size());
  if (!link.empty()) OpenUrl(link);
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
