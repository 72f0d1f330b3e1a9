// SPDX-License-Identifier: GPL-3.0-or-later
// Installs itself as the notification sender for its lifetime and keeps
// what would have been shown, so that no test reaches the desktop's own
// notification service. The test application installs one for every test.
#pragma once

#include <vector>

#include "kit/interface/Notification.h"

class NotificationRecorder : public NotificationSender {
 public:
  NotificationRecorder();
  ~NotificationRecorder() override;

  void Send(const NotificationRequest& request) override { sent_.push_back(request); }
  const std::vector<NotificationRequest>& Sent() const { return sent_; }
  void Clear() { sent_.clear(); }

 private:
  std::vector<NotificationRequest> sent_;
  NotificationSender* previous_;
};
