#include "compose/OwnArticle.h"

#include <strings.h>

#include "compose/AnsweredArticle.h"
#include "store/NewsDirs.h"
#include "store/UserFile.h"

namespace {

std::string IdentityEmail() {
  BDirectory settings = alldirs->Settings();
  if (settings.InitCheck() != B_OK) return "";
  UserFile user(settings);
  return user.Open(false) == B_OK ? user.Email() : "";
}

std::string GroupsOf(const AnsweredArticle& article, const std::string& group) {
  return article.PostedGroups().empty() ? group : article.PostedGroups();
}

}  // namespace

namespace own_article {

bool IsOwn(const AnsweredArticle& article) {
  std::string email = IdentityEmail();
  return !email.empty() && strcasecmp(email.c_str(), article.FromAddress().c_str()) == 0;
}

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
  return draft;
}

}  // namespace own_article
