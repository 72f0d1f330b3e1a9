// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ArticleRecord.h"

#include "kit/storage/Directory.h"
#include "store/ArticleHeader.h"
#include "store/MimeText.h"
#include "store/NewsFile.h"

namespace {
// States with no case of their own become kOther, so a new ArticleState needs a case here only if
// the lists must tell it apart.
ArticleRecord::State StateOf(const NewsFile& file) {
  switch (file.State()) {
    case ArticleState::kMissing: return ArticleRecord::State::kUnreadable;
    case ArticleState::kRead: return ArticleRecord::State::kRead;
    case ArticleState::kUnread: return ArticleRecord::State::kUnread;
    default: return ArticleRecord::State::kOther;
  }
}

// A file with a fetch time and no date time has a Date nobody can read;
// one with neither comes from an earlier version and is read now.
void ReadTimes(const NewsFile& file, ArticleRecord* record) {
  NewsFile::Times times = file.ReadTimes();
  std::optional<int64> fetched = times.fetched;
  record->time = times.date;
  if (!record->time && !fetched) {
    if (std::optional<std::string> date = file.Date()) record->time = mime_text::Date(*date);
  }
  // The date wins, then the fetch time, then 0. An unreadable Date with a fetch time of 500 leaves
  // `time` empty and sorts at 500.
  record->sortTime = record->time.value_or(fetched.value_or(0));
}

void ReadAttributes(const NewsFile& file, ArticleRecord* record) {
  record->state = StateOf(file);
  // Without a stored count the record keeps its -1, which stands for unknown.
  record->lines = file.Lines().value_or(record->lines);
  // Earlier versions stored the header texts as they came.
  std::optional<std::string> subject = file.Subject(), author = file.Author();
  record->subject = subject ? mime_text::HeaderLine(*subject, NewsFile::kMaxSubject) : ArticleRecord::kAttributeNotFound;
  record->author = author ? mime_text::HeaderLine(*author, NewsFile::kMaxFrom) : ArticleRecord::kAttributeNotFound;
  record->date = file.Date().value_or(ArticleRecord::kAttributeNotFound);
  record->messageId = file.MsgID();
  record->hasBody = file.HasBody();
  record->score = file.Score();
  record->number = file.MsgNumber().value_or(0);
  ReadTimes(file, record);
}

}  // namespace

// Fills the record only once the file is open: on each error return the caller's record is left as
// it was, and after that it is reset, so nothing of an earlier article stays in it.
status_t ArticleRecord::Read(const BDirectory& folder, const char* name, ArticleRecord* record) {
  // Looked at first, so that a pipe is never opened (and waited on).
  node_stat info;
  if (status_t status = folder.StatEntry(name, &info); status != B_OK) return status;
  if (!info.isFile) return B_BAD_VALUE;
  // The cast is there because the folder comes in const and NewsFile is given a plain pointer.
  // B_NO_FOLLOW refuses a link at the open as well.
  NewsFile file(const_cast<BDirectory*>(&folder), name, B_READ_ONLY | B_NO_FOLLOW);
  if (file.InitCheck() != B_OK) return file.InitCheck();
  *record = ArticleRecord();
  record->fileName = name;
  ReadAttributes(file, record);
  ArticleHeader header = file.ReadHeaderBlock();
  if (std::optional<std::string> references = header.Value("References"))
    record->references = ReferenceIds(*references);
  return B_OK;
}

// Relies on ids being parted by single blanks and holding none: "a@x b@y" gives "b@y", and a lone
// id is returned whole. The view points into `references` and is good only while that string is
// unchanged.
std::string_view ArticleRecord::ParentKey() const {
  std::string_view ids(references);
  size_t blank = ids.rfind(' ');
  return blank == std::string_view::npos ? ids : ids.substr(blank + 1);
}

// Walks from one "<" to the next mark that can end an id. "<a@x> <b <c@y>" gives "a@x c@y": the
// blank after b ends that pair without an id, and the search goes on at the next "<".
std::string ArticleRecord::ReferenceIds(std::string_view field) {
  std::string ids;
  size_t open = field.find('<');
  while (open != std::string_view::npos) {
    size_t end = field.find_first_of("<> \t\r\n", open + 1);
    // An id cut off at the end of the field is dropped; those found before it are kept.
    if (end == std::string_view::npos) break;
    if (field[end] == '<') {
      open = end;
      continue;
    }
    if (field[end] == '>' && end > open + 1) {
      if (!ids.empty()) ids += ' ';
      ids.append(field.substr(open + 1, end - open - 1));
    }
    open = field.find('<', end + 1);
  }
  return ids;
}
