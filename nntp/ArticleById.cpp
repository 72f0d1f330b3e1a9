// ARTICLE <message-id>: an article no subscribed group holds (a news: link
// named it), fetched whole for the window that asked and not stored.
#include <algorithm>
#include <string>

#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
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
    done.AddString(field::kServer, server_);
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
  const std::string name = "article <" + id + ">";
  if (!IsConnected()) {
    *why = NoReplyText(("Not connected to server " + server_).c_str());
    return false;
  }
  PostStatus("Fetching " + name + " from server " + server_);
  char status[kLineBufferSize];
  if (!SendCommand("ARTICLE <" + id + ">\r\n", true, status, sizeof status)) {
    *why = NoReplyText(("Server " + server_ + " did not answer").c_str());
    return false;
  }
  int32 code = ReplyCode(status, 0);
  BlockBudget budget{limits_.head + limits_.body, limits_.head + limits_.body, name};
  std::string line;
  BlockLine read;
  if (code != kArticleFollows) {
    // A multi-line reply of another kind is read past, to stay in step.
    if (code < reply::kFirstErrorCode)
      while (NextBlockLine(&line, &budget) == BlockLine::kData) {
      }
    *why = "server " + server_ + " said: " + reply::WithoutLineEnd(status);
    return false;
  }
  int32 count = 0;
  while ((read = NextBlockLine(&line, &budget)) == BlockLine::kData) {
    *article += line;
    if (++count % 100 == 0) PostStatus("Fetching " + name + " lines: " + std::to_string(count));
  }
  if (read == BlockLine::kLost) {
    *why = "the connection to server " + server_ + " was lost while " + name + " came in" +
           (failure_.empty() ? "" : ": " + failure_);
    article->clear();
    return false;
  }
  return true;
}
