// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/AboutBox.h"

#include <QMessageBox>

#include "kit/interface/QtConvert.h"

BAboutBox::~BAboutBox() {
  // A top-level widget of its own: it must go before Qt does.
  delete box_.data();
}

void BAboutBox::Show(const char* title, const char* text, const char* button) {
  if (!box_) {
    box_ = new QMessageBox(QMessageBox::Information, ToQString(title), ToQString(text));
    box_->setTextFormat(Qt::PlainText);
    box_->addButton(ToQString(button), QMessageBox::AcceptRole);
    // Not modal and not exec(): every looper goes on while the box is open.
    box_->setWindowModality(Qt::NonModal);
    box_->setAttribute(Qt::WA_DeleteOnClose);
  }
  box_->show();
  box_->raise();
}
