// SPDX-License-Identifier: GPL-3.0-or-later
// ARTICLE <message-id>: an article no subscribed group holds (a news: link
// named it), fetched whole for the window that asked and not stored.
#include <algorithm>
#include <string>

#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "nntp/AlertText.h"
#include "nntp/NNTPLooper.h"
#include "nntp/ReplyText.h"

namespace {
constexpr int32 kArticleFollows = 220;

// Printable, without blanks or brackets: nothing in it can end the command
// line or start another.
bool UsableMessageId(const std::string& id) {
  return !id.empty() && id.size() <= 250 && std::all_of(id.begin(), id.end(), [](char c) {
    return c > ' ' && c < 0x7f && c != '<' && c != '>';
  });
}
}  // namespace

// The owner always hears back: with "article", or with "why" (empty when
// an alert has said it already, as after a failed CONNECT).
void NNTPLooper::GetArticle() {
  debug.SendToConsole("GetArticle()", 2);
  BMessage done(ARTICLE_RETRIEVED);
  try {
    std::string id;
    if (CurrentMessage()->FindString(field::kMessageId, &id) != B_OK || !UsableMessageId(id))
      throw PLMessageError("Internal: no usable message-id in message GET_ARTICLE");
    done.AddString(field::kMessageId, id);
    done.AddString(field::kServer, session_.Server());
    std::string article, why;
    if (ReceiveArticle(id, &article, &why))
      done.AddString(field::kArticle, article);
    else
      done.AddString(field::kWhy, why);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
  PostStatus("Idle");
  PostToOwner(done);
}

bool NNTPLooper::ReceiveArticle(const std::string& id, std::string* article, std::string* why) {
  const std::string name = alert_text::ArticleName(id);
  const std::string& server = session_.Server();
  if (!session_.IsOpen()) {
    ServerLine closed;
    session_.ReadStatus(&closed);
    *why = alert_text::NoReply(alert_text::NotConnected(server), closed);
    return false;
  }
  PostStatus(alert_text::FetchingById(name, server));
  ServerLine reply;
  if (Gone(session_.Command("ARTICLE <" + id + ">\r\n", &reply))) {
    *why = alert_text::NoReply(alert_text::NoAnswer(server), reply);
    return false;
  }
  ReplyBudget budget(session_.Limits().head + session_.Limits().body, name);
  ServerLine line;
  Outcome read;
  if (reply.code != kArticleFollows) {
    // A multi-line reply of another kind is read past, to stay in step.
    if (reply.outcome == Outcome::kOk)
      while (session_.ReadBlockLine(&line, &budget) == Outcome::kOk) {
      }
    *why = alert_text::ServerSaid(server, alert_text::Refusal(reply));
    return false;
  }
  int32 count = 0;
  while ((read = session_.ReadBlockLine(&line, &budget)) == Outcome::kOk) {
    *article += line.line;
    if (++count % 100 == 0) PostStatus(alert_text::FetchingByIdLines(name, count));
  }
  if (read != Outcome::kEnd) {
    *why = alert_text::ArticleLost(server, name, line.why);
    article->clear();
    return false;
  }
  return true;
}
