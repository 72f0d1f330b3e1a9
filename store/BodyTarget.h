// What a request for one article's body needs from the store: the server
// its group was subscribed from, its number there, and whether the body is
// here already (then nothing needs to be asked).
#pragma once

#include <optional>
#include <string>

#include "kit/messaging/SupportDefs.h"

class GroupFolder;
class NewsFile;

struct BodyTarget {
  std::string server;           // "" when the folder names none
  std::optional<int32> number;  // nothing when the article has none
  bool hasBody = false;

  static BodyTarget Of(const GroupFolder& group, const NewsFile& article);
};
