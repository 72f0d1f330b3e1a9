// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/OutboxList.h"

#include <algorithm>

#include "core/PLException.h"
#include "kit/storage/Entry.h"
#include "kit/support/Translation.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/StagedFile.h"

namespace outbox_list {
namespace {

// Lists the pending and sent articles in the outbox folder and deletes a pending one by name. Both
// operations open the folder afresh through this helper, which raises an error when there is no
// usable outbox. No list is kept between calls, so the removal checks the article's state again
// instead of relying on an earlier listing.
BDirectory OpenOutbox() {
  BDirectory outbox = alldirs ? alldirs->Outbox() : BDirectory();
  if (outbox.InitCheck() != B_OK)
    throw PLDirectoryError(
        translation::Said("Compose", PARCH_TRANSLATE_NOOP("Compose", "Can't find outbox directory")));
  return outbox;
}

}  // namespace

std::vector<OutboxEntry> Read() {
  BDirectory outbox = OpenOutbox();
  std::vector<OutboxEntry> entries;
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  while (outbox.GetNextEntry(&entry) == B_OK) {
    if (entry.GetName(name) != B_OK || StagedFile::IsStagedName(name)) continue;
    NewsFile file(&entry, B_READ_ONLY);
    // A file that cannot be opened as an article is left out quietly, so one bad file does not
    // spoil the listing.
    if (file.InitCheck() != B_OK) continue;
    ArticleState state = file.State();
    if (state != ArticleState::kPending && state != ArticleState::kSent) continue;
    entries.push_back({name, state, file.PostServer(), file.Group(), file.Subject().value_or(""), file.Refusal()});
  }
  std::sort(entries.begin(), entries.end(), [](const OutboxEntry& a, const OutboxEntry& b) {
    // This ordering relies on the filter above: with only two states left, differing states mean
    // that exactly one of the pair is pending.
    return a.state != b.state ? a.state == ArticleState::kPending : a.name < b.name;
  });
  return entries;
}

void RemovePending(const std::string& name) {
  BDirectory outbox = OpenOutbox();
  NewsFile file;
  // The name is checked before it is used as a path. A refused name leaves the file unset, so it
  // ends in the same error as a missing article.
  if (IsSafeName(name) && !StagedFile::IsStagedName(name)) file.SetTo(&outbox, name.c_str(), B_READ_ONLY);
  if (file.InitCheck() != B_OK)
    throw PLFileError(
        translation::Said("Compose", PARCH_TRANSLATE_NOOP("Compose", "No article %1 in the outbox"), {name}));
  // Tested before the general check so that a sent article gets its own message.
  if (file.State() == ArticleState::kSent)
    throw PLException(translation::Said("Compose", PARCH_TRANSLATE_NOOP("Compose", "This article was sent already")));
  if (file.State() != ArticleState::kPending)
    throw PLFileError(
        translation::Said("Compose", PARCH_TRANSLATE_NOOP("Compose", "No article %1 in the outbox"), {name}));
  BEntry entry(&outbox, name.c_str());
  if (entry.Remove() != B_OK)
    throw PLFileError(
        translation::Said("Compose", PARCH_TRANSLATE_NOOP("Compose", "Can not delete the article from the outbox")));
}

}  // namespace outbox_list
