// SPDX-License-Identifier: GPL-3.0-or-later
// subscribe, unsubscribe, subscriptions, headers, body, bodies.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "attachments/ArticleParts.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "nntp/Requests.h"
#include "prefs/Subscriptions.h"
#include "store/ArticleRecord.h"
#include "store/BodyTarget.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"
#include "tools/parchlet-sync/Commands.h"
#include "tools/parchlet-sync/SyncSession.h"

namespace {

// As the groups pane lists them: by server, then by group.
std::vector<requests::GroupOfServer> SubscriptionsByServer() {
  std::vector<requests::GroupOfServer> list;
  BDirectory news = alldirs->News();
  for (const std::string& group : prefs::ReadSubscriptions()) {
    std::string server = GroupFolder(news, group).Server();
    // A group whose folder names no server is left out, since there is nowhere to send its
    // request.
    if (!server.empty()) list.push_back({server, group});
  }
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return std::tie(a.server, a.group) < std::tie(b.server, b.group);
  });
  return list;
}

// The first empty line ends the header lines.
size_t BodyStart(const std::string& text) {
  if (!text.empty() && text[0] == '\n') return 1;
  size_t blank = text.find("\n\n");
  // Both line ends are skipped: in "A: b\n\nHi" the blank is found at 4 and the body starts at 6.
  // Text without an empty line gives its full size, which ReadBody takes as no body.
  return blank == std::string::npos ? text.size() : blank + 2;
}

// The body as the article view shows it.
std::string ReadBody(const std::string& group, const std::string& file) {
  BDirectory news = alldirs->News();
  BDirectory folder(&news, group.c_str());
  TextFile article(&folder, file.c_str(), B_READ_ONLY);
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = article.Read(buffer, sizeof buffer)) > 0) text.append(buffer, size_t(got));
  if (BodyStart(text) >= text.size()) return "";
  return article_parts::List(MemorySource(text)).Shown();
}

// "==> FILE: SUBJECT <==", the line above each of several bodies.
std::string Separator(const std::string& group, const std::string& file) {
  BDirectory news = alldirs->News();
  BDirectory folder(&news, group.c_str());
  ArticleRecord record;
  // A record that can't be read only costs the subject: the line is then "==> FILE <==".
  bool read = ArticleRecord::Read(folder, file.c_str(), &record) == B_OK;
  return "==> " + file + (read ? ": " + record.subject : std::string()) + " <==\n";
}

// Runs after the body is on stdout, so a failure here raises nothing: it is told on stderr and
// marks the session failed, and BodyCommand goes on with the next file.
void MarkPrintedRead(SyncSession& session, const std::string& group, const std::string& file) {
  BDirectory news = alldirs->News();
  BDirectory folder(&news, group.c_str());
  NewsFile article(&folder, file.c_str(), B_READ_WRITE);
  // MarkRead is tried only on a file that opened; otherwise the open error itself becomes the
  // status. The codes are negative, and strerror wants them positive, hence the minus sign below.
  if (status_t status = article.InitCheck() == B_OK ? article.MarkRead() : article.InitCheck(); status != B_OK) {
    session.Output().Error(file + " was printed but could not be marked read: " + std::strerror(-status));
    session.SetFailed();
  }
}

int32 Backlog(const std::string& word) {
  if (word.empty()) return GroupFolder::kDefaultBacklog;
  if (word == "all") return GroupFolder::kWholeBacklog;
  char* end = nullptr;
  long articles = std::strtol(word.c_str(), &end, 10);
  // The four tests refuse a word without leading digits ("abc"), one with a tail ("12x"), zero or
  // less, and what an int32 can't hold. The range is checked on the long, before the cast below
  // could cut it.
  if (end == word.c_str() || *end != '\0' || articles < 1 || articles > INT32_MAX)
    throw UsageError("a number of articles above 0 or \"all\" is needed, not \"" + word + "\"");
  return int32(articles);
}

}  // namespace

// Backlog is local to this file; this is its entry for the other callers of Commands.h.
int32 BacklogArgument(const std::string& word) { return Backlog(word); }

// The article of a body request, as the main window finds it from the
// selected row.
BodyTarget FindArticle(const std::string& group, const std::string& file) {
  BDirectory news = alldirs->News();
  GroupFolder folder(news, SubscribedGroup(group));
  BDirectory groupFolder(&news, group.c_str());
  NewsFile article;
  // The name comes from the command line and is opened relative to the group's folder, so one that
  // IsSafeName refuses is never opened and ends in the same error as a missing file.
  if (IsSafeName(file)) article.SetTo(&groupFolder, file.c_str(), B_READ_ONLY);
  if (article.InitCheck() != B_OK)
    throw PLFileError("No article " + file + " in " + group + " (\"parchlet-sync list " + group +
                      "\" shows the file names)");
  BodyTarget target = BodyTarget::Of(folder, article);
  if (target.server.empty()) throw PLAttributeError("Can not read attribute \"PARCH:Server\"");
  // Callers may rely on a returned target having both a server and a number; BodyCommand
  // dereferences the number without a test of its own.
  if (!target.number) throw PLAttributeError("Can not read attribute \"NEWS:msgnumber\"");
  return target;
}

// Opens the file anew on each call, so after a batch it tells what really arrived. A file that
// can't be opened counts as having no body.
bool HasStoredBody(const std::string& group, const std::string& file) {
  BDirectory news = alldirs->News();
  BDirectory folder(&news, group.c_str());
  NewsFile article(&folder, file.c_str(), B_READ_ONLY);
  return article.InitCheck() == B_OK && article.HasBody();
}

// Hands its argument back so that the check can stand inside an expression, as in GroupsToFetch.
std::string SubscribedGroup(const std::string& group) {
  if (!GroupFolder(alldirs->News(), group).IsGroup())
    throw PLDirectoryError("Not a subscribed group: \"" + group + "\"");
  return group;
}

// A group from the server's list, as the preferences window offers them;
// --force for one the list does not name (or before it was fetched).
void SubscribeCommand(SyncSession& session, const Arguments& arguments) {
  const std::string server = KnownServer(arguments.words[0]);
  const std::string& group = arguments.words[1];
  // Parsed before any check of the group, so a bad --backlog is a usage error whatever the state
  // of the subscription.
  int32 backlog = Backlog(arguments.backlog);
  GroupFolder folder(alldirs->News(), group);
  // Subscribing again from the same server is told on stderr but neither raises nor marks the
  // session failed here. The existing subscription stays as it is, and a --backlog given with it
  // has no effect.
  if (folder.IsGroup() && folder.Server() == server) return session.Output().Error(group + " is subscribed already");
  if (folder.IsGroup())
    throw PLDirectoryError(group + " is subscribed from " + folder.Server() + " already; unsubscribe it first to " +
                           "take it from " + server);
  // Comes before the lookup in the list, so that a list never fetched leads to the advice to run
  // get-list and not to the claim that the group isn't in it.
  if (!arguments.force) RequireGroupList(server, " (or subscribe anyway with --force)");
  if (!arguments.force && !InGroupList(server, group))
    throw PLFileError(group + " is not in the group list of " + server + " (subscribe anyway with --force)");
  prefs::Subscribe(server, group, backlog);
}

void UnsubscribeCommand(SyncSession&, const Arguments& arguments) {
  const std::string& group = arguments.words[0];
  // Stops an empty name before it reaches the calls that count and delete by group name.
  if (group.empty()) throw UsageError("the group name is empty");
  size_t stored = prefs::StoredArticleCount(group);
  if (stored > 0 && !arguments.force)
    throw PLException(group + " holds " + std::to_string(stored) + (stored == 1 ? " stored article" : " stored articles") +
                      "; unsubscribe --force " + group + " deletes them with the group");
  prefs::Unsubscribe(group);
}

// Prints the groups in the order ReadSubscriptions gives them, including those without a server,
// which SubscriptionsByServer drops.
void SubscriptionsCommand(SyncSession& session, const Arguments&) {
  for (const std::string& group : prefs::ReadSubscriptions()) session.Output().Out(group);
}

// The N articles below the oldest stored one, of one group.
static void OlderHeaders(SyncSession& session, const Arguments& arguments) {
  if (arguments.words.size() != 1) throw UsageError("--older N needs the GROUP");
  // HeadersCommand comes here only with a non-empty --older, so Backlog's default for an empty
  // word can't be returned. It does accept "all", which the next line refuses.
  int32 count = Backlog(arguments.older);
  if (count == GroupFolder::kWholeBacklog) throw UsageError("--older takes a number of articles above 0");
  const std::string& group = SubscribedGroup(arguments.words[0]);
  std::string server = GroupFolder(alldirs->News(), group).Server();
  std::vector<BMessage> messages = requests::NewHeaders({{server, group}});
  // Only the header requests carry the count; any other message in the batch is posted as it was
  // built.
  for (BMessage& message : messages)
    if (message.what == GET_HEADERS) message.AddInt32(field::kOlder, count);
  BatchRunner& batch = session.Batch();
  for (const BMessage& message : messages) batch.Post(message);
  batch.Finish();
  // One group was asked for, so one READ_HEADERS report is enough.
  if (batch.Reports(READ_HEADERS) < 1) session.SetFailed();
}

void HeadersCommand(SyncSession& session, const Arguments& arguments) {
  if (!arguments.older.empty()) return OlderHeaders(session, arguments);
  if (!arguments.words.empty()) throw UsageError("headers takes a GROUP only with --older N");
  std::vector<requests::GroupOfServer> list = SubscriptionsByServer();
  if (list.empty())
    throw PLException("Nothing is subscribed: subscribe to a group first (parchlet-sync subscribe HOST GROUP)");
  BatchRunner& batch = session.Batch();
  for (const BMessage& message : requests::NewHeaders(list)) batch.Post(message);
  batch.Finish();
  // One report per group is expected: with three groups listed and two reports, the command fails.
  if (batch.Reports(READ_HEADERS) < int(list.size())) session.SetFailed();
}

// Every article is looked up before anything is fetched; one that can't
// be is told of and the others go on. The bodies still on the server come
// over one connection, and each body is printed in the order given, after
// a line naming it when there are several (as tail(1) does), and is then
// read.
void BodyCommand(SyncSession& session, const Arguments& arguments) {
  const std::string& group = SubscribedGroup(arguments.words[0]);
  // The first word is the group; the rest are the files. This full list, not the found one, later
  // decides whether separators are printed.
  const std::vector<std::string> files(arguments.words.begin() + 1, arguments.words.end());
  std::vector<std::string> found;
  requests::BodiesOfGroup missing{"", group, {}};
  for (const std::string& file : files) {
    session.Guard([&] {
      BodyTarget target = FindArticle(group, file);
      // Reached only when FindArticle didn't raise, so found holds just the articles that exist,
      // in the order given.
      found.push_back(file);
      missing.server = target.server;
      if (!target.hasBody) missing.articles.push_back({*target.number, file});
    });
  }
  // When every found body is stored already, no batch is started and the bodies are printed
  // straight from the files.
  if (!missing.articles.empty()) {
    BatchRunner& batch = session.Batch();
    for (const BMessage& message : requests::Bodies({missing})) batch.Post(message);
    batch.Finish();
  }
  for (size_t i = 0; i < found.size(); ++i) {
    const std::string& file = found[i];
    // Asked again after the batch, because a body that was missing may still not have come. Such a
    // file is skipped and the command fails, but the later ones are printed.
    if (!HasStoredBody(group, file)) {
      session.SetFailed();
      continue;
    }
    // Counts the files named, not those found: of two names with one unknown, the other still gets
    // its line, so the output shows which one it is.
    if (files.size() > 1) session.Output().OutText((i > 0 ? "\n" : "") + Separator(group, file));
    session.Output().OutText(ReadBody(group, file));
    // Marking follows the printing, so an article whose body could not be read out by an exception
    // stays unread.
    if (!arguments.keepUnread) MarkPrintedRead(session, group, file);
  }
}

// The named groups, or every subscribed one, by server.
static std::vector<requests::GroupOfServer> GroupsToFetch(const std::vector<std::string>& names) {
  if (names.empty()) return SubscriptionsByServer();
  std::vector<requests::GroupOfServer> list;
  for (const std::string& group : names)
    list.push_back({GroupFolder(alldirs->News(), SubscribedGroup(group)).Server(), group});
  // Sorts by server alone, and stably: groups of the same server keep the order in which they were
  // named.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.server < b.server; });
  return list;
}

void BodiesCommand(SyncSession& session, const Arguments& arguments) {
  std::vector<requests::BodiesOfGroup> wanted;
  BDirectory news = alldirs->News();
  for (const requests::GroupOfServer& group : GroupsToFetch(arguments.words)) {
    // Done before RemoteOf lists the folder, so the list reflects what is left after the removal.
    GroupFolder(news, group.group).RemoveLeftovers();
    requests::BodiesOfGroup bodies{group.server, group.group, {}};
    for (const BodyTarget::Remote& remote : BodyTarget::RemoteOf(news, group.group))
      bodies.articles.push_back({remote.number, remote.fileName});
    // A group with nothing to fetch is kept too, so it counts in the summary's number of groups.
    wanted.push_back(bodies);
  }
  size_t asked = 0, fetched = 0;
  std::vector<BMessage> batch = requests::Bodies(wanted);
  // With nothing to ask for, no batch is started, and the summary still appears, as "Fetched 0
  // bodies in 2 groups".
  if (!batch.empty()) {
    BatchRunner& runner = session.Batch();
    for (const BMessage& message : batch) runner.Post(message);
    runner.Finish();
  }
  for (const requests::BodiesOfGroup& group : wanted) {
    asked += group.articles.size();
    // Success is judged by the stored files, not by the batch's reports, so each article asked for
    // counts as fetched only if its body is there now.
    for (const requests::Article& article : group.articles) fetched += HasStoredBody(group.group, article.fileName) ? 1 : 0;
  }
  std::string summary = "Fetched " + std::to_string(fetched) + (fetched == 1 ? " body" : " bodies") + " in " +
                        std::to_string(wanted.size()) + (wanted.size() == 1 ? " group" : " groups");
  // With five asked for and three stored in two groups, the line reads "Fetched 3 bodies in 2
  // groups; 2 could not be fetched".
  if (fetched < asked) summary += "; " + std::to_string(asked - fetched) + " could not be fetched";
  session.Output().Out(summary);
  if (fetched < asked) session.SetFailed();
}
