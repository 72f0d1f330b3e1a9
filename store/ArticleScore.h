// What the score rules gave an article when its header was stored: the
// int32 attribute "PARCH:score" (absent: 0, never scored). Read only here
// until the scoring itself keeps it.
#pragma once

#include "kit/messaging/SupportDefs.h"

class BNode;

namespace article_score {

inline constexpr const char* kAttrScore = "PARCH:score";
// At this score or above an article is watched (its thread's answers get
// it as they come), unless the score file sets another level.
inline constexpr int32 kDefaultWatchLevel = 1000;

int32 Of(const BNode& article);

}  // namespace article_score
