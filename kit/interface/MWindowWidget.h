// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt side of an MWindow: a main window whose close box asks the
// window's looper instead of closing at once.
#pragma once

#include <QMainWindow>

#include "kit/messaging/Messenger.h"

class MWindow;

class MWindowWidget : public QMainWindow {
 public:
  explicit MWindowWidget(MWindow* window) : window_(window) {}

  MWindow* Window() const { return window_; }
  void Detach() { window_ = nullptr; }

  // Tells the window (B_COLORS_UPDATED) when the palette has changed.
  bool event(QEvent* event) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Tells the window when it becomes the active window, or stops being it.
  void changeEvent(QEvent* event) override;

 private:
  MWindow* window_;
};

// The window a widget sits in (also through menus and popups), or null.
MWindow* WindowOf(const QWidget* widget);
// A messenger to that window; empty when there is none.
BMessenger WindowMessengerOf(const QWidget* widget);
