// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MTextView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>
#include <cstring>

#include "kit/interface/MWindowWidget.h"
#include "kit/interface/QtConvert.h"
#include "kit/interface/SpellHighlighter.h"
#include "kit/interface/UrlOpener.h"

namespace {
// Fits Qt's plain text editor to callers that count in bytes of UTF-8, while Qt counts UTF-16
// units. CharacterPosition converts an offset on its way in; on the way out, the text before a
// position is encoded and its bytes counted. With a speller set, a highlighter checks the
// document, and the context menu asks it about the word under the pointer. Clicks on links and
// coloured runs of text use the same byte offsets.
constexpr int kMostSuggestions = 8;

// The word of a block's text around a place in it, or nothing.
const SpellHighlighter::Word* WordAround(const std::vector<SpellHighlighter::Word>& words, int place) {
  // Both ends count: a word at 4 of length 3 is found for places 4 to 7, so a click just behind it
  // still hits. The result points into the caller's vector and lives no longer than that.
  for (const SpellHighlighter::Word& word : words)
    if (place >= word.start && place <= word.start + word.length) return &word;
  return nullptr;
}
}  // namespace

MTextView::MTextView() {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Unlike textEdited of a line edit, this signal also comes for changes made by the program, so
  // SetText sends the message too.
  QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (modification_) WindowMessengerOf(this).SendMessage(*modification_);
  });
}

MTextView::~MTextView() = default;

// Working through a cursor keeps the replacement in the undo history, which SetText would clear.
void MTextView::ReplaceText(const std::string& text) {
  QTextCursor cursor(document());
  cursor.select(QTextCursor::Document);
  cursor.insertText(ToQString(text));
}

void MTextView::Replace(int32 from, int32 to, const std::string& text) {
  QTextCursor cursor(document());
  // Both offsets refer to the text before the change, so they are converted before anything is
  // inserted. Equal offsets make a plain insertion.
  cursor.setPosition(CharacterPosition(from));
  cursor.setPosition(CharacterPosition(to), QTextCursor::KeepAnchor);
  cursor.insertText(ToQString(text));
}

// In "aéb" with the é selected, Qt reports 1 and 2; the encoded text before those places has 1 and
// 3 bytes, which are the results. Without a selection both are the same.
void MTextView::GetSelection(int32* start, int32* end) const {
  QTextCursor cursor = textCursor();
  QString text = toPlainText();
  *start = int32(FromQString(text.left(cursor.selectionStart())).size());
  *end = int32(FromQString(text.left(cursor.selectionEnd())).size());
}

void MTextView::Select(int32 start, int32 end) {
  QTextCursor cursor = textCursor();
  cursor.setPosition(CharacterPosition(start));
  cursor.setPosition(CharacterPosition(end), QTextCursor::KeepAnchor);
  // textCursor() returned a copy, so the view's selection changes only here.
  setTextCursor(cursor);
}

void MTextView::SetModificationMessage(BMessage* message) { modification_.reset(message); }

void MTextView::SetSpeller(std::unique_ptr<TextSpeller> speller) {
  // A null speller turns checking off: highlighter_ becomes null, which the menu code tests for.
  delete highlighter_;
  highlighter_ = speller ? new SpellHighlighter(document(), std::move(speller)) : nullptr;
  // Now, not on the next turn of the event loop: the text is judged as
  // soon as there is a speller.
  if (highlighter_) highlighter_->rehighlight();
}

bool MTextView::IsMisspeltAt(int32 offset) const {
  int position = CharacterPosition(offset);
  QTextBlock block = document()->findBlock(position);
  if (!block.isValid() || !block.layout()) return false;
  int place = position - block.position();
  // Reads the underlines already laid on the block instead of asking the speller. Ranges count
  // from the start of the block, and their end is exclusive, unlike in WordAround.
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (place >= range.start && place < range.start + range.length &&
        range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
      return true;
  return false;
}

QMenu* MTextView::ContextMenuAt(int32 offset) {
  int position = CharacterPosition(offset);
  return MenuAtPosition(position, cursorRect(QTextCursor(document()->findBlock(position))).center());
}

QMenu* MTextView::MenuAtPosition(int position, const QPoint& point) {
  // The menu belongs to whoever asked for it; contextMenuEvent deletes it after use.
  QMenu* menu = createStandardContextMenu(point);
  if (highlighter_) AddSpellingItems(menu, position);
  return menu;
}

// A misspelt word gets its better ones (each replacing it) and "Add to
// dictionary" above the usual items.
void MTextView::AddSpellingItems(QMenu* menu, int position) {
  QTextBlock block = document()->findBlock(position);
  // The check of a line starts from the state of the line above. Qt gives -1 for a block with no
  // state, which becomes 0 here, as does a missing block. It is a local copy, so the blocks keep
  // theirs.
  int state = block.previous().isValid() && block.previous().userState() > 0 ? block.previous().userState() : 0;
  if (!block.isValid() || !highlighter_->Speller()->ChecksLine(FromQString(block.text()), &state)) return;
  std::vector<SpellHighlighter::Word> words = SpellHighlighter::WordsOf(block.text());
  const SpellHighlighter::Word* word = WordAround(words, position - block.position());
  if (!word || !highlighter_->IsMisspelt(word->text)) return;
  // Each new action goes in before this one, so they appear in the order they are added. If the
  // menu is empty, null makes them go to the end.
  QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
  // Places in the block become places in the document: a word at 4 of length 3 in a block starting
  // at 100 covers 104 to 107. The handlers capture values because the word list is gone by the
  // time they run.
  int start = block.position() + word->start, length = word->length;
  std::vector<std::string> better = highlighter_->Speller()->Suggestions(word->text);
  if (better.size() > size_t(kMostSuggestions)) better.resize(size_t(kMostSuggestions));
  for (const std::string& suggestion : better) {
    auto* action = new QAction(ToQString(suggestion), menu);
    QObject::connect(action, &QAction::triggered, this, [this, start, length, suggestion] {
      QTextCursor cursor(document());
      cursor.setPosition(start);
      cursor.setPosition(start + length, QTextCursor::KeepAnchor);
      cursor.insertText(ToQString(suggestion));
    });
    menu->insertAction(first, action);
  }
  if (better.empty()) {
    auto* none = new QAction(kNoSuggestions, menu);
    none->setEnabled(false);
    menu->insertAction(first, none);
  }
  auto* add = new QAction(kAddToDictionary, menu);
  std::string text = word->text;
  QObject::connect(add, &QAction::triggered, this, [this, text] {
    // The speller may have been taken away since the menu was built.
    if (!highlighter_) return;
    highlighter_->Speller()->AddToDictionary(text);
    highlighter_->Recheck();
  });
  menu->insertAction(first, add);
  menu->insertSeparator(first);
}

void MTextView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = MenuAtPosition(cursorForPosition(event->pos()).position(), event->pos());
  // Blocks until the menu closes, so a chosen action has run before the menu and its actions are
  // deleted.
  menu->exec(event->globalPos());
  delete menu;
}

void MTextView::SetText(const char* text) { setPlainText(ToQString(text)); }

void MTextView::SetFixedWidth(bool fixed) {
  fixed_ = fixed;
  setFont(fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font(this));
}

bool MTextView::event(QEvent* event) {
  // Qt asks the focused widget before it triggers a shortcut. Accepting makes Select All arrive
  // here as a key press, even if the window has a shortcut on the same keys.
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
    event->accept();
    return true;
  }
  return QPlainTextEdit::event(event);
}

bool MTextView::PageDown() {
  QScrollBar* bar = verticalScrollBar();
  // False tells the caller that the end was already in view and nothing moved.
  if (bar->value() >= bar->maximum()) return false;
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  return true;
}

bool MTextView::PageUp() {
  QScrollBar* bar = verticalScrollBar();
  if (bar->value() <= bar->minimum()) return false;
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  return true;
}

std::string MTextView::Text() const { return FromQString(toPlainText()); }

void MTextView::Insert(const char* text) {
  if (text) insertPlainText(ToQString(text));
}

void MTextView::Insert(const char* text, int32 length) {
  if (!text || length <= 0) return;
  // The length is an upper limit: "abc" with length 10 inserts three bytes, as the count stops at
  // the terminating zero.
  insertPlainText(ToQString(std::string_view(text, strnlen(text, size_t(length)))));
}

void MTextView::Insert(int32 offset, const char* text, int32 length) {
  QTextCursor cursor = textCursor();
  // Moving the cursor also drops any selection, so the insertion replaces nothing.
  cursor.setPosition(CharacterPosition(offset));
  setTextCursor(cursor);
  Insert(text, length);
}

int MTextView::CharacterPosition(int32 byteOffset) const {
  std::string text = Text();
  // Offsets outside the text are clamped to its ends. In "aéb", offset 3 covers "aé" and gives
  // position 2. Each call encodes the whole text, which adds up in a loop.
  size_t bytes = byteOffset < 0 ? 0 : std::min(size_t(byteOffset), text.size());
  return int(QString::fromUtf8(text.data(), qsizetype(bytes)).size());
}

void MTextView::MakeEditable(bool editable) {
  // This sets the interaction flags itself, so the wider ones for read-only text must come after
  // it.
  setReadOnly(!editable);
  // Read-only text can still be selected and copied from the keyboard.
  if (!editable) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void MTextView::SetTextColors(const std::vector<ColorRun>& runs) {
  // One walk over the text turns byte offsets into character positions.
  std::string text = Text();
  // One entry more than there are bytes, so a run may end at the very end of the text. For "aéb"
  // the table becomes 0, 1, 2, 2, 3.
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
    // Merging changes only the properties set here; where runs overlap, the later colour wins.
    cursor.mergeCharFormat(format);
  }
}

void MTextView::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  // The base class has finished the selection by now, so a drag that marked text is not taken for
  // a click.
  if (!openLinks_ || event->button() != Qt::LeftButton || textCursor().hasSelection()) return;
  QTextCursor at = cursorForPosition(event->position().toPoint());
  // LinkAt is given a byte offset, so the text left of the click is encoded and measured.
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
