// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/GroupFolder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "kit/storage/Entry.h"
#include "store/ArticleName.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"
#include "store/StagedFile.h"

// Keeps a newsgroup as a folder inside the news folder, with the group's state in attributes of
// that folder and its articles as the plain files in it. The object itself holds only the news
// folder and the name: methods open the folder anew through OpenFolder, which refuses unusable
// names and links, and then read or write attributes or walk the names from ArticleNames. A folder
// counts as a group once it has a server attribute, so creation writes that one last and
// RemoveWithArticles insists on it.
GroupFolder::GroupFolder(const BDirectory& news, const std::string& group)
    : news_(news), group_(group) {}

bool GroupFolder::HasUsableName() const { return IsSafeName(group_); }

// Makes the bare folder without attributes, so IsGroup stays false until a server is written.
status_t GroupFolder::Create() {
  if (news_.InitCheck() != B_OK) return news_.InitCheck();
  if (!HasUsableName()) return B_BAD_VALUE;
  return news_.CreateDirectory(group_.c_str(), nullptr);
}

// The step in *failed is set before the work it names, so it tells where an error arose; after
// B_OK it means nothing.
status_t GroupFolder::CreateGroup(const std::string& server, int32 backlog, Step* failed) {
  *failed = Step::kFolder;
  if (news_.InitCheck() != B_OK) return news_.InitCheck();
  if (!HasUsableName()) return B_BAD_VALUE;
  if (backlog < kWholeBacklog) {
    *failed = Step::kBacklog;
    return B_BAD_VALUE;
  }
  StagedFile::RemoveLeftoversOnce(news_);
  // An empty folder that never got its server is completed in place, since CreateStaged would
  // refuse it with B_FILE_EXISTS.
  if (IsLeftWithoutAttributes()) {
    BDirectory folder;
    if (status_t status = OpenFolder(&folder); status != B_OK) return status;
    return WriteStart(&folder, server, backlog, failed);
  }
  return CreateStaged(server, backlog, failed);
}

// Empty, without "PARCH:Server", and not the outbox (which lies in the
// news folder as well, and is empty at first).
bool GroupFolder::IsLeftWithoutAttributes() const {
  if (group_ == NewsDirs::kOutboxName || IsGroup()) return false;
  BDirectory folder;
  if (OpenFolder(&folder) != B_OK || folder.Rewind() != B_OK) return false;
  BEntry entry;
  // One entry of whatever kind is enough to keep the folder from being taken over as a new group.
  return folder.GetNextEntry(&entry, false) != B_OK;
}

// Fills a folder under a temporary name and then renames it, so that the group appears under its
// own name with its attributes already there.
status_t GroupFolder::CreateStaged(const std::string& server, int32 backlog, Step* failed) {
  // Only an early answer: the rename below is told not to replace, which covers a folder made in
  // the meantime.
  if (news_.Contains(group_.c_str())) return B_FILE_EXISTS;
  const std::string staged = StagedFile::NewTemporaryName();
  BDirectory folder;
  if (status_t status = news_.CreateDirectory(staged.c_str(), &folder); status != B_OK) return status;
  status_t status = WriteStart(&folder, server, backlog, failed);
  if (status == B_OK) {
    *failed = Step::kFolder;
    status = news_.RenameEntry(staged.c_str(), group_.c_str(), false);
  }
  // The staged folder holds attributes but no entries, so removing it needs no emptying first.
  if (status != B_OK) BEntry(&news_, staged.c_str(), false).Remove();
  // A file system that can not rename without replacing: made in place,
  // the server last, so that a cut leaves a folder the next try mends.
  if (status == B_BAD_VALUE && *failed == Step::kFolder) {
    // The step tells the rename's B_BAD_VALUE from one given by WriteStart, which would have left
    // a later step in *failed.
    if ((status = news_.CreateDirectory(group_.c_str(), &folder)) != B_OK) return status;
    status = WriteStart(&folder, server, backlog, failed);
  }
  return status;
}

// Writes the server last because IsGroup looks for it alone: a folder cut off before that is still
// no group, and IsLeftWithoutAttributes finds it on the next try.
status_t GroupFolder::WriteStart(BDirectory* folder, const std::string& server, int32 backlog, Step* failed) {
  // WriteAttr gives a byte count or a negative error; this folds every count into B_OK.
  auto wrote = [](ssize_t result) { return result < 0 ? status_t(result) : B_OK; };
  int32 none = kNoArticle;
  *failed = Step::kLastArticle;
  if (status_t status = wrote(folder->WriteAttr(kAttrLastArticle, B_INT32_TYPE, 0, &none, sizeof none)); status != B_OK)
    return status;
  *failed = Step::kBacklog;
  // The default is not stored, since Backlog gives it for a missing attribute anyway.
  if (backlog != kDefaultBacklog)
    if (status_t status = wrote(folder->WriteAttr(kAttrBacklog, B_INT32_TYPE, 0, &backlog, sizeof backlog));
        status != B_OK)
      return status;
  *failed = Step::kServer;
  // The length counts the terminating zero, so even an empty server name is stored as one byte and
  // passes the "> 0" test in IsGroup.
  return wrote(folder->WriteAttr(kAttrServer, B_STRING_TYPE, 0, server.c_str(), server.size() + 1));
}

status_t GroupFolder::WriteServer(const std::string& server) {
  BDirectory folder;
  if (status_t status = OpenFolder(&folder); status != B_OK) return status;
  ssize_t wrote = folder.WriteAttr(kAttrServer, B_STRING_TYPE, 0, server.c_str(), server.size() + 1);
  return wrote < 0 ? status_t(wrote) : B_OK;
}

// Writes any number it is given, a lower one too; keeping it from moving back is the caller's
// part, as GroupFetchSink::Note does.
status_t GroupFolder::WriteLastArticle(int32 number) {
  BDirectory folder;
  if (status_t status = OpenFolder(&folder); status != B_OK) return status;
  ssize_t wrote = folder.WriteAttr(kAttrLastArticle, B_INT32_TYPE, 0, &number, sizeof number);
  return wrote < 0 ? status_t(wrote) : B_OK;
}

status_t GroupFolder::WriteBacklog(int32 articles) {
  // kWholeBacklog is the lowest value allowed; Backlog treats anything below it as unset.
  if (articles < kWholeBacklog) return B_BAD_VALUE;
  BDirectory folder;
  if (status_t status = OpenFolder(&folder); status != B_OK) return status;
  ssize_t wrote = folder.WriteAttr(kAttrBacklog, B_INT32_TYPE, 0, &articles, sizeof articles);
  return wrote < 0 ? status_t(wrote) : B_OK;
}

status_t GroupFolder::WriteNewsrcLast(int32 number) {
  // Both attributes get the same number. GroupFetchSink takes the last article as coming from a
  // .newsrc only while the two are equal, so a different number written later by WriteLastArticle
  // ends that.
  if (status_t status = WriteLastArticle(number); status != B_OK) return status;
  BDirectory folder;
  if (status_t status = OpenFolder(&folder); status != B_OK) return status;
  ssize_t wrote = folder.WriteAttr(kAttrNewsrcLast, B_INT32_TYPE, 0, &number, sizeof number);
  return wrote < 0 ? status_t(wrote) : B_OK;
}

int32 GroupFolder::NewsrcLast() const {
  BDirectory folder;
  if (OpenFolder(&folder) != B_OK) return kNoArticle;
  char raw[sizeof(int32) + 1];
  // A missing attribute and one of the wrong size both count as no .newsrc number.
  if (folder.ReadAttr(kAttrNewsrcLast, B_INT32_TYPE, 0, raw, sizeof raw) != ssize_t(sizeof(int32))) return kNoArticle;
  int32 number;
  // Copied rather than cast, as a char array need not be aligned for an int32.
  std::memcpy(&number, raw, sizeof number);
  return number;
}

void GroupFolder::ForgetNewsrcLast() {
  BDirectory folder;
  if (OpenFolder(&folder) == B_OK) folder.RemoveAttr(kAttrNewsrcLast);
}

int32 GroupFolder::Backlog() const {
  BDirectory folder;
  if (OpenFolder(&folder) != B_OK) return kDefaultBacklog;
  char raw[sizeof(int32) + 1];
  ssize_t got = folder.ReadAttr(kAttrBacklog, B_INT32_TYPE, 0, raw, sizeof raw);
  if (got != ssize_t(sizeof(int32))) return kDefaultBacklog;
  int32 articles;
  std::memcpy(&articles, raw, sizeof articles);
  return articles < kWholeBacklog ? kDefaultBacklog : articles;
}

// Does not look for contents itself; refusing a folder that still holds something is left to
// BEntry::Remove.
status_t GroupFolder::RemoveEmpty() {
  if (!HasUsableName()) return B_BAD_VALUE;
  BEntry entry(&news_, group_.c_str(), false);
  if (!entry.IsDirectory()) return B_NOT_A_DIRECTORY;
  return entry.Remove();
}

// A plain file or a link with the group's name does not count, as OpenFolder turns both away.
bool GroupFolder::Exists() const {
  BDirectory folder;
  return OpenFolder(&folder) == B_OK;
}

bool GroupFolder::IsGroup() const {
  std::string server;
  return ReadServer(&server) > 0;
}

ssize_t GroupFolder::ReadServer(std::string* server) const {
  BDirectory folder;
  if (status_t status = OpenFolder(&folder); status != B_OK) return status;
  char buffer[kServerSize];
  ssize_t got = folder.ReadAttr(kAttrServer, B_STRING_TYPE, 0, buffer, sizeof buffer);
  if (got < 0) return got;
  // The stored zero is part of the count, so "news" arrives as 5 bytes and the extra zero goes
  // behind it. A value that fills the buffer gives up its last byte instead, which keeps the
  // string terminated.
  buffer[got < kServerSize ? got : kServerSize - 1] = '\0';
  *server = buffer;
  return got;
}

ssize_t GroupFolder::ReadLastArticle(int32* number) const {
  BDirectory folder;
  if (status_t status = OpenFolder(&folder); status != B_OK) return status;
  // One byte more than needed, so that a value of another size is seen.
  char raw[sizeof(int32) + 1];
  ssize_t got = folder.ReadAttr(kAttrLastArticle, B_INT32_TYPE, 0, raw, sizeof raw);
  if (got < 0) return got;
  if (got != ssize_t(sizeof(int32))) return B_BAD_TYPE;
  std::memcpy(number, raw, sizeof(int32));
  return got;
}

int32 GroupFolder::LastArticle() const {
  int32 number = kNoArticle;
  // A negative error becomes a huge unsigned value when compared with sizeof, so it can not equal
  // 4 and ends up as kNoArticle.
  return ReadLastArticle(&number) == sizeof number ? number : kNoArticle;
}

std::string GroupFolder::Server() const {
  std::string server;
  return ReadServer(&server) > 0 ? server : std::string();
}

int32 GroupFolder::LowestArticle() const {
  BDirectory folder;
  if (OpenFolder(&folder) != B_OK) return kNoArticle;
  int32 lowest = kNoArticle;
  // Opens every article to read its number, so the cost grows with the folder.
  for (const std::string& name : ArticleNames()) {
    std::optional<int32> number = NewsFile(&folder, name.c_str(), B_READ_ONLY).MsgNumber();
    // kNoArticle stands for "none found yet" and is tested first, so that it never takes part in
    // the comparison as a number.
    if (number && *number > 0 && (lowest == kNoArticle || *number < lowest)) lowest = *number;
  }
  return lowest;
}

std::string GroupFolder::ArticleWithMsgID(const std::string& id) const {
  BDirectory folder;
  if (id.empty() || OpenFolder(&folder) != B_OK) return "";
  // Only the two names an id can lead to are tried, which spares a walk through the folder.
  for (const std::string& name : {article_name::ForId(id), article_name::TwinOf(id)}) {
    if (!IsSafeName(name) || !BEntry(&folder, name.c_str(), false).IsFile()) continue;
    NewsFile file(&folder, name.c_str(), B_READ_ONLY);
    // The name alone proves nothing, as the file may belong to another article; the id stored in
    // it decides.
    if (file.InitCheck() == B_OK && file.MsgID() == id) return name;
  }
  return "";
}

// Goes through the articles in listing order, so of two with the same number the first listed is
// returned. Numbers below 1 are turned away before that.
std::string GroupFolder::ArticleWithNumber(int32 number) const {
  BDirectory folder;
  if (number <= 0 || OpenFolder(&folder) != B_OK) return "";
  for (const std::string& name : ArticleNames())
    if (NewsFile(&folder, name.c_str(), B_READ_ONLY).MsgNumber() == number) return name;
  return "";
}

// Collects the names before anything is done with them, so callers may change or remove files as
// they go. Staged files, links and folders are left out; the order is the listing's, not sorted.
std::vector<std::string> GroupFolder::ArticleNames() const {
  std::vector<std::string> names;
  BDirectory folder;
  if (OpenFolder(&folder) != B_OK) return names;
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  while (folder.GetNextEntry(&entry, false) == B_OK)
    if (entry.GetName(name) == B_OK && !StagedFile::IsStagedName(name) && entry.IsFile()) names.emplace_back(name);
  return names;
}

status_t GroupFolder::MarkAllRead() {
  BDirectory folder;
  if (status_t status = OpenFolder(&folder); status != B_OK) return status;
  status_t result = B_OK;
  for (const std::string& name : ArticleNames()) {
    NewsFile file(&folder, name.c_str(), B_READ_WRITE);
    status_t status = file.InitCheck() == B_OK ? file.SetState(ArticleState::kRead) : file.InitCheck();
    // The first error is kept while the other articles are still marked. A file that went after
    // the listing is no error.
    if (result == B_OK && status != B_OK && status != B_ENTRY_NOT_FOUND) result = status;
  }
  return result;
}

// *marked counts the articles really changed, and holds good even when an error is returned, since
// the loop goes on past a failure.
status_t GroupFolder::MarkRead(const ReadRanges& read, size_t* marked) {
  *marked = 0;
  BDirectory folder;
  if (status_t status = OpenFolder(&folder); status != B_OK) return status;
  status_t result = B_OK;
  for (const std::string& name : ArticleNames()) {
    NewsFile file(&folder, name.c_str(), B_READ_WRITE);
    std::optional<int32> number = file.MsgNumber();
    // Only unread articles are touched, so one in any other state keeps it and is not counted.
    if (!number || !read.Contains(*number) || file.State() != ArticleState::kUnread) continue;
    status_t status = file.SetState(ArticleState::kRead);
    if (status == B_OK) ++*marked;
    else if (result == B_OK) result = status;
  }
  return result;
}

ReadRanges GroupFolder::ReadArticles() const {
  BDirectory folder;
  if (OpenFolder(&folder) != B_OK) return {};
  // Articles in other states, and those without a number of at least 1, go into neither list.
  std::vector<int64> unread;
  std::vector<int64> read;
  for (const std::string& name : ArticleNames()) {
    NewsFile file(&folder, name.c_str(), B_READ_ONLY);
    std::optional<int32> number = file.MsgNumber();
    if (!number || *number < 1) continue;
    ArticleState state = file.State();
    if (state == ArticleState::kUnread) unread.push_back(*number);
    else if (state == ArticleState::kRead) read.push_back(*number);
  }
  // The binary search below needs this order. With 5 unread in one copy and read in another, and 8
  // read, only 8 is added.
  std::sort(unread.begin(), unread.end());
  ReadRanges ranges = ReadRanges::AllBut(LastArticle(), unread);
  std::sort(read.begin(), read.end());
  // A number stored twice stays unread if either copy is.
  for (int64 number : read)
    if (!std::binary_search(unread.begin(), unread.end(), number)) ranges.Add(number);
  return ranges;
}

void GroupFolder::RemoveLeftovers() const {
  BDirectory folder;
  if (OpenFolder(&folder) == B_OK) StagedFile::RemoveLeftovers(folder);
}

status_t GroupFolder::RemoveWithArticles() {
  // Without a server attribute nothing is deleted, so a folder that merely lies in the news folder
  // is refused.
  if (!IsGroup()) return B_BAD_VALUE;
  BDirectory folder;
  if (status_t status = OpenFolder(&folder); status != B_OK) return status;
  // Checked first, so that a refusal leaves every article in place.
  if (status_t status = CheckOnlyFiles(&folder); status != B_OK) return status;
  // If a file can not be removed, the folder stays with its attributes and the remaining articles:
  // it is still a group, and the call can be repeated.
  if (status_t status = RemoveFiles(&folder); status != B_OK) return status;
  BEntry entry(&news_, group_.c_str(), false);
  return entry.Remove();
}

// Only a real folder directly in the news folder: a link named like a
// group could otherwise lead anywhere.
status_t GroupFolder::OpenFolder(BDirectory* folder) const {
  if (news_.InitCheck() != B_OK) return news_.InitCheck();
  if (!HasUsableName()) return B_BAD_VALUE;
  // The false keeps the entry from being followed, so a link is judged as a link and ends in
  // B_NOT_A_DIRECTORY below, even if it leads to a folder.
  BEntry entry(&news_, group_.c_str(), false);
  if (entry.InitCheck() != B_OK) return entry.InitCheck();
  if (!entry.Exists()) return B_ENTRY_NOT_FOUND;
  if (!entry.IsDirectory()) return B_NOT_A_DIRECTORY;
  return folder->SetTo(&news_, group_.c_str());
}

// Links are not followed here either, so a single link or subfolder is enough to refuse the
// removal.
status_t GroupFolder::CheckOnlyFiles(BDirectory* folder) const {
  if (status_t status = folder->Rewind(); status != B_OK) return status;
  BEntry entry;
  while (folder->GetNextEntry(&entry, false) == B_OK)
    if (!entry.IsFile()) return B_DIRECTORY_NOT_EMPTY;
  return B_OK;
}

// Makes its own list instead of using ArticleNames, which passes over staged files: one left
// behind would keep the folder from being empty.
status_t GroupFolder::RemoveFiles(BDirectory* folder) const {
  // Names first, removal after: removing while listing may skip entries.
  std::vector<std::string> names;
  // CheckOnlyFiles has read this same folder object to its end; without going back to the start,
  // the list would stay empty and no file would be removed.
  folder->Rewind();
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  while (folder->GetNextEntry(&entry, false) == B_OK)
    if (entry.IsFile() && entry.GetName(name) == B_OK) names.emplace_back(name);
  for (const std::string& file : names) {
    BEntry article(folder, file.c_str(), false);
    if (status_t status = article.Remove(); status != B_OK) return status;
  }
  return B_OK;
}
