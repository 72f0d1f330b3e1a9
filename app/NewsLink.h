// SPDX-License-Identifier: GPL-3.0-or-later
// A news link as a browser or mail program hands it over: news:group,
// news:message-id, news://host/..., snews://host/... and
// nntp://host/group[/number]. Parsing is pure and takes the text as
// untrusted: whatever it yields is safe to use as a group folder's name, a
// server file's name or an NNTP command argument.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/messaging/SupportDefs.h"

struct NewsLink {
  enum class Kind {
    kGroup,     // one newsgroup
    kArticle,   // one article, by its message-id
    kGroups,    // a wildmat ("*", "comp.lang.*") or nothing at all
  };
  // The longest text taken as a link.
  static constexpr size_t kMaxLength = 2048;

  Kind kind = Kind::kGroups;
  // The server the link names, as a server file is named ("host",
  // "host:port", "[v6addr]:port"; the scheme's own port is left out); ""
  // when the link names none.
  std::string server;
  // snews: the server is reached over TLS from the first byte.
  bool tls = false;
  std::string group;
  // The wildmat of kGroups; "" when the link names no groups.
  std::string pattern;
  // Without its angle brackets.
  std::string messageId;
  // nntp://host/group/number.
  std::optional<int32> number;

  // The link, or nothing with `why` set to what is wrong with it, in a few
  // words that finish "The link ... can't be opened: ".
  static std::optional<NewsLink> Parse(std::string_view text, std::string* why);
  // True when the text starts with a scheme this parser reads, so that a
  // command line tells a link from an unknown argument.
  static bool HasNewsScheme(std::string_view text);
  // The link text made fit to quote in an alert: control bytes replaced,
  // a user name and password left out, a long text cut.
  static std::string Quoted(std::string_view text);
};
