// SPDX-License-Identifier: GPL-3.0-or-later
// Notifications for the freedesktop Notifications service on the session
// bus (org.freedesktop.Notifications). The call is made without waiting
// for its answer; without a bus or a service the notification is dropped.
// Each sender replaces its own last notification instead of stacking a
// new one on it. Texts are never read as markup: where the service reads
// markup in the body, its marks are escaped.
#pragma once

#include <QString>
#include <memory>

#include "kit/interface/Notification.h"

class QDBusConnection;

class DesktopNotifications : public NotificationSender {
 public:
  // The application's name and icon as the desktop shows them, and the
  // desktop entry it matches them to. `busAddress` names a bus other than
  // the session's (tests start one of their own); empty: the session's.
  DesktopNotifications(const QString& appName, const QString& icon, const QString& desktopEntry,
                       const QString& busAddress = QString());
  ~DesktopNotifications() override;

  void Send(const NotificationRequest& request) override;
  // The service has said whether it reads markup (asked once, at the start).
  bool KnowsCapabilities() const { return state_->known; }
  // The service's number of the notification last shown, which the next
  // one replaces; 0 before the first.
  uint LastShown() const { return state_->lastId; }

  static constexpr const char* kService = "org.freedesktop.Notifications";
  static constexpr const char* kPath = "/org/freedesktop/Notifications";
  static constexpr const char* kInterface = "org.freedesktop.Notifications";

 private:
  QString appName_, icon_, desktopEntry_;
  std::unique_ptr<QDBusConnection> bus_;
  // What the answers change, shared with their handlers.
  struct State {
    uint lastId = 0;
    bool known = false;
    bool markup = true;  // until it says otherwise
  };
  std::shared_ptr<State> state_;
};
