// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/qt/EventPump.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>

namespace {
// Runs Qt's event loop inside a test until a condition holds or time is up. One timer polls the
// condition; a single-shot one closes modal dialogs and ends the wait.
void RejectModalDialogs() {
  while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->done(QDialog::Rejected);
}
}  // namespace

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  if (done()) return true;
  QEventLoop loop;
  bool held = false;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    // Once held, done() is not asked again, so a condition that was true only briefly still
    // counts.
    if (!held && done()) {
      held = true;
      loop.quit();
    }
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, &loop, [&] {
    RejectModalDialogs();
    loop.quit();
  });
  poll.start();
  watchdog.start(deadline);
  loop.exec();
  return held || done();
}

void PumpEvents() {
  // A handler may post again; a few rounds take the follow-ups too.
  for (int round = 0; round < 4; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Deferred deletions are sent explicitly because processEvents() may leave them for an outer
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
