// SPDX-License-Identifier: GPL-3.0-or-later
// One Qt application for the whole run, offscreen unless the caller chose
// a platform; the application objects of the tests come and go on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/support/qt/NotificationRecorder.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication qt(argc, argv);
  // No test reaches the desktop's own notifications.
  NotificationRecorder notifications;
  return RUN_ALL_TESTS();
}
