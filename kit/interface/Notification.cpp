// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/Notification.h"

#include <QGuiApplication>
#include <memory>

#include "kit/interface/DesktopNotifications.h"
#include "kit/interface/MApplication.h"
#include "kit/interface/QtConvert.h"

namespace {
// Null means that the desktop's sender is used.
NotificationSender* installed = nullptr;

NotificationSender* Desktop() {
  static std::unique_ptr<NotificationSender> desktop;
  // Made on first use, so the application's name and desktop entry must be set by then; later
  // changes to them do not reach this sender.
  if (!desktop) {
    // The desktop entry's name is the icon's too.
    QString entry = QGuiApplication::desktopFileName();
    QString name = be_app && !be_app->DisplayName().empty() ? ToQString(be_app->DisplayName())
                                                             : QGuiApplication::applicationDisplayName();
    desktop = std::make_unique<DesktopNotifications>(name, entry, entry);
  }
  return desktop.get();
}
}  // namespace

NotificationSender* SetNotificationSender(NotificationSender* sender) {
  // Handing back the previous sender lets a caller restore it. The caller must keep its sender
  // alive while it is installed.
  NotificationSender* before = installed;
  installed = sender;
  return before;
}

NotificationSender* CurrentNotificationSender() { return installed ? installed : Desktop(); }

void BNotification::Send() const { CurrentNotificationSender()->Send(request_); }
