// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ArticlePlace.h"

#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "store/GroupFolder.h"

// Searches folder by folder in the order the directory lists them, so with a crossposted article
// that order decides which group is named. An empty id or an unusable news folder gives nothing
// before any folder is read.
std::optional<ArticlePlace> ArticlePlace::Find(const BDirectory& news, const std::string& messageId) {
  if (news.InitCheck() != B_OK || messageId.empty()) return std::nullopt;
  BDirectory listing(news);
  listing.Rewind();
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  while (listing.GetNextEntry(&entry, false) == B_OK) {
    if (!entry.IsDirectory() || entry.GetName(name) != B_OK) continue;
    GroupFolder folder(news, name);
    if (!folder.IsGroup()) continue;
    if (std::string file = folder.ArticleWithMsgID(messageId); !file.empty()) return ArticlePlace{name, file};
  }
  return std::nullopt;
}
