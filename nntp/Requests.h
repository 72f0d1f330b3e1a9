// The batches that windows and parchlet-sync both hand to the engine, built
// in one place so that both ask the servers the same way.
#pragma once

#include <string>
#include <vector>

#include "kit/messaging/Message.h"

namespace requests {

struct GroupOfServer {
  std::string server;
  std::string group;
};

// "Get new headers": CONNECT for each server, GET_HEADERS for each of its
// groups, DISCONNECT between servers and at the end. A new server starts
// wherever the server changes from one entry to the next, so the groups
// of one server come together. Nothing for no groups.
std::vector<BMessage> NewHeaders(const std::vector<GroupOfServer>& groups);

// "Get older headers": CONNECT, GET_HEADERS of the group with "older"
// `count` (that many numbers below the lowest stored), DISCONNECT.
std::vector<BMessage> OlderHeaders(const std::string& server, const std::string& group, int32 count);

// One article's body: CONNECT, SELECT_GROUP, GET_BODY (the number on the
// server and the article file to fill), DISCONNECT.
std::vector<BMessage> Body(const std::string& server, const std::string& group, int32 number,
                           const std::string& fileName);

// An article by its message-id (without angle brackets): CONNECT,
// GET_ARTICLE, DISCONNECT. The engine answers ARTICLE_RETRIEVED.
std::vector<BMessage> ArticleById(const std::string& server, const std::string& messageId);

}  // namespace requests
