// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/MailReply.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "compose/AnsweredArticle.h"
#include "core/PLException.h"
#include "kit/support/Translation.h"

namespace {

// Everything but the unreserved characters (and those `keep` names) as
// %XX of its UTF-8 bytes; line ends as CR LF.
std::string Escaped(const std::string& text, const char* keep = "") {
  std::string escaped;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::string_view("-._~").find(c) != std::string_view::npos ||
        (c != '\0' && std::string_view(keep).find(c) != std::string_view::npos)) {
      escaped.push_back(c);
      continue;
    }
    if (c == '\n') {
      escaped += "%0D%0A";
      continue;
    }
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", byte);
    escaped += hex;
  }
  return escaped;
}

}  // namespace

namespace mail_reply {

std::string MailtoUrl(const AnsweredArticle& answered) {
  if (answered.ReplyAddress().empty())
    throw PLError(
        translation::Said("Compose", PARCH_TRANSLATE_NOOP("Compose", "The article names no address to reply to")));
  return "mailto:" + Escaped(answered.ReplyAddress(), "@") + "?subject=" + Escaped(answered.FollowupSubject()) +
         "&body=" + Escaped(answered.QuotedBody());
}

}  // namespace mail_reply
