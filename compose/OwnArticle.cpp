// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/OwnArticle.h"

#include "compose/AnsweredArticle.h"
#include "store/Identities.h"

namespace {

// The identity the article was written under, when it is one of the user's.
std::optional<std::string> AuthorLabel(const AnsweredArticle& article) {
  std::vector<Identity> all = identities::LoadAll();
  const Identity* author = identities::WithAddress(all, article.FromAddress());
  if (!author) return std::nullopt;
  return author->label;
}

std::string GroupsOf(const AnsweredArticle& article, const std::string& group) {
  return article.PostedGroups().empty() ? group : article.PostedGroups();
}

}  // namespace

namespace own_article {

bool IsOwn(const AnsweredArticle& article) { return AuthorLabel(article).has_value(); }

ArticleDraft Cancel(const AnsweredArticle& article, const std::string& group) {
  const std::string id = "<" + article.MessageId() + ">";
  ArticleDraft draft;
  draft.newsgroups = GroupsOf(article, group);
  draft.subject = "cmsg cancel " + id;
  draft.body = "Cancelled by its author.\n";
  draft.bodyLines = OutgoingArticle::CountLines(draft.body);
  draft.extraHeaders = {"Control: cancel " + id};
  // A cancel goes as far as the article went.
  for (const std::string& line : article.SameDistribution()) draft.extraHeaders.push_back(line);
  draft.fromGroup = group;
  draft.withSignature = false;
  // From the same address, or servers take the cancel for a forgery.
  draft.identity = AuthorLabel(article);
  return draft;
}

ArticleDraft Supersede(const AnsweredArticle& article, const std::string& group) {
  ArticleDraft draft;
  draft.newsgroups = GroupsOf(article, group);
  draft.subject = article.Subject();
  // The signature comes anew with the new article.
  std::string text = article.Text();
  size_t signature = text.compare(0, 4, "-- \n") == 0 ? 0 : text.rfind("\n-- \n");
  draft.body = signature == std::string::npos ? text : text.substr(0, signature == 0 ? 0 : signature + 1);
  draft.bodyLines = OutgoingArticle::CountLines(draft.body);
  draft.extraHeaders = {"Supersedes: <" + article.MessageId() + ">"};
  for (const std::string& line : article.SameDistribution()) draft.extraHeaders.push_back(line);
  draft.fromGroup = group;
  draft.identity = AuthorLabel(article);
  return draft;
}

}  // namespace own_article
