// SPDX-License-Identifier: GPL-3.0-or-later
// What a fetch brought to a group: the articles stored since its last
// fetched article was counted, each with its subject and whether it is in
// a watched thread. Only the records the group's index had to read afresh
// are looked at, and no file is opened again for them, so a big group
// costs no more than what came.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/interface/Notification.h"
#include "kit/messaging/SupportDefs.h"

class GroupIndex;

struct Arrival {
  std::string group;
  std::string subject;
  int32 number = 0;
  bool watched = false;
};

// Whether a newly stored article of this score is in a watched thread:
// scoring gives a watched thread's answers the watch level or more as they
// are stored.
bool IsInWatchedThread(int32 score, int32 watchLevel);

// Among the records the index's last Update read, the unread articles of the
// group numbered above `since`, in the order of their numbers.
std::vector<Arrival> ArrivalsIn(const GroupIndex& index, int32 since, int32 watchLevel);

// What the desktop is told of what came: the answers in watched threads
// (when `watched`), and how many new articles each group got (when
// `everyGroup`); nothing when neither has anything to tell.
std::optional<NotificationRequest> NoticeOf(const std::vector<Arrival>& arrivals, bool watched, bool everyGroup);
