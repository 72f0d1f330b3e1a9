// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/ArticleSummary.h"

#include "core/PLException.h"
#include "datetime/LocalDate.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "kit/support/Translation.h"

// Makes a header list row from an article record and reads such records from article files. The
// constructor only points at the record's texts, so a summary can't be made from a temporary
// record; Read therefore returns the record itself, for the caller to keep.
ArticleSummary::ArticleSummary(const ArticleRecord& record) {
  fileName = record.fileName;
  subject = record.subject;
  author = record.author;
  date = record.date;
  hasTime = record.time.has_value();
  sortTime = record.sortTime;
  lines = record.lines;
  score = record.score;
  state = record.state;
  hasBody = record.hasBody;
  messageId = record.messageId;
  references = record.references;
}

ArticleRecord ArticleSummary::Read(BDirectory& folder, const char* name) {
  ArticleRecord record;
  if (ArticleRecord::Read(folder, name, &record) != B_OK)
    throw PLFileError(
        translation::Said("Reader", PARCH_TRANSLATE_NOOP("Reader", "Can't convert BEntry to article file")));
  return record;
}

ArticleRecord ArticleSummary::Read(const BEntry& entry) {
  char name[B_FILE_NAME_LENGTH];
  BDirectory folder;
  if (entry.GetName(name) != B_OK || entry.GetParent(&folder) != B_OK)
    throw PLFileError(
        translation::Said("Reader", PARCH_TRANSLATE_NOOP("Reader", "Can't convert BEntry to article file")));
  return Read(folder, name);
}

std::string ArticleSummary::DateCell(time_t now) const {
  // Without a readable time sortTime means nothing here, so the header's own text is shown.
  if (!hasTime) return std::string(date);
  std::string shown = local_date::Compact(time_t(sortTime), now);
  return shown.empty() ? std::string(date) : shown;
}

// "<a@x> <b@x>" has its last blank at 5, so the key is "<b@x>"; a single reference is returned
// whole.
std::string_view ArticleSummary::ParentKey() const {
  size_t blank = references.rfind(' ');
  return blank == std::string_view::npos ? references : references.substr(blank + 1);
}

// A negative count means unknown; 0 is shown as "0".
std::string ArticleSummary::LinesCell() const { return lines < 0 ? "" : std::to_string(lines); }
