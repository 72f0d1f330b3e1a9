#include "compose/PostingPlan.h"

#include <algorithm>

#include "compose/OutgoingArticle.h"
#include "core/PLException.h"
#include "kit/storage/Entry.h"
#include "store/GroupFlags.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/ServerFile.h"

namespace {

bool Lists(const BDirectory& servers, const std::string& server, const std::string& group) {
  std::string lines;
  if (ServerFile(servers, server).ReadGroupLines(group, &lines) != B_OK) return false;
  size_t at = ("\n" + lines).find("\n" + group + "\n");
  return at != std::string::npos;
}

GroupStanding Standing(const BDirectory& news, const BDirectory& servers, const std::vector<std::string>& known,
                       const std::string& group) {
  GroupStanding standing;
  standing.group = group;
  if (!IsSafeName(group)) return standing;
  GroupFolder folder(news, group);
  if (folder.Exists()) {
    if (folder.ReadServer(&standing.server) < 1) throw PLAttributeError("Can not read server attribute for newsgroup");
    standing.kind = GroupStanding::kSubscribed;
  } else {
    auto lister = std::find_if(known.begin(), known.end(),
                               [&](const std::string& server) { return Lists(servers, server, group); });
    if (lister == known.end()) return standing;
    standing.kind = GroupStanding::kListed;
    standing.server = *lister;
  }
  standing.flag = group_flags::Of(standing.server, group);
  return standing;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

std::string FolderServer(const BDirectory& news, const std::string& group) {
  std::string server;
  if (!IsSafeName(group)) return server;
  GroupFolder folder(news, group);
  if (folder.Exists() && folder.ReadServer(&server) < 1) server.clear();
  return server;
}

bool HasStoredList(const BDirectory& servers, const std::string& server) {
  off_t size = 0;
  return IsSafeName(server) && BEntry(&servers, server.c_str()).GetSize(&size) == B_OK && size > 0;
}

}  // namespace

PostingPlan PlanPosting(const std::string& newsgroups, const std::string& fromGroup) {
  BDirectory news = alldirs->News();
  if (news.InitCheck() != B_OK) throw PLDirectoryError("News directory not found");
  BDirectory servers = alldirs->Servers();
  std::vector<std::string> known = servers.InitCheck() == B_OK ? ServerFile::List(servers) : std::vector<std::string>();
  std::sort(known.begin(), known.end());
  PostingPlan plan;
  for (const std::string& group : OutgoingArticle::GroupNames(newsgroups))
    plan.groups.push_back(Standing(news, servers, known, group));
  auto first = [&](GroupStanding::Kind kind) {
    auto found = std::find_if(plan.groups.begin(), plan.groups.end(),
                              [kind](const GroupStanding& standing) { return standing.kind == kind; });
    return found == plan.groups.end() ? std::string() : found->server;
  };
  plan.server = first(GroupStanding::kSubscribed);
  if (plan.server.empty()) plan.server = FolderServer(news, fromGroup);
  if (plan.server.empty()) plan.server = first(GroupStanding::kListed);
  plan.serverListed = HasStoredList(servers, plan.server);
  return plan;
}

std::string PostingPlan::Refusal() const {
  if (groups.empty()) return "Put a newsgroup in the Newsgroups field";
  for (const GroupStanding& standing : groups) {
    if (standing.kind == GroupStanding::kUnknown && (server.empty() || serverListed))
      return "The group " + standing.group +
             " is in no stored group list: check its name, or fetch the group list of its server first";
    if (standing.flag == "n")
      return "The group " + standing.group + " takes no articles from here: " + standing.server +
             " lists it as not for posting";
    if (standing.flag == "x")
      return "The group " + standing.group + " takes no articles: " + standing.server + " lists it as closed";
  }
  return "";
}

std::string PostingPlan::Note() const {
  std::vector<std::string> moderated;
  for (const GroupStanding& standing : groups)
    if (standing.flag == "m") moderated.push_back(standing.group);
  if (moderated.empty()) return "";
  return Joined(moderated) + (moderated.size() == 1 ? " is" : " are") +
         " moderated: the article goes to the moderator first and appears once approved";
}

std::string PostingPlan::Unchecked() const {
  std::vector<std::string> unchecked;
  for (const GroupStanding& standing : groups)
    if (standing.kind == GroupStanding::kUnknown) unchecked.push_back(standing.group);
  if (unchecked.empty() || server.empty() || serverListed) return "";
  return Joined(unchecked) + " could not be checked: no group list of " + server + " is stored";
}
