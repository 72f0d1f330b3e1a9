// SPDX-License-Identifier: GPL-3.0-or-later
// identity, post, outbox, send.
#include <algorithm>
#include <iostream>
#include <iterator>

#include "core/PLException.h"
#include "compose/AnsweredArticle.h"
#include "compose/OutboxList.h"
#include "compose/OutboxQueue.h"
#include "compose/OutgoingArticle.h"
#include "compose/PostingPlan.h"
#include "nntp/Requests.h"
#include "prefs/Identities.h"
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
  // istreambuf_iterator takes characters straight from the stream's buffer, so spaces and line
  // ends stay in the body; input that ends at once gives an empty string.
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

// A server must take the article: that of the first subscribed group, else
// of the first stored list naming one of them. Every group must be one
// that some server's stored list names, so that a typo is caught before
// the server refuses it (--force posts anyway).
void CheckGroups(const std::string& newsgroups, bool force) {
  std::vector<std::string> groups = OutgoingArticle::GroupNames(newsgroups);
  PostingPlan plan = PlanPosting(newsgroups);
  if (plan.server.empty())
    throw PLDirectoryError("No server takes \"" + newsgroups +
                           "\": subscribe to the group, or fetch the group list of a server that carries it");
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

void ShowIdentity(SyncSession& session, const Identity& identity) {
  session.Output().Out("Name: " + identity.name);
  session.Output().Out("Organization: " + identity.organization);
  session.Output().Out("Email: " + identity.email);
  // The further settings only where they are set.
  for (auto [label, value] : {std::pair{"Reply-To: ", &identity.replyTo},
                              std::pair{"Signature file: ", &identity.signatureFile},
                              std::pair{"Spelling: ", &identity.spellLanguage}})
    if (!value->empty()) session.Output().Out(label + *value);
  std::string groups;
  for (const std::string& pattern : identity.groups) groups += (groups.empty() ? "" : " ") + pattern;
  if (!groups.empty()) session.Output().Out("Groups: " + groups);
}

void ShowIdentities(SyncSession& session) {
  prefs::LoadPreferences();
  for (const Identity& identity : identities::LoadAll()) {
    if (!identity.label.empty()) session.Output().Out("\nIdentity: " + identity.label);
    ShowIdentity(session, identity);
  }
}

prefs::IdentityChanges ChangesOf(const IdentityOptions& options) {
  return {options.replyTo, options.signatureFile, std::nullopt, options.spellLanguage};
}

void NeedWords(const std::vector<std::string>& words, size_t least, size_t most, const char* form) {
  if (words.size() < least || words.size() > most) throw UsageError(std::string("identity ") + form);
}

}  // namespace

void IdentityCommand(SyncSession& session, const Arguments& arguments) {
  const std::vector<std::string>& words = arguments.words;
  const IdentityOptions& options = arguments.identity;
  if (options.mode == "group") {
    NeedWords(words, 2, 2, "--group takes LABEL PATTERN");
    return prefs::AddGroupPattern(words[0], words[1]);
  }
  if (options.mode == "delete") {
    NeedWords(words, 1, 1, "--delete takes one LABEL");
    if (!prefs::RemoveIdentity(words[0])) throw PLException("There is no identity \"" + words[0] + "\"");
    return;
  }
  if (options.mode == "set") {
    NeedWords(words, 1, 1, "--set takes one LABEL");
    if (!options.HasSettings()) throw UsageError("--set needs --reply-to, --signature-file or --spell");
    return prefs::SaveIdentity(prefs::LoadIdentity(words[0]), ChangesOf(options));
  }
  if (options.mode == "add") {
    NeedWords(words, 3, 4, "--add takes LABEL NAME EMAIL [ORGANIZATION]");
    prefs::Identity identity{words[1], words.size() > 3 ? words[3] : std::string(), words[2]};
    identity.label = words[0];
    return prefs::SaveIdentity(identity, ChangesOf(options));
  }
  if (words.empty() && !options.HasSettings()) return ShowIdentities(session);
  if (words.size() < 2) throw UsageError("identity needs a NAME and an EMAIL");
  NeedWords(words, 2, 3, "takes NAME EMAIL [ORGANIZATION]");
  prefs::SaveIdentity({words[0], words.size() > 2 ? words[2] : std::string(), words[1]}, ChangesOf(options));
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
  // --force posts what the lists do not know of.
  draft.checkGroups = !arguments.force;
  session.Output().Out(OutgoingArticle(draft).Save());
  if (draft.IsFollowup()) session.Output().Out("Newsgroups: " + draft.newsgroups);
  // Saved; what the group lists say of moderation goes beside the name.
  if (std::string note = PlanPosting(draft.newsgroups, draft.fromGroup).Note(); !note.empty())
    session.Output().Error(note);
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
