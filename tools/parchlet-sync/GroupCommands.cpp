// subscribe, unsubscribe, subscriptions, headers, body.
#include <algorithm>
#include <cstring>
#include <tuple>

#include "app/MessageCodes.h"
#include "app/PLException.h"
#include "prefs/Subscriptions.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"
#include "store/ServerFile.h"
#include "tools/parchlet-sync/Commands.h"
#include "tools/parchlet-sync/SyncSession.h"

namespace {

struct Subscription {
  std::string server;
  std::string group;
  bool operator<(const Subscription& other) const {
    return std::tie(server, group) < std::tie(other.server, other.group);
  }
};

// As the groups pane lists them: by server, then by group.
std::vector<Subscription> SubscriptionsByServer() {
  std::vector<Subscription> list;
  BDirectory news = alldirs->News();
  for (const std::string& group : prefs::ReadSubscriptions()) {
    std::string server;
    if (GroupFolder(news, group).ReadServer(&server) > 0) list.push_back({server, group});
  }
  std::sort(list.begin(), list.end());
  return list;
}

BMessage Request(uint32 what, const char* name, const std::string& value) {
  BMessage message(what);
  message.AddString(name, value);
  return message;
}

// The article of a body request, as the main window finds it from the
// selected row.
struct ArticleTarget {
  std::string server;
  int32 number = 0;
  bool local = false;
};

ArticleTarget FindArticle(const std::string& group, const std::string& file) {
  BDirectory news = alldirs->News();
  GroupFolder folder(news, group);
  if (!folder.IsGroup()) throw PLDirectoryError("Can not find directory for newsgroup");
  ArticleTarget target;
  if (folder.ReadServer(&target.server) < 1)
    throw PLAttributeError("Can not read attribute \"PARCH:Server\"");
  BDirectory groupFolder(&news, group.c_str());
  NewsFile article;
  if (IsSafeName(file)) article.SetTo(&groupFolder, file.c_str(), B_READ_ONLY);
  if (article.InitCheck() != B_OK) throw PLFileError("Can not find article file");
  if (article.GetMsgNumber(&target.number) != sizeof(int32))
    throw PLAttributeError("Can not read attribute \"NEWS:msgnumber\"");
  char location[NewsFile::kStateSize];
  target.local = article.GetLocation(location, sizeof location) > 0 &&
                 std::strcmp(location, NewsFile::kLocationLocal) == 0;
  return target;
}

// The first empty line ends the header lines.
size_t BodyStart(const std::string& text) {
  if (!text.empty() && text[0] == '\n') return 1;
  size_t blank = text.find("\n\n");
  return blank == std::string::npos ? text.size() : blank + 2;
}

// Everything after the first empty line of the article file.
std::string ReadBody(const std::string& group, const std::string& file) {
  BDirectory news = alldirs->News();
  BDirectory folder(&news, group.c_str());
  TextFile article(&folder, file.c_str(), B_READ_ONLY);
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = article.Read(buffer, sizeof buffer)) > 0) text.append(buffer, size_t(got));
  return text.substr(BodyStart(text));
}

}  // namespace

void SubscribeCommand(SyncSession&, const Arguments& arguments) {
  const std::string& server = arguments.words[0];
  if (!ServerFile(alldirs->Servers(), server).Exists())
    throw PLFileError("Unknown server \"" + server + "\" (add it with add-server)");
  prefs::Subscribe(server, arguments.words[1]);
}

void UnsubscribeCommand(SyncSession&, const Arguments& arguments) {
  if (arguments.words[0].empty()) throw UsageError("the group name is empty");
  prefs::Unsubscribe(arguments.words[0]);
}

void SubscriptionsCommand(SyncSession& session, const Arguments&) {
  for (const std::string& group : prefs::ReadSubscriptions()) session.Output().Out(group);
}

void HeadersCommand(SyncSession& session, const Arguments&) {
  std::vector<Subscription> list = SubscriptionsByServer();
  if (list.empty()) return;
  BatchRunner& batch = session.Batch();
  std::string current;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i == 0 || list[i].server != current) {
      if (i > 0) batch.Post(BMessage(DISCONNECT));
      current = list[i].server;
      batch.Post(Request(CONNECT, field::kServer, current));
    }
    batch.Post(Request(GET_HEADERS, field::kGroup, list[i].group));
  }
  batch.Post(BMessage(DISCONNECT));
  batch.Finish();
  if (batch.Reports(READ_HEADERS) < int(list.size())) session.SetFailed();
}

void BodyCommand(SyncSession& session, const Arguments& arguments) {
  const std::string& group = arguments.words[0];
  const std::string& file = arguments.words[1];
  ArticleTarget target = FindArticle(group, file);
  if (!target.local) {
    BatchRunner& batch = session.Batch();
    batch.Post(Request(CONNECT, field::kServer, target.server));
    batch.Post(Request(SELECT_GROUP, field::kGroup, group));
    BMessage get = Request(GET_BODY, field::kGroup, group);
    get.AddInt32(field::kMsgNumber, target.number);
    get.AddString(field::kFilename, file);
    batch.Post(get);
    batch.Post(BMessage(DISCONNECT));
    batch.Finish();
    if (batch.Reports(BODY_RETRIEVED) == 0) return session.SetFailed();
  }
  session.Output().OutText(ReadBody(group, file));
}
