// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/Requests.h"

#include "core/MessageCodes.h"

namespace requests {
namespace {
BMessage Request(uint32 what, const char* name, const std::string& value) {
  BMessage message(what);
  message.AddString(name, value);
  return message;
}

// The articles as pairs of fields, in order: msgnumber and filename.
BMessage GetBody(const std::string& group, const std::vector<Article>& articles) {
  BMessage body = Request(GET_BODY, field::kGroup, group);
  // Both fields are added once per article, so the values at one index belong together; skipping
  // either would shift every later pair.
  for (const Article& article : articles) {
    body.AddInt32(field::kMsgNumber, article.number);
    body.AddString(field::kFilename, article.fileName);
  }
  return body;
}
}  // namespace

std::vector<BMessage> NewHeaders(const std::vector<GroupOfServer>& groups) {
  std::vector<BMessage> batch;
  for (size_t i = 0; i < groups.size(); ++i) {
    // Only the entry before is compared: servers A, A, B, A give three connections, not two. The
    // test for 0 comes first because it guards the i - 1.
    if (i == 0 || groups[i].server != groups[i - 1].server) {
      if (i > 0) batch.emplace_back(DISCONNECT);
      batch.push_back(Request(CONNECT, field::kServer, groups[i].server));
    }
    batch.push_back(Request(GET_HEADERS, field::kGroup, groups[i].group));
  }
  // The loop ends a server's run only when another begins, so the last one is closed here.
  if (!batch.empty()) batch.emplace_back(DISCONNECT);
  return batch;
}

std::vector<BMessage> OlderHeaders(const std::string& server, const std::string& group, int32 count) {
  BMessage older = Request(GET_HEADERS, field::kGroup, group);
  older.AddInt32(field::kOlder, count);
  return {Request(CONNECT, field::kServer, server), older, BMessage(DISCONNECT)};
}

std::vector<BMessage> Body(const std::string& server, const std::string& group, int32 number,
                           const std::string& fileName) {
  BMessage end(DISCONNECT);
  end.AddBool(kKeepOpen, true);
  return {Request(CONNECT, field::kServer, server), GetBody(group, {{number, fileName}}), end};
}

std::vector<BMessage> Bodies(const std::vector<BodiesOfGroup>& groups) {
  std::vector<BMessage> batch;
  // The server of the last group that was not skipped, null before the first. It points into
  // `groups`, which outlives the loop.
  const std::string* server = nullptr;
  for (const BodiesOfGroup& group : groups) {
    // Skipped before the servers are compared, so a server with nothing to fetch gets no CONNECT,
    // and an empty group of B between two of A leaves A's connection whole.
    if (group.articles.empty()) continue;
    if (!server || *server != group.server) {
      if (server) batch.emplace_back(DISCONNECT);
      batch.push_back(Request(CONNECT, field::kServer, group.server));
      server = &group.server;
    }
    batch.push_back(GetBody(group.group, group.articles));
  }
  // Still null when no group had articles: the batch then stays empty, without a lone DISCONNECT.
  if (server) batch.emplace_back(DISCONNECT);
  return batch;
}

std::vector<BMessage> ArticleById(const std::string& server, const std::string& messageId) {
  return {Request(CONNECT, field::kServer, server), Request(GET_ARTICLE, field::kMessageId, messageId),
          BMessage(DISCONNECT)};
}

}  // namespace requests
