// SPDX-License-Identifier: GPL-3.0-or-later
// A message box that does not hold anything up: shown and left open while
// the application and its windows go on. Asking again brings the same box
// forward.
#pragma once

#include <QPointer>

class QMessageBox;

class BAboutBox {
 public:
  BAboutBox() = default;
  ~BAboutBox();
  BAboutBox(const BAboutBox&) = delete;
  BAboutBox& operator=(const BAboutBox&) = delete;

  void Show(const char* title, const char* text, const char* button);

 private:
  QPointer<QMessageBox> box_;
};
