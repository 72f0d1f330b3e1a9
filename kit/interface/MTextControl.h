// SPDX-License-Identifier: GPL-3.0-or-later
// A labelled one-line text field. It commits (sends its message) when the
// user presses Enter in it, or moves the focus away after changing the text.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "kit/interface/Invoker.h"

class QLabel;
class QLineEdit;

class MTextControl : public QWidget, public BInvoker {
 public:
  explicit MTextControl(const char* label, const char* text = nullptr, BMessage* message = nullptr);

  std::string Text() const;
  // Sets the text without committing it.
  void SetText(const char* text);
  void SetText(const std::string& text) { SetText(text.c_str()); }
  std::string Label() const;
  void SetLabel(const char* label);
  // The width of the label part, so that fields of a group line up.
  void SetDivider(float width);
  // The width the label asks for.
  float LabelWidth() const;

  // Password mode: what is typed shows as dots.
  void HideTyping(bool hide);
  bool IsTypingHidden() const;

  void SetEnabled(bool enabled) { setEnabled(enabled); }
  bool IsEnabled() const { return isEnabled(); }

  // Takes the keyboard focus, with the text selected so that typing
  // replaces it.
  void MakeFocus();

  QLineEdit* LineEdit() const { return edit_; }
  // Sent (with the text in "text") on every change the user makes, as
  // they type; the control keeps ownership.
  void SetModificationMessage(BMessage* message);
  // Sent instead of the key when the user presses Escape in the field.
  void SetEscapeMessage(BMessage* message);

 protected:
  BMessenger DefaultTarget() const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Commit();

  QLabel* label_;
  QLineEdit* edit_;
  bool changed_ = false;
  std::unique_ptr<BMessage> modification_;
  std::unique_ptr<BMessage> escape_;
};
