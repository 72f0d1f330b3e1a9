#include "reader/ArticleSummary.h"

#include "core/PLException.h"
#include "datetime/LocalDate.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"

ArticleSummary ArticleSummary::Read(BDirectory& folder, const char* name) {
  ArticleRecord record;
  if (ArticleRecord::Read(folder, name, &record) != B_OK) throw PLFileError("Can't convert BEntry to article file");
  return ArticleSummary(std::move(record));
}

ArticleSummary ArticleSummary::Read(const BEntry& entry) {
  char name[B_FILE_NAME_LENGTH];
  BDirectory folder;
  if (entry.GetName(name) != B_OK || entry.GetParent(&folder) != B_OK)
    throw PLFileError("Can't convert BEntry to article file");
  return Read(folder, name);
}

std::string ArticleSummary::DateCell(time_t now) const {
  if (!time) return date;
  std::string shown = local_date::Compact(time_t(*time), now);
  return shown.empty() ? date : shown;
}

std::string ArticleSummary::LinesCell() const { return lines < 0 ? "" : std::to_string(lines); }
