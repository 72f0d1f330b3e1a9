// Multi-line plain text: the article view and the compose body. Offsets are
// byte offsets into the UTF-8 text, as Text() returns it.
#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "kit/interface/InterfaceDefs.h"
#include "kit/interface/TextRuns.h"

class MTextView : public QPlainTextEdit {
 public:
  MTextView();

  void SetText(const char* text);
  void SetText(const std::string& text) { SetText(text.c_str()); }
  std::string Text() const;
  int32 TextLength() const { return int32(Text().size()); }

  // Inserts at the insertion point and moves it behind the new text.
  void Insert(const char* text);
  void Insert(const char* text, int32 length);
  // Inserts at a byte offset (clamped to the text) and moves the
  // insertion point behind the new text.
  void Insert(int32 offset, const char* text, int32 length);

  void MakeEditable(bool editable);
  // The desktop's fixed-width font, or the usual one again.
  void SetFixedWidth(bool fixed);
  bool IsFixedWidth() const { return fixed_; }
  // Scrolls one page on; false when the end was already in view.
  bool PageDown();
  bool IsEditable() const { return !isReadOnly(); }
  void SetViewColor(rgb_color color);
  using ColorRun = TextColorRun;
  // A later run drawn over an earlier one (clamped to the text).
  void SetTextColors(const std::vector<ColorRun>& runs);
  // A click on a web, mail or news address in the text hands it to the
  // desktop (see UrlOpener.h).
  void OpenLinksOnClick(bool open) { openLinks_ = open; }
  // The address around a byte offset of the text, or "".
  static std::string LinkAt(const std::string& text, size_t offset) { return TextLinkAt(text, offset); }
  // The colour the character at a byte offset is drawn in.
  rgb_color TextColorAt(int32 offset) const;
  void SetViewColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { SetViewColor(make_color(r, g, b, a)); }

 private:
  int CharacterPosition(int32 byteOffset) const;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Select-all belongs to the text view even when a menu item has the key.
  bool event(QEvent* event) override;

  bool openLinks_ = false;
  bool fixed_ = false;
};
