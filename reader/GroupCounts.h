// How many articles a group folder holds, and how many of them are unread:
// what the groups pane shows under "Unread" and "Messages".
#pragma once

#include <string>

#include "kit/messaging/SupportDefs.h"

class BDirectory;
class GroupIndex;

struct GroupCounts {
  int32 unread = 0;  // article files in state "unread"
  int32 all = 0;     // every article file

  // Counts the article files of the group's folder in the news folder,
  // through the group's summary index; a folder that cannot be listed
  // counts as empty.
  static GroupCounts Of(const BDirectory& news, const std::string& group);
  // The same from an index brought up to date.
  static GroupCounts Of(const GroupIndex& index);
};
