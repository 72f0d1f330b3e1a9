#include "nntp/Requests.h"

#include "app/MessageCodes.h"

namespace requests {
namespace {
BMessage Request(uint32 what, const char* name, const std::string& value) {
  BMessage message(what);
  message.AddString(name, value);
  return message;
}
}  // namespace

std::vector<BMessage> NewHeaders(const std::vector<GroupOfServer>& groups) {
  std::vector<BMessage> batch;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (i == 0 || groups[i].server != groups[i - 1].server) {
      if (i > 0) batch.emplace_back(DISCONNECT);
      batch.push_back(Request(CONNECT, field::kServer, groups[i].server));
    }
    batch.push_back(Request(GET_HEADERS, field::kGroup, groups[i].group));
  }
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
  BMessage body = Request(GET_BODY, field::kGroup, group);
  body.AddInt32(field::kMsgNumber, number);
  body.AddString(field::kFilename, fileName);
  return {Request(CONNECT, field::kServer, server), Request(SELECT_GROUP, field::kGroup, group), body,
          BMessage(DISCONNECT)};
}

std::vector<BMessage> ArticleById(const std::string& server, const std::string& messageId) {
  return {Request(CONNECT, field::kServer, server), Request(GET_ARTICLE, field::kMessageId, messageId),
          BMessage(DISCONNECT)};
}

}  // namespace requests
