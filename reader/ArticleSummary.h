// SPDX-License-Identifier: GPL-3.0-or-later
// What the header list shows of one article file, and what threading needs
// of it: the record the store reads (or keeps in the group's summary
// index), with the list's cells made from it. Its texts are views into
// whoever keeps the record (the group's index, or an ArticleRecord), which
// outlives it: a row costs its numbers, not copies of its texts.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "store/ArticleRecord.h"
#include "store/GroupIndex.h"

class BDirectory;
class BEntry;

struct ArticleSummary : GroupIndex::View {
  using State = ArticleRecord::State;

  ArticleSummary() = default;
  explicit ArticleSummary(const GroupIndex::View& view) : GroupIndex::View(view) {}
  // Views into `record`, which must outlive the summary.
  explicit ArticleSummary(const ArticleRecord& record);

  // The list's cells: the date in local time ("now" decides how short),
  // or the header's text when it can not be read; the line count, or ""
  // while it is not known.
  std::string DateCell(time_t now) const;
  std::string LinesCell() const;
  // The last of the references: the article this one answers ("" for none).
  std::string_view ParentKey() const;

  // Reads the article file `name` of the folder: its attributes and its
  // header block (the body is not read). Raises PLFileError with "Can't
  // convert BEntry to article file" for anything but a readable plain file.
  static ArticleRecord Read(BDirectory& folder, const char* name);
  // The same for an entry of a folder's listing.
  static ArticleRecord Read(const BEntry& entry);
};
