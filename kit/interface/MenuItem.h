// SPDX-License-Identifier: GPL-3.0-or-later
// A menu command: a label, the message it sends and an optional shortcut.
// A shortcut is the command key (Ctrl) with the character, plus Shift when
// the modifiers hold B_SHIFT_KEY. Without a target of its own the item
// sends to the window of its menu bar.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <string>

#include "kit/interface/Invoker.h"

class BMenuItem : public QAction, public BInvoker {
 public:
  BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);

  std::string Label() const;
  void SetLabel(const char* label);
  char Shortcut(uint32* modifiers = nullptr) const;
  void SetShortcut(char shortcut, uint32 modifiers);
  void SetEnabled(bool enabled) { setEnabled(enabled); }
  bool IsEnabled() const { return isEnabled(); }
  void SetMarked(bool marked);
  bool IsMarked() const { return isChecked(); }

  // The key sequence for a shortcut character and its modifiers.
  static QKeySequence KeySequenceFor(char shortcut, uint32 modifiers);

 protected:
  BMessenger DefaultTarget() const override;

 private:
  char shortcut_ = 0;
  uint32 modifiers_ = 0;
};
