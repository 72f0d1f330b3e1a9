// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MenuItem.h"

#include <QWidget>
#include <cctype>

#include "kit/interface/InterfaceDefs.h"
#include "kit/interface/MWindowWidget.h"
#include "kit/interface/QtConvert.h"

namespace {
// Qt reads a single ampersand as a mnemonic mark, so "Cut & Paste" is stored as "Cut && Paste";
// Label() turns it back.
QString LiteralLabel(const char* label) { return ToQString(label).replace('&', "&&"); }
}  // namespace

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : QAction(LiteralLabel(label)), BInvoker(message) {
  SetShortcut(shortcut, modifiers);
  QObject::connect(this, &QAction::triggered, this, [this] { Invoke(); });
}

std::string BMenuItem::Label() const { return FromQString(text().replace("&&", "&")); }

void BMenuItem::SetLabel(const char* label) { setText(LiteralLabel(label)); }

char BMenuItem::Shortcut(uint32* modifiers) const {
  if (modifiers) *modifiers = modifiers_;
  return shortcut_;
}

void BMenuItem::SetShortcut(char shortcut, uint32 modifiers) {
  shortcut_ = shortcut;
  modifiers_ = modifiers;
  setShortcut(KeySequenceFor(shortcut, modifiers));
}

QKeySequence BMenuItem::KeySequenceFor(char shortcut, uint32 modifiers) {
  unsigned char c = static_cast<unsigned char>(shortcut);
  // Zero, space, control characters and non-ASCII bytes give an empty sequence, which means no
  // shortcut.
  if (c <= ' ' || c >= 0x7F) return QKeySequence();
  // Qt's key codes of printable ASCII are the upper-case characters.
  int key = std::toupper(c);
  // Case does not imply Shift: 's' and 'S' both give Ctrl+S, and B_SHIFT_KEY makes it
  // Ctrl+Shift+S. Ctrl stands for the command key, so B_CONTROL_KEY has to map to Meta.
  Qt::KeyboardModifiers keys = Qt::ControlModifier;
  if (modifiers & B_SHIFT_KEY) keys |= Qt::ShiftModifier;
  if (modifiers & B_OPTION_KEY) keys |= Qt::AltModifier;
  if (modifiers & B_CONTROL_KEY) keys |= Qt::MetaModifier;
  return QKeySequence(QKeyCombination(keys, Qt::Key(key)));
}

void BMenuItem::SetMarked(bool marked) {
  // Qt ignores a check on an item that is not checkable, so this comes first. Unmarking an item
  // that was never checkable leaves it so.
  setCheckable(marked || isCheckable());
  setChecked(marked);
}

BMessenger BMenuItem::DefaultTarget() const {
  // The item's parent is its menu; the menu's parents lead to the window.
  return WindowMessengerOf(qobject_cast<QWidget*>(parent()));
}
