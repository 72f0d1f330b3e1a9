// identity, post, send.
#include <iostream>
#include <iterator>

#include "core/PLException.h"
#include "compose/AnsweredArticle.h"
#include "compose/OutboxQueue.h"
#include "compose/OutgoingArticle.h"
#include "prefs/Identity.h"
#include "tools/parchlet-sync/Commands.h"
#include "tools/parchlet-sync/SyncSession.h"

namespace {

std::string ReadStandardInput() {
  std::cin >> std::noskipws;
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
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
  ArticleDraft draft;
  draft.newsgroups = arguments.words[0];
  draft.subject = arguments.words[1];
  if (!arguments.followup.empty())
    AnsweredArticle::Load(draft.newsgroups, arguments.followup).FillFollowup(&draft);
  draft.body = ReadStandardInput();
  draft.bodyLines = OutgoingArticle::CountLines(draft.body);
  session.Output().Out(OutgoingArticle(draft).Save());
}

void SendCommand(SyncSession& session, const Arguments&) {
  BatchRunner& batch = session.Batch();
  OutboxQueue(batch.Engine()).SendPending();
  batch.Finish();
}
