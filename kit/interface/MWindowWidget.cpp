// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MWindowWidget.h"

#include <QCloseEvent>

#include "kit/interface/MWindow.h"

void MWindowWidget::closeEvent(QCloseEvent* event) {
  // The looper decides: QuitRequested, then Quit, which hides and deletes.
  event->ignore();
  if (window_) window_->PostMessage(B_QUIT_REQUESTED);
}

bool MWindowWidget::event(QEvent* event) {
  if (event->type() == QEvent::PaletteChange && window_) window_->PostMessage(B_COLORS_UPDATED);
  return QMainWindow::event(event);
}

void MWindowWidget::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && window_) window_->WindowActivated(isActiveWindow());
}

MWindow* WindowOf(const QWidget* widget) {
  // Walk parents rather than window(): a menu is a top-level popup of its own.
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* host = dynamic_cast<const MWindowWidget*>(w)) return host->Window();
  return nullptr;
}

BMessenger WindowMessengerOf(const QWidget* widget) {
  MWindow* window = WindowOf(widget);
  return window ? window->Messenger() : BMessenger();
}
