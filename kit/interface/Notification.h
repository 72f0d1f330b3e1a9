// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop notification: a line that says what happened and a few lines
// more, shown by the desktop's notification service beside whatever the
// user is doing. Sent through one seam, as alerts are: freedesktop
// Notifications over the session's D-Bus in the application, a recorder
// in tests. Sending never waits: without a service nothing is shown.
#pragma once

#include <string>

struct NotificationRequest {
  std::string title;
  std::string content;
};

class NotificationSender {
 public:
  virtual ~NotificationSender() = default;
  // Called on the GUI thread; returns at once.
  virtual void Send(const NotificationRequest& request) = 0;
};

// Installs the sender for the whole process (not owned) and returns the
// one installed before; null brings back the desktop's.
NotificationSender* SetNotificationSender(NotificationSender* sender);
// The sender installed, or the desktop's (made on first use).
NotificationSender* CurrentNotificationSender();

class BNotification {
 public:
  void SetTitle(const std::string& title) { request_.title = title; }
  void SetContent(const std::string& content) { request_.content = content; }
  const NotificationRequest& Request() const { return request_; }
  void Send() const;

 private:
  NotificationRequest request_;
};
