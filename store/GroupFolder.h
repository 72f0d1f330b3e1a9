// SPDX-License-Identifier: GPL-3.0-or-later
// The group folder: one per subscribed newsgroup, directly inside the news
// folder and named after the group. "PARCH:Server" names the server the
// group was subscribed from and marks the folder as a group;
// "PARCH:LastArticle" is the number of the last header fetched (-1: none).
#pragma once

#include <string>
#include <vector>

#include "kit/storage/Directory.h"
#include "store/ReadRanges.h"

class GroupFolder {
 public:
  static constexpr const char* kAttrServer = "PARCH:Server";
  static constexpr const char* kAttrLastArticle = "PARCH:LastArticle";
  static constexpr int32 kNoArticle = -1;
  // How far back the first fetch goes: the newest N, or every article.
  static constexpr const char* kAttrBacklog = "PARCH:Backlog";
  static constexpr int32 kDefaultBacklog = 25;
  static constexpr int32 kWholeBacklog = 0;
  // "PARCH:LastArticle" was set from another reader's .newsrc (the number
  // it set): the server has not said yet whether it has that many.
  static constexpr const char* kAttrNewsrcLast = "PARCH:NewsrcLast";
  // Server names are read through a buffer this size.
  static constexpr int32 kServerSize = 200;

  // `news` is the news folder; the object keeps a copy of its own.
  GroupFolder(const BDirectory& news, const std::string& group);

  const std::string& Name() const { return group_; }
  // False for a name that would reach outside the news folder.
  bool HasUsableName() const;

  // Makes the folder. B_FILE_EXISTS when the name is taken (by a group of
  // any server, or anything else); B_BAD_VALUE for an unusable name.
  status_t Create();
  // Subscribes: the folder appears whole or not at all. It is made under a
  // staged name with "PARCH:LastArticle" = -1, the backlog (unless it is
  // the default) and "PARCH:Server", and then renamed into place. An empty
  // folder of that name without "PARCH:Server" (what a subscription killed
  // in an earlier version left) gets the attributes instead, the server
  // last. Staged folders of processes that no longer run go at the first
  // subscription of this process (an import subscribes thousands).
  // B_FILE_EXISTS when the name is taken otherwise (also by the outbox),
  // B_BAD_VALUE for an unusable name; `failed` says which step failed.
  enum class Step { kFolder, kLastArticle, kBacklog, kServer };
  status_t CreateGroup(const std::string& server, int32 backlog, Step* failed);
  // Writes "PARCH:Server" and then "PARCH:LastArticle" = -1 on the folder
  // made by Create. The first failing write's status, or B_OK.
  status_t WriteServer(const std::string& server);
  status_t WriteLastArticle(int32 number);
  // kWholeBacklog or a count above 0; anything else is B_BAD_VALUE.
  status_t WriteBacklog(int32 articles);
  // "PARCH:LastArticle" = `number`, as a .newsrc gave it; the first fetch
  // that hears the server's numbers forgets where it came from.
  status_t WriteNewsrcLast(int32 number);
  // The number a .newsrc gave, while not forgotten; kNoArticle otherwise.
  int32 NewsrcLast() const;
  void ForgetNewsrcLast();
  // Removes the folder while it is still empty (a failed subscription).
  status_t RemoveEmpty();

  // A real folder (not a link) of that name in the news folder.
  bool Exists() const;
  // A real folder (not a link) whose "PARCH:Server" reads with one byte
  // or more: what every listing of subscribed groups counts.
  bool IsGroup() const;
  // Bytes read (<= 0: missing); the text is cut to kServerSize - 1 bytes.
  ssize_t ReadServer(std::string* server) const;
  // 4, or a negative status when missing or not four bytes.
  ssize_t ReadLastArticle(int32* number) const;
  // The same, as values: kNoArticle and "" when missing.
  int32 LastArticle() const;
  std::string Server() const;
  // The chosen backlog; kDefaultBacklog when none was chosen (or it is unusable).
  int32 Backlog() const;

  // The names of the article files: plain files, without the staged ones
  // (StagedFile) that are still being written. Folder order.
  std::vector<std::string> ArticleNames() const;
  // The name of the stored article with this message-id (without angle
  // brackets); "" when none has it. Header retrieval names every article
  // after its message-id (article_name), so that file and its twin are the
  // ones to look at, and the file's "PARCH:msgid" attribute must be the id:
  // two ids can give one name. Reading every file's attribute instead
  // would take a second for 100 000 articles.
  std::string ArticleWithMsgID(const std::string& id) const;
  // The name of the stored article with this number on the group's server;
  // "" when none has it.
  std::string ArticleWithNumber(int32 number) const;
  // The lowest server number among the stored articles; kNoArticle when
  // none is stored (or none says its number).
  int32 LowestArticle() const;
  // Every article becomes "read". B_OK, or the first failure.
  status_t MarkAllRead();
  // The stored unread articles whose numbers `read` holds become "read";
  // *marked counts them. B_OK, or the first failure (the rest still go).
  status_t MarkRead(const ReadRanges& read, size_t* marked);
  // What counts as read when the group is handed to another reader: every
  // number up to LastArticle() (fetched, or skipped as too old, or gone)
  // and every stored read article, but not the stored unread ones.
  ReadRanges ReadArticles() const;
  // Removes what a killed process left half-written in the folder.
  void RemoveLeftovers() const;

  // Removes the group's article files and then the folder. Only a group
  // folder is touched, and only when it holds nothing but plain files;
  // otherwise nothing is removed. B_OK, B_BAD_VALUE (not a group),
  // B_DIRECTORY_NOT_EMPTY (it holds something else) or the failing status.
  status_t RemoveWithArticles();

 private:
  status_t OpenFolder(BDirectory* folder) const;
  bool IsLeftWithoutAttributes() const;
  status_t CreateStaged(const std::string& server, int32 backlog, Step* failed);
  static status_t WriteStart(BDirectory* folder, const std::string& server, int32 backlog, Step* failed);
  status_t CheckOnlyFiles(BDirectory* folder) const;
  status_t RemoveFiles(BDirectory* folder) const;

  BDirectory news_;
  std::string group_;
};
