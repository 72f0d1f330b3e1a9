#include "nntp/BodyFetch.h"

#include "core/PLException.h"
#include "nntp/AlertText.h"

namespace {
void Say(const std::string& text) { PLException(text).Alert(B_WARNING_ALERT); }
}  // namespace

BodyFetch::BodyFetch(Session& session, BodySink& sink, std::string group, uint32 window,
                     std::function<void(const std::string&)> status)
    : session_(session), sink_(sink), group_(std::move(group)), window_(window), status_(std::move(status)) {}

void BodyFetch::Run(std::vector<BodyRequest>* requests) {
  SelectIfNeeded(requests);
  std::vector<const BodyRequest*> wanted;
  for (const BodyRequest& request : *requests)
    if (request.wanted) wanted.push_back(&request);
  if (wanted.empty()) return;
  ArticleFamily family(session_, sink_, wanted, group_, session_.Limits(), status_);
  if (!session_.IsOpen()) {
    status_(wanted.size() == 1 ? "Retrieving body " + std::to_string(wanted[0]->number) + " lines: 0"
                               : "Retrieving bodies of " + group_ + ": 1 of " + std::to_string(wanted.size()));
    return;
  }
  PipelineResult result = PipelineDriver(session_, family, PipelineWindow{window_}).Run();
  // Stopped: the replies on their way went with the connection.
  if (result.outcome == Outcome::kOk || result.outcome == Outcome::kStopped) return;
  // The login's own sentence; or a connection that could not be opened
  // again, said once.
  if (result.login || result.outcome == Outcome::kUnopened) return Say(result.why);
  Say(alert_text::BodyLost(family.At(result.at).number, result.why));
}

// A message-id needs no group: only an article asked for by number does.
// A group the server refuses is told of in its words, and only the
// articles asked for by id are still fetched.
void BodyFetch::SelectIfNeeded(std::vector<BodyRequest>* requests) {
  if (!session_.IsOpen()) return;
  bool byNumber = false;
  for (const BodyRequest& request : *requests)
    byNumber = byNumber || (request.wanted && !ArticleFamily::UsableId(request.id));
  if (!byNumber || session_.SelectedGroup() == group_) return;
  ServerLine reply;
  if (session_.Select(group_, &reply) == Outcome::kOk) return;
  Say(alert_text::GroupFailed(reply, session_.Server(), group_));
  for (BodyRequest& request : *requests) request.wanted = request.wanted && ArticleFamily::UsableId(request.id);
}
