#include "reader/ArticleSummary.h"

#include <cstring>
#include <optional>

#include "app/PLException.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "store/ArticleHeader.h"
#include "store/NewsFile.h"

namespace {
constexpr size_t kChunk = 4096;

std::string TextOr(ssize_t got, const char* buffer) {
  return got >= 0 ? std::string(buffer) : std::string(ArticleSummary::kAttributeNotFound);
}

ArticleSummary::State StateOf(const NewsFile& file) {
  char state[NewsFile::kStateSize];
  if (file.GetStatus(state, sizeof state) < 0) return ArticleSummary::State::kUnreadable;
  if (std::strcmp(state, NewsFile::kStateRead) == 0) return ArticleSummary::State::kRead;
  if (std::strcmp(state, NewsFile::kStateUnread) == 0) return ArticleSummary::State::kUnread;
  return ArticleSummary::State::kOther;
}

void ReadAttributes(const NewsFile& file, ArticleSummary* summary) {
  char text[NewsFile::kTextSize];
  summary->state = StateOf(file);
  int32 lines = -1;
  if (file.GetLines(&lines) >= 0) summary->lines = lines;
  summary->subject = TextOr(file.GetSubject(text, sizeof text), text);
  summary->author = TextOr(file.GetAuthor(text, sizeof text), text);
  summary->date = TextOr(file.GetDate(text, sizeof text), text);
  if (file.GetMsgID(text, sizeof text) >= 0) summary->messageId = text;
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

std::string ArticleSummary::LastReference(std::string_view references) {
  size_t close = references.rfind('>');
  if (close == std::string_view::npos) return "";
  size_t open = references.rfind('<', close);
  if (open == std::string_view::npos) return "";
  return std::string(references.substr(open + 1, close - open - 1));
}
