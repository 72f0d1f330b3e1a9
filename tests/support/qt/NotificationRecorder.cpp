#include "tests/support/qt/NotificationRecorder.h"

NotificationRecorder::NotificationRecorder() : previous_(SetNotificationSender(this)) {}

NotificationRecorder::~NotificationRecorder() { SetNotificationSender(previous_); }
