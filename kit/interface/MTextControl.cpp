// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MTextControl.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "kit/interface/MWindowWidget.h"
#include "kit/interface/QtConvert.h"

// Joins a label and a line edit and decides when the text is committed. Typing sets changed_ and
// sends a copy of the modification message; Enter, or leaving the field while changed_ is set,
// leads to Commit, which invokes the control's message. An event filter on the line edit sees
// Escape and the loss of focus before the edit itself does.
MTextControl::MTextControl(const char* label, const char* text, BMessage* message)
    : BInvoker(message), label_(new QLabel(ToQString(label))), edit_(new QLineEdit(ToQString(text))) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  label_->setTextFormat(Qt::PlainText);
  label_->setBuddy(edit_);
  row->addWidget(label_);
  row->addWidget(edit_, 1);
  setFocusProxy(edit_);
  // Only the user's edits count as a change; SetText does not.
  QObject::connect(edit_, &QLineEdit::textEdited, this, [this] {
    // Set before the check for a modification message, so that leaving the field commits without
    // one too.
    changed_ = true;
    if (!modification_) return;
    BMessage sent(*modification_);
    sent.AddString("text", Text());
    Invoke(&sent);
  });
  QObject::connect(edit_, &QLineEdit::returnPressed, this, [this] { Commit(); });
  edit_->installEventFilter(this);
}

bool MTextControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && escape_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    Invoke(escape_.get());
    // Swallows the key, so neither the line edit nor a parent sees it. Without an escape message
    // Escape takes its usual way.
    return true;
  }
  // The focus event is only watched and still reaches the line edit. Typing and then Tab commits
  // here; typing, Enter and then Tab commits once, as Enter has cleared changed_.
  if (watched == edit_ && event->type() == QEvent::FocusOut) {
    Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching windows or opening a menu keeps the focus where it was.
    if (changed_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Commit();
  }
  return QWidget::eventFilter(watched, event);
}

void MTextControl::SetModificationMessage(BMessage* message) { modification_.reset(message); }

void MTextControl::SetEscapeMessage(BMessage* message) { escape_.reset(message); }

void MTextControl::MakeFocus() {
  edit_->setFocus(Qt::ShortcutFocusReason);
  edit_->selectAll();
}

void MTextControl::Commit() {
  // Cleared before the message goes out, so a loss of focus during Invoke does not commit a second
  // time.
  changed_ = false;
  Invoke();
}

BMessenger MTextControl::DefaultTarget() const { return WindowMessengerOf(this); }

std::string MTextControl::Text() const { return FromQString(edit_->text()); }

void MTextControl::SetText(const char* text) {
  edit_->setText(ToQString(text));
  // An edit the user had not committed is replaced, so leaving the field must not send it.
  changed_ = false;
}

std::string MTextControl::Label() const { return FromQString(label_->text()); }

void MTextControl::SetLabel(const char* label) { label_->setText(ToQString(label)); }

void MTextControl::SetDivider(float width) { label_->setFixedWidth(std::max(0, int(width))); }

float MTextControl::LabelWidth() const { return float(label_->sizeHint().width()); }

void MTextControl::HideTyping(bool hide) {
  // Only the display changes; Text still returns the characters typed.
  edit_->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
  // Keep secrets out of input methods' dictionaries.
  edit_->setInputMethodHints(hide ? Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                  : Qt::ImhNone);
}

bool MTextControl::IsTypingHidden() const { return edit_->echoMode() == QLineEdit::Password; }
