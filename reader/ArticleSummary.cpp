#include "reader/ArticleSummary.h"

#include <optional>

#include "app/PLException.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "store/ArticleHeader.h"
#include "datetime/LocalDate.h"
#include "store/MimeText.h"
#include "store/NewsFile.h"

namespace {
constexpr size_t kChunk = 4096;

ArticleSummary::State StateOf(const NewsFile& file) {
  switch (file.State()) {
    case ArticleState::kMissing: return ArticleSummary::State::kUnreadable;
    case ArticleState::kRead: return ArticleSummary::State::kRead;
    case ArticleState::kUnread: return ArticleSummary::State::kUnread;
    default: return ArticleSummary::State::kOther;
  }
}

// A file with a fetch time and no date time has a Date nobody can read;
// one with neither comes from an earlier version and is read now.
void ReadTimes(const NewsFile& file, ArticleSummary* summary) {
  NewsFile::Times times = file.ReadTimes();
  std::optional<int64> fetched = times.fetched;
  summary->time = times.date;
  if (!summary->time && !fetched) {
    if (std::optional<std::string> date = file.Date()) summary->time = mime_text::Date(*date);
  }
  summary->sortTime = summary->time.value_or(fetched.value_or(0));
}

void ReadAttributes(const NewsFile& file, ArticleSummary* summary) {
  summary->state = StateOf(file);
  summary->lines = file.Lines().value_or(summary->lines);
  // Earlier versions stored the header texts as they came.
  std::optional<std::string> subject = file.Subject(), author = file.Author();
  summary->subject = subject ? mime_text::Header(*subject) : ArticleSummary::kAttributeNotFound;
  summary->author = author ? mime_text::Header(*author) : ArticleSummary::kAttributeNotFound;
  summary->date = file.Date().value_or(ArticleSummary::kAttributeNotFound);
  summary->messageId = file.MsgID();
  ReadTimes(file, summary);
}

// Feeds the file's lines to the parser until its header block ends, so
// that a long body is never read.
ArticleHeader ReadHeaderBlock(NewsFile* file) {
  ArticleHeader header;
  std::string pending;
  char chunk[kChunk];
  ssize_t got;
  bool more = true;
  while (more && !header.Ended() && (got = file->Read(chunk, sizeof chunk)) > 0) {
    // A short read of a plain file is its end: no call just to hear so.
    more = size_t(got) == sizeof chunk;
    pending.append(chunk, size_t(got));
    size_t start = 0, end;
    while (!header.Ended() && (end = pending.find('\n', start)) != std::string::npos) {
      header.AddLine(std::string_view(pending).substr(start, end + 1 - start));
      start = end + 1;
    }
    pending.erase(0, start);
  }
  if (!header.Ended() && !pending.empty()) header.AddLine(pending);
  return header;
}
}  // namespace

ArticleSummary ArticleSummary::Read(BDirectory& folder, const char* name) {
  return Read(BEntry(&folder, name, false));
}

ArticleSummary ArticleSummary::Read(const BEntry& entry) {
  char name[B_FILE_NAME_LENGTH];
  if (!entry.IsFile() || entry.GetName(name) != B_OK) throw PLFileError("Can't convert BEntry to article file");
  NewsFile file(&entry, B_READ_ONLY);
  if (file.InitCheck() != B_OK) throw PLFileError("Can't convert BEntry to article file");
  ArticleSummary summary;
  summary.fileName = name;
  ReadAttributes(file, &summary);
  ArticleHeader header = ReadHeaderBlock(&file);
  if (std::optional<std::string> references = header.Value("References"))
    summary.parentKey = LastReference(*references);
  return summary;
}

std::string ArticleSummary::DateCell(time_t now) const {
  if (!time) return date;
  std::string shown = local_date::Compact(time_t(*time), now);
  return shown.empty() ? date : shown;
}

std::string ArticleSummary::LinesCell() const { return lines < 0 ? "" : std::to_string(lines); }

std::string ArticleSummary::LastReference(std::string_view references) {
  size_t last = references.rfind('>');
  if (last == std::string_view::npos) return "";
  size_t open = references.rfind('<', last);
  if (open == std::string_view::npos) return "";
  // A stray ">" after that "<" ends the pair, so that a key never holds one.
  size_t close = references.find('>', open);
  return std::string(references.substr(open + 1, close - open - 1));
}
