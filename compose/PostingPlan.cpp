// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/PostingPlan.h"

#include <algorithm>

#include "compose/OutgoingArticle.h"
#include "core/PLException.h"
#include "kit/storage/Entry.h"
#include "kit/support/Translation.h"
#include "store/GroupFlags.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/ServerFile.h"

namespace {

// Works out, for each group an article names, whether its folder, a stored server list or neither
// accounts for it, and picks one server for the whole article. PlanPosting gathers these standings
// in the order of the Newsgroups text and fills the plan. Refusal, Note and Unchecked then only
// read the plan and turn it into sentences for the user, without touching the disk again.
bool Lists(const BDirectory& servers, const std::string& server, const std::string& group) {
  std::string lines;
  if (ServerFile(servers, server).ReadGroupLines(group, &lines) != B_OK) return false;
  // The newlines on both sides make this a whole-line match, so comp.lang.c is not found in a line
  // comp.lang.c++. The last line matches only if it ends in a newline.
  size_t at = ("\n" + lines).find("\n" + group + "\n");
  return at != std::string::npos;
}

GroupStanding Standing(const BDirectory& news, const BDirectory& servers, const std::vector<std::string>& known,
                       const std::string& group) {
  GroupStanding standing;
  standing.group = group;
  // The name is tested before it is used as a folder name; one that fails stays kUnknown, with an
  // empty server and flag.
  if (!IsSafeName(group)) return standing;
  GroupFolder folder(news, group);
  if (folder.Exists()) {
    // A folder without a readable server ends the whole plan with an exception, as there is no
    // telling where its group is posted.
    if (folder.ReadServer(&standing.server) < 1)
      throw PLAttributeError(translation::Said(
          "PostingPlan", PARCH_TRANSLATE_NOOP("PostingPlan", "Can not read server attribute for newsgroup")));
    standing.kind = GroupStanding::kSubscribed;
  } else {
    // The caller has sorted the servers, so when several list the group the first by name wins on
    // every run.
    auto lister = std::find_if(known.begin(), known.end(),
                               [&](const std::string& server) { return Lists(servers, server, group); });
    if (lister == known.end()) return standing;
    standing.kind = GroupStanding::kListed;
    standing.server = *lister;
  }
  // Reached only with a server set; unknown groups have returned above and keep an empty flag,
  // which matches none of the tests for "n", "x" or "m".
  standing.flag = group_flags::Of(standing.server, group);
  return standing;
}

// The sentence in the user's language, its places filled in.
std::string Said(const char* sentence, const std::vector<std::string>& values) {
  return translation::Said("PostingPlan", sentence, values);
}

// Builds the list from the left: a, b, c becomes "a", then "a, b", then "a, b and c". Both joints
// are translated sentences, so a language can place them its own way.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i == 0)
      text = names[i];
    else
      text = Said(i + 1 == names.size() ? PARCH_TRANSLATE_NOOP("PostingPlan", "%1 and %2") : PARCH_TRANSLATE_NOOP("PostingPlan", "%1, %2"), {text, names[i]});
  }
  return text;
}

// Unlike Standing, this raises nothing when the server can not be read: the result is "" and
// PlanPosting goes on to the listed groups.
std::string FolderServer(const BDirectory& news, const std::string& group) {
  std::string server;
  if (!IsSafeName(group)) return server;
  GroupFolder folder(news, group);
  if (folder.Exists() && folder.ReadServer(&server) < 1) server.clear();
  return server;
}

// An empty list file counts as no list, since it could not name any group.
bool HasStoredList(const BDirectory& servers, const std::string& server) {
  off_t size = 0;
  return IsSafeName(server) && BEntry(&servers, server.c_str()).GetSize(&size) == B_OK && size > 0;
}

}  // namespace

PostingPlan PlanPosting(const std::string& newsgroups, const std::string& fromGroup) {
  BDirectory news = alldirs->News();
  if (news.InitCheck() != B_OK)
    throw PLDirectoryError(
        translation::Said("PostingPlan", PARCH_TRANSLATE_NOOP("PostingPlan", "News directory not found")));
  BDirectory servers = alldirs->Servers();
  // A missing servers directory is no error; there are then no lists to search, and groups without
  // a folder stay unknown.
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
  // With a listed on s1 and b subscribed on s2, the article goes to s2 even though a comes first
  // in the text.
  plan.server = first(GroupStanding::kSubscribed);
  if (plan.server.empty()) plan.server = FolderServer(news, fromGroup);
  if (plan.server.empty()) plan.server = first(GroupStanding::kListed);
  plan.serverListed = HasStoredList(servers, plan.server);
  return plan;
}

std::string PostingPlan::Refusal() const {
  if (groups.empty()) return Said(PARCH_TRANSLATE_NOOP("PostingPlan", "Put a newsgroup in the Newsgroups field"), {});
  for (const GroupStanding& standing : groups) {
    // An unknown group passes when the chosen server has no stored list. Unchecked tests the exact
    // opposite of the bracket, so such a group is reported there instead; change both together.
    if (standing.kind == GroupStanding::kUnknown && (server.empty() || serverListed))
      return Said(PARCH_TRANSLATE_NOOP("PostingPlan", "The group %1 is in no stored group list: check its name, or fetch the group list of its server first"),
                  {standing.group});
    if (standing.flag == "n")
      return Said(PARCH_TRANSLATE_NOOP("PostingPlan", "The group %1 takes no articles from here: %2 lists it as not for posting"),
                  {standing.group, standing.server});
    if (standing.flag == "x")
      return Said(PARCH_TRANSLATE_NOOP("PostingPlan", "The group %1 takes no articles: %2 lists it as closed"), {standing.group, standing.server});
  }
  return "";
}

std::string PostingPlan::Note() const {
  std::vector<std::string> moderated;
  for (const GroupStanding& standing : groups)
    if (standing.flag == "m") moderated.push_back(standing.group);
  if (moderated.empty()) return "";
  // The sentence is chosen by the number of groups, because the verb has to agree with it.
  return Said(moderated.size() == 1
                  ? PARCH_TRANSLATE_NOOP("PostingPlan", "%1 is moderated: the article goes to the moderator first and appears once approved")
                  : PARCH_TRANSLATE_NOOP("PostingPlan", "%1 are moderated: the article goes to the moderator first and appears once approved"),
              {Joined(moderated)});
}

std::string PostingPlan::Unchecked() const {
  std::vector<std::string> unchecked;
  for (const GroupStanding& standing : groups)
    if (standing.kind == GroupStanding::kUnknown) unchecked.push_back(standing.group);
  if (unchecked.empty() || server.empty() || serverListed) return "";
  return Said(PARCH_TRANSLATE_NOOP("PostingPlan", "%1 could not be checked: no group list of %2 is stored"), {Joined(unchecked), server});
}
