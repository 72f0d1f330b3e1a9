// What the header list shows of one article file, and what threading needs
// of it: the record the store reads (or keeps in the group's summary
// index), with the list's cells made from it.
#pragma once

#include <ctime>
#include <string>

#include "store/ArticleRecord.h"

class BDirectory;
class BEntry;

struct ArticleSummary : ArticleRecord {
  ArticleSummary() = default;
  explicit ArticleSummary(ArticleRecord record) : ArticleRecord(std::move(record)) {}

  // The list's cells: the date in local time ("now" decides how short),
  // or the header's text when it can not be read; the line count, or ""
  // while it is not known.
  std::string DateCell(time_t now) const;
  std::string LinesCell() const;

  // Reads the article file `name` of the folder: its attributes and its
  // header block (the body is not read). Raises PLFileError with "Can't
  // convert BEntry to article file" for anything but a readable plain file.
  static ArticleSummary Read(BDirectory& folder, const char* name);
  // The same for an entry of a folder's listing.
  static ArticleSummary Read(const BEntry& entry);
};
