// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/Subscriptions.h"

#include "core/PLException.h"
#include "kit/support/Translation.h"
#include "kit/storage/Entry.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"

namespace prefs {
namespace {

// Turns group choices into changes of the news folder: subscribing, listing, counting and
// unsubscribing all work on group folders. No list is kept in memory; each operation asks for the
// news folder anew and lets GroupFolder say what is a group, so the disk is the one record of what
// is subscribed. Subscribing checks both names before it touches the disk. Subscribe and
// Unsubscribe report failures as exceptions, while the two reading functions give an empty list or
// 0.
void CheckSelection(const std::string& server, const std::string& group) {
  if (server.empty()) throw PLException(translation::Said("Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Nothing selected in serverlist")));
  if (group.empty()) throw PLException(translation::Said("Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Nothing selected in grouplist")));
  // The server name is stored with the group, so a name that IsSafeName refuses or that holds a
  // control character is stopped here, before a folder exists.
  if (!IsSafeName(server) || HoldsControlCharacter(server))
    throw PLException(translation::Said("Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Not a usable server name: \"%1\""), {server}));
  if (HoldsControlCharacter(group)) throw PLException(translation::Said("Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Not a usable group name: \"%1\""), {group}));
}

}  // namespace

void Subscribe(const std::string& server, const std::string& group, int32 backlog) {
  CheckSelection(server, group);
  BDirectory news = alldirs->News();
  if (news.InitCheck() != B_OK)
    throw PLDirectoryError(
        translation::Said("Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Can't find \"News\" directory")));
  GroupFolder::Step failed;
  // CreateGroup reports through `failed` which step went wrong; it is read only after an error, to
  // choose the message the user sees.
  if (GroupFolder(news, group).CreateGroup(server, backlog, &failed) == B_OK) return;
  switch (failed) {
    case GroupFolder::Step::kFolder:
      throw PLDirectoryError(translation::Said(
          "Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Could not create directory for newsgroup")));
    case GroupFolder::Step::kLastArticle:
      throw PLAttributeError(translation::Said(
          "Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Cant write attribute %1"), {"PARCH:LastArticle"}));
    case GroupFolder::Step::kBacklog:
      throw PLAttributeError(translation::Said("Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Could not note how far back the first fetch of %1 goes"), {group}));
    case GroupFolder::Step::kServer:
      throw PLAttributeError(translation::Said(
          "Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Cant write attribute %1"), {"PARCH:Server"}));
  }
}

std::vector<std::string> ReadSubscriptions() {
  std::vector<std::string> groups;
  BDirectory news = alldirs->News();
  // Rewind doubles as the check that the folder can be listed.
  if (news.Rewind() != B_OK) return groups;
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  while (news.GetNextEntry(&entry, false) == B_OK) {
    if (entry.GetName(name) != B_OK) continue;
    // Other entries of the news folder, such as the outbox, are passed over.
    if (GroupFolder(news, name).IsGroup()) groups.emplace_back(name);
  }
  return groups;
}

size_t StoredArticleCount(const std::string& group) {
  if (group.empty()) return 0;
  BDirectory news = alldirs->News();
  if (news.InitCheck() != B_OK) return 0;
  GroupFolder folder(news, group);
  return folder.IsGroup() ? folder.ArticleNames().size() : 0;
}

// The news folder is checked before the empty name, so without that folder even an empty name
// raises an error. IsGroup has to come before RemoveWithArticles, which deletes the folder with
// its contents.
void Unsubscribe(const std::string& group) {
  BDirectory news = alldirs->News();
  if (news.InitCheck() != B_OK)
    throw PLDirectoryError(
        translation::Said("Preferences", PARCH_TRANSLATE_NOOP("Preferences", "News directory not found")));
  if (group.empty()) return;
  GroupFolder folder(news, group);
  if (!folder.IsGroup())
    throw PLError(
        translation::Said("Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Entry for subscribed group not found")));
  if (folder.RemoveWithArticles() != B_OK)
    throw PLDirectoryError(translation::Said(
        "Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Could not delete directory of newsgroup")));
}

}  // namespace prefs
