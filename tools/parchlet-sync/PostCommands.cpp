// identity, post, outbox, send.
#include <algorithm>
#include <iostream>
#include <iterator>

#include "core/PLException.h"
#include "compose/AnsweredArticle.h"
#include "compose/OutboxList.h"
#include "compose/OutboxQueue.h"
#include "compose/OutgoingArticle.h"
#include "nntp/Requests.h"
#include "prefs/Identity.h"
#include "prefs/ServerList.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/UserFile.h"
#include "tools/parchlet-sync/Columns.h"
#include "tools/parchlet-sync/Commands.h"
#include "tools/parchlet-sync/SyncSession.h"

namespace {

std::string ReadStandardInput() {
  std::cin >> std::noskipws;
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

// An answer starts from the whole article: fetched first, as "body"
// fetches it, when only its header lines are stored.
void FetchWhole(SyncSession& session, const std::string& group, const std::string& file) {
  if (HasStoredBody(group, file)) return;
  BodyTarget target = FindArticle(group, file);
  BatchRunner& batch = session.Batch();
  for (const BMessage& message : requests::Bodies({{target.server, group, {{*target.number, file}}}}))
    batch.Post(message);
  batch.Finish();
  if (!HasStoredBody(group, file))
    throw PLError("The article " + file + " could not be fetched, so no follow-up was written; try again");
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Saving would say only "Can not find settings file".
void RequireIdentity() {
  UserFile user(alldirs->Settings());
  if (user.Open(false) != B_OK || user.Email().empty() || user.Name().empty())
    throw PLFileError("Your name and address are not stored yet: run 'parchlet-sync identity NAME EMAIL' first");
}

// The server of the first subscribed group takes the article; every group
// must be one that some server's stored list names, so that a typo is
// caught before the server refuses it (--force posts anyway).
void CheckGroups(const std::string& newsgroups, bool force) {
  std::vector<std::string> groups = OutgoingArticle::GroupNames(newsgroups);
  BDirectory news = alldirs->News();
  if (std::none_of(groups.begin(), groups.end(), [&](const std::string& g) { return GroupFolder(news, g).IsGroup(); }))
    throw PLDirectoryError("Not a subscribed group: \"" + newsgroups +
                           "\"; subscribe to it first, so that its server takes the article");
  if (force) return;
  std::vector<std::string> servers = prefs::ReadServers();
  if (std::none_of(servers.begin(), servers.end(), HasGroupList))
    throw PLFileError("No group list is stored yet to check the groups against: run 'parchlet-sync get-list HOST' "
                      "first (or post anyway with --force)");
  for (const std::string& group : groups) {
    auto names = [&](const std::string& server) { return InGroupList(server, group); };
    if (std::none_of(servers.begin(), servers.end(), names))
      throw PLFileError(group + " is in no stored group list (post anyway with --force)");
  }
}

void ShowIdentity(SyncSession& session) {
  prefs::Identity identity = prefs::LoadPreferences();
  session.Output().Out("Name: " + identity.name);
  session.Output().Out("Organization: " + identity.organization);
  session.Output().Out("Email: " + identity.email);
}

}  // namespace

void IdentityCommand(SyncSession& session, const Arguments& arguments) {
  const std::vector<std::string>& words = arguments.words;
  if (words.empty()) return ShowIdentity(session);
  if (words.size() < 2) throw UsageError("identity needs a NAME and an EMAIL");
  prefs::SavePreferences({words[0], words.size() > 2 ? words[2] : std::string(), words[1]});
}

void PostCommand(SyncSession& session, const Arguments& arguments) {
  const std::string& group = arguments.words[0];
  if (IsBlank(arguments.words[1])) throw UsageError("the subject is empty; an article needs one");
  RequireIdentity();
  // What was typed is checked; a follow-up's groups are those its article asks for.
  CheckGroups(group, arguments.force);
  ArticleDraft draft;
  draft.newsgroups = group;
  if (!arguments.followup.empty()) {
    FetchWhole(session, group, arguments.followup);
    draft = AnsweredArticle::Load(group, arguments.followup).Followup(group);
  }
  draft.subject = arguments.words[1];
  std::string typed = ReadStandardInput();
  if (IsBlank(typed)) throw PLException("The body read from standard input is empty; nothing was written");
  draft.body += typed;
  draft.bodyLines = OutgoingArticle::CountLines(draft.body);
  session.Output().Out(OutgoingArticle(draft).Save());
  if (draft.IsFollowup()) session.Output().Out("Newsgroups: " + draft.newsgroups);
}

// Pending first, each with what the server said when it refused it last.
void OutboxCommand(SyncSession& session, const Arguments& arguments) {
  if (!arguments.remove.empty()) return outbox_list::RemovePending(arguments.remove);
  std::string text;
  for (const OutboxEntry& entry : outbox_list::Read()) {
    using columns::Fit;
    std::string line = Fit(NewsFile::StateText(entry.state), 7) + "  " + Fit(entry.group, 20) + "  " +
                       Fit(entry.subject, 40) + "  " + entry.name;
    if (!entry.refusal.empty()) line += "  refused: " + columns::Field(entry.refusal);
    text += line + "\n";
  }
  session.Output().OutText(text);
}

// The engine names each article the server refuses; the exit code says
// whether any is still pending.
void SendCommand(SyncSession& session, const Arguments&) {
  BatchRunner& batch = session.Batch();
  OutboxQueue(batch.Engine()).SendPending();
  batch.Finish();
}
