// SPDX-License-Identifier: GPL-3.0-or-later
// How many articles a group folder holds, and how many of them are unread:
// what the groups pane shows under "Unread" and "Messages".
#pragma once

#include <string>

#include "kit/messaging/SupportDefs.h"
#include "store/score/ScoreRules.h"

class BDirectory;
class GroupIndex;

struct GroupCounts {
  int32 unread = 0;  // article files in state "unread"
  int32 all = 0;     // every article file
  int32 watched = 0;  // unread ones at or above the watch level

  // Counts the article files of the group's folder in the news folder,
  // through the group's summary index; a folder that cannot be listed
  // counts as empty. `watchLevel` is the score a watched article has.
  static GroupCounts Of(const BDirectory& news, const std::string& group,
                        int32 watchLevel = ScoreRules::kDefaultWatchLevel);
  // The same from an index brought up to date.
  static GroupCounts Of(const GroupIndex& index, int32 watchLevel = ScoreRules::kDefaultWatchLevel);
};
