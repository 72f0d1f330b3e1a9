// SPDX-License-Identifier: GPL-3.0-or-later
// What a request for one article's body needs from the store: the server
// its group was subscribed from, its number there, and whether the body is
// here already (then nothing needs to be asked).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class BDirectory;
class GroupFolder;
class NewsFile;

struct BodyTarget {
  std::string server;           // "" when the folder names none
  std::optional<int32> number;  // nothing when the article has none
  bool hasBody = false;

  static BodyTarget Of(const GroupFolder& group, const NewsFile& article);

  // An article of a group whose body is still on the server.
  struct Remote {
    std::string fileName;
    int32 number;
  };
  // Every article of the group that has a number and no stored body, by
  // number, so that a server reads its spool in order.
  // Nothing for a name that is no usable group folder.
  static std::vector<Remote> RemoteOf(const BDirectory& news, const std::string& group);
};
