// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/BodyFetch.h"

#include <algorithm>
#include <string_view>

#include "core/PLException.h"
#include "nntp/AlertText.h"

namespace {
void Say(const std::string& text) { PLException(text).Alert(B_WARNING_ALERT); }
}  // namespace

BodyFetch::BodyFetch(Session& session, BodySink& sink, std::string group, const PipelineWindow& window,
                     std::function<void(const std::string&)> status)
    : session_(session), sink_(sink), group_(std::move(group)), window_(window), status_(std::move(status)) {}

bool BodyFetch::Run(std::vector<BodyRequest>* requests) {
  std::vector<BodyRequest*> articles;
  for (BodyRequest& request : *requests) {
    request.byNumber = !ArticleFamily::UsableId(request.id);
    request.headAndBody = session_.ArticleUnknown();
    if (request.wanted) articles.push_back(&request);
  }
  SelectIfNeeded(&articles);
  if (articles.empty()) return false;
  const size_t total = articles.size();
  if (!session_.IsOpen()) {
    status_(total == 1 ? alert_text::RetrievingBodyLines(articles[0]->number) + "0"
                       : alert_text::RetrievingBodies(group_, 1, total));
    return false;
  }
  size_t done = 0;
  while (!articles.empty()) {
    ArticleFamily family(session_, sink_, articles, group_, session_.Limits(), status_, total, &done);
    PipelineResult result = PipelineDriver(session_, family, WindowFor(articles)).Run();
    // What came whole is in place before anything is reported, stopped or not.
    if (PipelineFamily::Step settled = family.Settle(); settled.ends) result.why = settled.why;
    for (const BodyRequest* article : articles)
      if (article->headAndBody) session_.NoteArticleUnknown();
    // Stopped: the replies on their way went with the connection.
    if (result.outcome == Outcome::kStopped && !family.OutOfRoom()) return false;
    // The login's own sentence; a connection that could not be opened
    // again, or a disk that takes no more, said once.
    if (result.login || result.outcome == Outcome::kUnopened || family.OutOfRoom()) {
      Say(result.why);
      return family.OutOfRoom();
    }
    if (result.outcome != Outcome::kOk) {
      Say(alert_text::BodyLost(family.At(result.at).number, result.why));
      return false;
    }
    std::vector<BodyRequest*> again;
    for (BodyRequest* article : articles)
      if (article->again) {
        article->again = false;
        again.push_back(article);
      }
    articles = std::move(again);
    SelectIfNeeded(&articles, true);
  }
  return false;
}

// As many as the round trip takes, held to the longest command.
PipelineWindow BodyFetch::WindowFor(const std::vector<BodyRequest*>& articles) const {
  size_t longest = 0;
  for (const BodyRequest* article : articles)
    longest = std::max(longest, std::string_view("ARTICLE <>\r\n").size() + std::max<size_t>(article->id.size(), 10));
  return PipelineWindow{window_.Size(session_.RoundTrip(), longest)};
}

// A message-id needs no group: only an article asked for by number does.
// A group the server refuses is told of in its words, and only the
// articles asked for by id are still fetched. Where the numbers were only
// a second way (`again`: the server could not find the message-ids), each
// of those articles is said refused in the words of its first refusal.
void BodyFetch::SelectIfNeeded(std::vector<BodyRequest*>* articles, bool again) {
  if (!session_.IsOpen()) return;
  bool byNumber = false;
  for (const BodyRequest* article : *articles) byNumber = byNumber || article->byNumber;
  if (!byNumber || session_.SelectedGroup() == group_) return;
  ServerLine reply;
  if (session_.Select(group_, &reply) == Outcome::kOk) return;
  if (!again) Say(alert_text::GroupFailed(reply, session_.Server(), group_));
  std::vector<BodyRequest*> kept;
  for (BodyRequest* article : *articles) {
    if (!article->byNumber) kept.push_back(article);
    else if (!article->refusal.empty()) Say(alert_text::BodyRefused(article->number, article->refusal));
  }
  *articles = std::move(kept);
}
