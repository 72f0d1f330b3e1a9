#include "reader/GroupCounts.h"

#include "kit/storage/Directory.h"
#include "store/GroupFolder.h"
#include "store/NewsFile.h"

GroupCounts GroupCounts::Of(const BDirectory& news, const std::string& group) {
  GroupCounts counts;
  BDirectory folder(&news, group.c_str());
  for (const std::string& name : GroupFolder(news, group).ArticleNames()) {
    ++counts.all;
    if (NewsFile(&folder, name.c_str(), B_READ_ONLY).State() == ArticleState::kUnread) ++counts.unread;
  }
  return counts;
}
