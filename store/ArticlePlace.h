// SPDX-License-Identifier: GPL-3.0-or-later
// Where an article is kept, found by its message-id among the subscribed
// groups: what a news: link to an article opens.
#pragma once

#include <optional>
#include <string>

class BDirectory;

struct ArticlePlace {
  std::string group;
  std::string fileName;

  // The first group folder in the news folder holding the article with
  // this message-id (without angle brackets), as GroupFolder finds it;
  // nothing when none does. Folders that are no group are not searched.
  static std::optional<ArticlePlace> Find(const BDirectory& news, const std::string& messageId);
};
