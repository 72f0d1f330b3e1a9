// SPDX-License-Identifier: GPL-3.0-or-later
// Multi-line plain text: the article view and the compose body. Offsets are
// byte offsets into the UTF-8 text, as Text() returns it.
#pragma once

#include <QPlainTextEdit>
#include <memory>
#include <string>
#include <vector>

#include "kit/interface/InterfaceDefs.h"
#include "kit/interface/TextRuns.h"
#include "kit/interface/TextSpeller.h"
#include "kit/messaging/Message.h"

class QMenu;
class SpellHighlighter;

class MTextView : public QPlainTextEdit {
 public:
  MTextView();
  ~MTextView() override;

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
  // Scrolls one page back; false when the start was already in view.
  bool PageUp();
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

  // Replaces the whole text in one step that the user can undo.
  void ReplaceText(const std::string& text);
  // Replaces the bytes from `from` to `to` (clamped) in one step that the
  // user can undo; an insertion point before them stays where it is.
  void Replace(int32 from, int32 to, const std::string& text);
  // The selection (or the insertion point, start == end) in bytes.
  void GetSelection(int32* start, int32* end) const;
  void Select(int32 start, int32 end);
  // Once set, a copy goes to the window at every change of the text, the
  // user's or not; the view keeps ownership.
  void SetModificationMessage(BMessage* message);

  // Spell checking as one types: misspelt words underlined, and the
  // context menu offers better ones and "Add to dictionary". Null turns it
  // off. The view owns the speller.
  void SetSpeller(std::unique_ptr<TextSpeller> speller);
  bool ChecksSpelling() const { return highlighter_ != nullptr; }
  // The word at a byte offset is underlined as misspelt.
  bool IsMisspeltAt(int32 offset) const;
  // The context menu at a byte offset, which the caller owns.
  QMenu* ContextMenuAt(int32 offset);
  static constexpr const char* kAddToDictionary = "Add to dictionary";
  static constexpr const char* kNoSuggestions = "(no suggestions)";

 private:
  int CharacterPosition(int32 byteOffset) const;
  QMenu* MenuAtPosition(int position, const QPoint& point);
  void AddSpellingItems(QMenu* menu, int position);
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Select-all belongs to the text view even when a menu item has the key.
  bool event(QEvent* event) override;

  bool openLinks_ = false;
  bool fixed_ = false;
  std::unique_ptr<BMessage> modification_;
  SpellHighlighter* highlighter_ = nullptr;  // owned as a child of the view
};
