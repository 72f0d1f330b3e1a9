// SPDX-License-Identifier: GPL-3.0-or-later
// The batches that windows and parchlet-sync both hand to the engine, built
// in one place so that both ask the servers the same way.
#pragma once

#include <string>
#include <vector>

#include "kit/messaging/Message.h"

namespace requests {

// A bool field of DISCONNECT: the connection stays open for the engine's
// idle time, for the next batch to the same server.
inline constexpr const char* kKeepOpen = "keep";

struct GroupOfServer {
  std::string server;
  std::string group;
};

// An article whose body is asked for: its number on the server and the
// article file to fill.
struct Article {
  int32 number;
  std::string fileName;
};

// The bodies of one group's articles.
struct BodiesOfGroup {
  std::string server;
  std::string group;
  std::vector<Article> articles;
};

// "Get new headers": CONNECT for each server, GET_HEADERS for each of its
// groups, DISCONNECT between servers and at the end. A new server starts
// wherever the server changes from one entry to the next, so the groups
// of one server come together. Nothing for no groups.
std::vector<BMessage> NewHeaders(const std::vector<GroupOfServer>& groups);

// "Get older headers": CONNECT, GET_HEADERS of the group with "older"
// `count` (that many numbers below the lowest stored), DISCONNECT.
std::vector<BMessage> OlderHeaders(const std::string& server, const std::string& group, int32 count);

// One article's body, for a window: CONNECT, GET_BODY (which selects the
// group only for an article without a message-id), and a DISCONNECT that
// keeps the connection for the next body.
std::vector<BMessage> Body(const std::string& server, const std::string& group, int32 number,
                           const std::string& fileName);

// Many bodies: per server CONNECT, then per group one GET_BODY for all its
// articles (the engine pipelines them), DISCONNECT
// between servers and at the end; the connection is not kept. Like
// NewHeaders, a new server starts wherever the server changes. Groups
// without articles are left out.
std::vector<BMessage> Bodies(const std::vector<BodiesOfGroup>& groups);

// An article by its message-id (without angle brackets): CONNECT,
// GET_ARTICLE, DISCONNECT. The engine answers ARTICLE_RETRIEVED.
std::vector<BMessage> ArticleById(const std::string& server, const std::string& messageId);

}  // namespace requests
