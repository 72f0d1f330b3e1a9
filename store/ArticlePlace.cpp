#include "store/ArticlePlace.h"

#include <vector>

#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "store/GroupFolder.h"

namespace {
std::vector<std::string> Groups(const BDirectory& news) {
  std::vector<std::string> groups;
  BDirectory listing(news);
  listing.Rewind();
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  while (listing.GetNextEntry(&entry, false) == B_OK)
    if (entry.IsDirectory() && entry.GetName(name) == B_OK && GroupFolder(news, name).IsGroup())
      groups.emplace_back(name);
  return groups;
}
}  // namespace

// Every group is first asked by the name header retrieval gives an article,
// which is one look each; only then are the groups' files read one by one.
std::optional<ArticlePlace> ArticlePlace::Find(const BDirectory& news, const std::string& messageId) {
  if (news.InitCheck() != B_OK || messageId.empty()) return std::nullopt;
  std::vector<std::string> groups = Groups(news);
  for (bool everyFile : {false, true})
    for (const std::string& group : groups)
      if (std::string file = GroupFolder(news, group).ArticleWithMsgID(messageId, everyFile); !file.empty())
        return ArticlePlace{group, file};
  return std::nullopt;
}
