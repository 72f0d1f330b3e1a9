// SPDX-License-Identifier: GPL-3.0-or-later
// import-newsrc, export-newsrc, expire.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "core/PLException.h"
#include "kit/storage/Entry.h"
#include "kit/storage/File.h"
#include "prefs/Subscriptions.h"
#include "store/GroupExpiry.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/Newsrc.h"
#include "store/StagedFile.h"
#include "tools/parchlet-sync/Commands.h"
#include "tools/parchlet-sync/SyncSession.h"
#include "kit/support/Clock.h"

namespace {

// Far more than a .newsrc of every group of a large server.
constexpr off_t kMaxNewsrc = off_t(256) << 20;

std::string StatusText(status_t status) { return std::strerror(-status); }

std::string ReadWhole(const std::string& path) {
  BFile file(path.c_str(), B_READ_ONLY);
  if (file.InitCheck() != B_OK) throw PLFileError("Can not read " + path + ": " + StatusText(file.InitCheck()));
  std::string text;
  char buffer[65536];
  ssize_t got;
  while ((got = file.Read(buffer, sizeof buffer)) > 0) {
    text.append(buffer, size_t(got));
    if (off_t(text.size()) > kMaxNewsrc) throw PLFileError(path + " is too large for a .newsrc");
  }
  if (got < 0) throw PLFileError("Can not read " + path + ": " + StatusText(status_t(got)));
  return text;
}

// Read as it comes, so that a large file that is no .newsrc is refused
// after its first bad piece, not once it is all in memory.
Newsrc ReadNewsrc(const std::string& path) {
  BFile file(path.c_str(), B_READ_ONLY);
  if (file.InitCheck() != B_OK) throw PLFileError("Can not read " + path + ": " + StatusText(file.InitCheck()));
  Newsrc::Reader reader;
  char buffer[65536];
  ssize_t got = 0;
  off_t total = 0;
  while (!reader.Refused() && (got = file.Read(buffer, sizeof buffer)) > 0) {
    if ((total += got) > kMaxNewsrc) throw PLFileError(path + " is too large for a .newsrc");
    reader.Feed(std::string_view(buffer, size_t(got)));
  }
  if (!reader.Refused() && got < 0) throw PLFileError("Can not read " + path + ": " + StatusText(status_t(got)));
  return reader.Finish();
}

void CheckIsNewsrc(const std::string& path, const Newsrc& newsrc, const char* consequence) {
  if (!newsrc.Refusal().empty())
    throw PLFileError(path + " is not a .newsrc: " + newsrc.Refusal() + "; " + consequence);
}

// In the folder of `path` under a temporary name, then renamed over it:
// a failure leaves the file that was there as it was. A link (a .newsrc
// kept with the user's other dot files) stays, and its target is replaced.
void WriteWhole(const std::string& path, const std::string& text) {
  BEntry entry(path.c_str(), true);
  BDirectory folder;
  char name[B_FILE_NAME_LENGTH];
  if (entry.InitCheck() != B_OK || entry.GetParent(&folder) != B_OK || entry.GetName(name) != B_OK)
    throw PLFileError("Can not write " + path + ": " + StatusText(entry.InitCheck() != B_OK ? entry.InitCheck() : B_ERROR));
  StagedFile staged(folder);
  if (staged.InitCheck() != B_OK) throw PLFileError("Can not write " + path + ": " + StatusText(staged.InitCheck()));
  ssize_t wrote = staged.File().Write(text.data(), text.size());
  if (wrote != ssize_t(text.size()))
    throw PLFileError("Can not write " + path + ": " + StatusText(wrote < 0 ? status_t(wrote) : B_DEVICE_FULL));
  if (status_t status = staged.Commit(name, true); status != B_OK)
    throw PLFileError("Can not write " + path + ": " + StatusText(status));
}

std::string Articles(size_t count) { return std::to_string(count) + (count == 1 ? " article" : " articles"); }

// Where the next fetch of a group starts, in words.
std::string NextFetch(const GroupFolder& folder) {
  int32 last = folder.LastArticle();
  if (last != GroupFolder::kNoArticle) return "headers from article " + std::to_string(int64(last) + 1) + " on";
  int32 backlog = folder.Backlog();
  return backlog == GroupFolder::kWholeBacklog ? "the first fetch takes every article"
                                               : "the first fetch takes the newest " + Articles(size_t(backlog));
}

// One subscribed group of the file: subscribed (or found subscribed from
// the same server), its stored articles marked, and where its fetches
// start moved past what was read without a gap. Articles above the first
// gap are fetched, so that none that is unread is skipped.
void ImportGroup(SyncSession& session, const std::string& server, const Newsrc::Group& group, int32 backlog) {
  GroupFolder folder(alldirs->News(), group.name);
  bool already = folder.IsGroup();
  if (already && folder.Server() != server) {
    session.Output().Error(group.name + " is subscribed from " + folder.Server() + " already; left out");
    return session.SetFailed();
  }
  if (!already) {
    try {
      prefs::Subscribe(server, group.name, backlog);
    } catch (const PLException& error) {
      session.Output().Error(group.name + ": " + error.Message());
      return session.SetFailed();
    }
  }
  size_t marked = 0;
  if (status_t status = folder.MarkRead(group.read, &marked); status != B_OK) {
    session.Output().Error(group.name + ": not every stored article could be marked read: " + StatusText(status));
    session.SetFailed();
  }
  int64 through = std::min<int64>(group.read.ThroughFromOne(), INT32_MAX);
  if (through > 0 && through > folder.LastArticle() && folder.WriteNewsrcLast(int32(through)) != B_OK) {
    session.Output().Error(group.name + ": where its fetches start could not be noted");
    session.SetFailed();
  }
  std::string line = group.name + (already ? ": subscribed already" : ": subscribed");
  if (marked > 0) line += "; " + Articles(marked) + " marked read";
  session.Output().Out(line + "; " + NextFetch(folder));
}

std::vector<std::string> GroupsOf(const std::string& server) {
  std::vector<std::string> groups;
  BDirectory news = alldirs->News();
  for (const std::string& group : prefs::ReadSubscriptions())
    if (GroupFolder(news, group).Server() == server) groups.push_back(group);
  std::sort(groups.begin(), groups.end());
  return groups;
}

int32 Days(const std::optional<std::string>& given) {
  if (!given) return GroupExpiry::kDefaultDays;
  const std::string& word = *given;
  char* end = nullptr;
  errno = 0;
  long long days = std::strtoll(word.c_str(), &end, 10);
  bool digits = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || *end != '\0' || errno == ERANGE || days > INT32_MAX)
    throw PLException("--days takes a number of days (0 or more), not \"" + word + "\"");
  return int32(days);
}

// The named groups, each checked before anything is removed; every
// subscribed group without names.
}  // namespace

std::vector<std::string> GroupsNamedOrSubscribed(const std::vector<std::string>& named) {
  if (named.empty()) {
    std::vector<std::string> all = prefs::ReadSubscriptions();
    std::sort(all.begin(), all.end());
    return all;
  }
  for (const std::string& group : named) SubscribedGroup(group);
  return named;
}

void ImportNewsrcCommand(SyncSession& session, const Arguments& arguments) {
  const std::string server = KnownServer(arguments.words[0]);
  const std::string& path = arguments.words[1];
  int32 backlog = BacklogArgument(arguments.backlog);
  Newsrc newsrc = ReadNewsrc(path);
  CheckIsNewsrc(path, newsrc, "no group was subscribed");
  for (const Newsrc::Problem& problem : newsrc.Problems())
    session.Output().Error(path + " line " + std::to_string(problem.line) + ": " + problem.text + "; left out");
  if (!newsrc.Problems().empty()) session.SetFailed();
  for (const Newsrc::Group& group : newsrc.Groups())
    if (group.subscribed) ImportGroup(session, server, group, backlog);
}

// What Parchlet counts as read, and above the last article it fetched
// (where it knows nothing yet) what `before` says.
Newsrc Exported(const std::string& server, const Newsrc& before) {
  std::unordered_map<std::string, const ReadRanges*> earlier;
  for (const Newsrc::Group& group : before.Groups()) earlier.emplace(group.name, &group.read);
  Newsrc newsrc;
  BDirectory news = alldirs->News();
  for (const std::string& name : GroupsOf(server)) {
    GroupFolder folder(news, name);
    ReadRanges read = folder.ReadArticles();
    if (auto found = earlier.find(name); found != earlier.end()) read.AddAbove(*found->second, folder.LastArticle());
    newsrc.Add({name, true, read});
  }
  return newsrc;
}

void ExportNewsrcCommand(SyncSession& session, const Arguments& arguments) {
  const std::string server = KnownServer(arguments.words[0]);
  if (arguments.words.size() < 2) return session.Output().OutText(Exported(server, Newsrc()).Text());
  // The other reader's file loses nothing: its lines for other groups
  // stay, and so do its marks that Parchlet has not reached yet.
  const std::string& path = arguments.words[1];
  if (!BEntry(path.c_str(), true).Exists()) return WriteWhole(path, Exported(server, Newsrc()).Text());
  std::string before = ReadWhole(path);
  Newsrc other = Newsrc::Parse(before);
  CheckIsNewsrc(path, other, "it was left as it is");
  WriteWhole(path, Exported(server, other).MergedInto(before));
}

void ExpireCommand(SyncSession& session, const Arguments& arguments) {
  int32 days = Days(arguments.days);
  std::vector<std::string> groups = GroupsNamedOrSubscribed(arguments.words);
  BDirectory news = alldirs->News();
  int64 now = real_time_clock();
  GroupExpiry::Result total;
  for (const std::string& group : groups) {
    GroupExpiry::Result result = GroupExpiry(news, group).Remove(days, now);
    session.Output().Out(GroupExpiry::Summary(group, result));
    if (result.status != B_OK) {
      session.Output().Error("Not every expired article of " + group + " could be removed: " + StatusText(result.status));
      session.SetFailed();
    }
    total.articles += result.articles;
    total.bytes += result.bytes;
  }
  if (groups.size() > 1) session.Output().Out(GroupExpiry::Summary(std::to_string(groups.size()) + " groups", total));
}
