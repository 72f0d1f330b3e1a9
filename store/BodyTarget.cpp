// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BodyTarget.h"

#include <algorithm>

#include "kit/storage/Directory.h"
#include "store/GroupFolder.h"
#include "store/NewsFile.h"

BodyTarget BodyTarget::Of(const GroupFolder& group, const NewsFile& article) {
  BodyTarget target;
  target.server = group.Server();
  target.number = article.MsgNumber();
  target.hasBody = article.HasBody();
  return target;
}

// Opens each article in the group to look at its attributes, so the cost grows with the size of
// the group. Files that can not be opened are passed over, and one bad file does not spoil the
// list.
std::vector<BodyTarget::Remote> BodyTarget::RemoteOf(const BDirectory& news, const std::string& name) {
  std::vector<Remote> remote;
  GroupFolder group(news, name);
  if (!group.IsGroup()) return remote;
  BDirectory folder(&news, name.c_str());
  if (folder.InitCheck() != B_OK) return remote;
  for (const std::string& file : group.ArticleNames()) {
    NewsFile article(&folder, file.c_str(), B_READ_ONLY);
    if (article.InitCheck() != B_OK || article.HasBody()) continue;
    if (std::optional<int32> number = article.MsgNumber()) remote.push_back({file, *number});
  }
  // Articles with the same number may come in either order, as the sort does not keep their
  // listing order.
  std::sort(remote.begin(), remote.end(), [](const Remote& a, const Remote& b) { return a.number < b.number; });
  return remote;
}
