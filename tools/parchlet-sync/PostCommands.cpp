// identity, post, send.
#include <iostream>
#include <iterator>

#include "core/PLException.h"
#include "compose/AnsweredArticle.h"
#include "compose/OutboxQueue.h"
#include "compose/OutgoingArticle.h"
#include "nntp/Requests.h"
#include "prefs/Identity.h"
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
  ArticleDraft draft;
  draft.newsgroups = group;
  if (!arguments.followup.empty()) {
    FetchWhole(session, group, arguments.followup);
    draft = AnsweredArticle::Load(group, arguments.followup).Followup(group);
  }
  draft.subject = arguments.words[1];
  draft.body += ReadStandardInput();
  draft.bodyLines = OutgoingArticle::CountLines(draft.body);
  session.Output().Out(OutgoingArticle(draft).Save());
  if (draft.IsFollowup()) session.Output().Out("Newsgroups: " + draft.newsgroups);
}

void SendCommand(SyncSession& session, const Arguments&) {
  BatchRunner& batch = session.Batch();
  OutboxQueue(batch.Engine()).SendPending();
  batch.Finish();
}
