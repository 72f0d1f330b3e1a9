// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/qt/NotificationRecorder.h"

// Swaps the notification sender and restores it, so nested recorders must end in reverse order.
NotificationRecorder::NotificationRecorder() : previous_(SetNotificationSender(this)) {}

NotificationRecorder::~NotificationRecorder() { SetNotificationSender(previous_); }
