// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/NewArticle.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "store/ArticleHeader.h"
#include "store/ArticleName.h"
#include "store/MimeText.h"
#include "store/NewsFile.h"
#include "store/StagedFile.h"
#include "store/score/GroupScorer.h"

namespace {
status_t Checked(ssize_t wrote, status_t first) { return first != B_OK ? first : wrote < 0 ? status_t(wrote) : B_OK; }

int32 LinesValue(const std::string& value) {
  long lines = std::strtol(value.c_str(), nullptr, 10);
  return lines > INT32_MAX ? INT32_MAX : lines < INT32_MIN ? INT32_MIN : int32(lines);
}
}  // namespace

// The field values are read and decoded here, on the caller's thread:
// Store may run on another, and the MIME library is not for several
// threads at once.
NewArticle::NewArticle(std::string group, int32 number, std::string id, std::string headers, int64 fetched,
                       const GroupScorer* scorer, std::optional<int32> bytes)
    : group_(std::move(group)),
      number_(number),
      id_(std::move(id)),
      headers_(std::move(headers)),
      fetched_(fetched),
      bytes_(bytes) {
  ReadFields(scorer);
}

// A field given twice ends with its later value, as it always did; only
// that one is written.
void NewArticle::ReadFields(const GroupScorer* scorer) {
  const ArticleHeader::Field* subject = nullptr;
  const ArticleHeader::Field* from = nullptr;
  const ArticleHeader::Field* date = nullptr;
  const ArticleHeader::Field* lines = nullptr;
  std::vector<ArticleHeader::Field> fields = ArticleHeader::Parse(headers_).Fields();
  for (const ArticleHeader::Field& field : fields) {
    if (ArticleHeader::SameName(field.name, "Subject")) subject = &field;
    else if (ArticleHeader::SameName(field.name, "From")) from = &field;
    else if (ArticleHeader::SameName(field.name, "Date")) date = &field;
    else if (ArticleHeader::SameName(field.name, "Lines")) lines = &field;
  }
  if (subject) subject_ = mime_text::HeaderLine(subject->value, NewsFile::kMaxSubject);
  if (from) from_ = mime_text::HeaderLine(from->value, NewsFile::kMaxFrom);
  if (date) {
    date_ = date->value;
    when_ = mime_text::Date(date->value);
  }
  if (lines) lines_ = LinesValue(lines->value);
  if (!scorer) return;
  // Views of the members, which outlive the scoring.
  ScoredHeader scored{&fields, subject_ ? std::string_view(*subject_) : std::string_view(),
                      from_ ? std::string_view(*from_) : std::string_view(), id_, lines_, bytes_, when_};
  score_ = scorer->Score(scored, fetched_);
  killed_ = scorer->IsKilled(score_);
}

// The file goes into place only if the name is free; a taken name is
// looked at then, which is rare, instead of before every article. A name
// that holds another message-id leaves the article its twin name.
status_t NewArticle::Store(const BDirectory& folder, const std::string& name, bool* isNew) const {
  if (isNew) *isNew = false;
  StagedFile staged(folder, StagedFile::Unnamed{});
  if (staged.InitCheck() != B_OK) return staged.InitCheck();
  if (status_t status = Write(&staged.File()); status != B_OK) return status;
  std::string placed = name;
  status_t status = Place(&staged, folder, placed);
  if (status == B_FILE_EXISTS && Holder(folder, placed) == Taken::kOtherArticle)
    status = Place(&staged, folder, placed = article_name::TwinOf(id_));
  // Stored before, or made meanwhile by another fetch of the same article
  // (or, beyond all odds, a twin name taken too).
  if (status != B_FILE_EXISTS) {
    if (isNew) *isNew = status == B_OK;
    return status;
  }
  KeepNumber(folder, placed);
  return B_OK;
}

// A server that renumbered gives a stored article a new number: bodies
// and older headers are asked for by the number it has now. Left as it
// is where it can't be written; the message-id still finds it.
void NewArticle::KeepNumber(const BDirectory& folder, const std::string& name) const {
  BEntry entry(&folder, name.c_str(), false);
  if (!entry.IsFile()) return;
  NewsFile file(&entry, B_READ_WRITE);
  if (file.InitCheck() != B_OK || file.MsgID() != id_ || file.MsgNumber() == number_) return;
  file.SetMsgNumber(&number_);
}

status_t NewArticle::Place(StagedFile* staged, const BDirectory& folder, const std::string& name) const {
  status_t status = staged->Commit(name, false);
  if (status == B_FILE_EXISTS && Holder(folder, name) == Taken::kBroken) status = staged->Commit(name, true);
  return status;
}

status_t NewArticle::Write(NewsFile* file) const {
  ssize_t wrote = file->Write(headers_.data(), headers_.size());
  if (wrote >= 0 && wrote != ssize_t(headers_.size())) return B_DEVICE_FULL;
  status_t status = Checked(wrote, B_OK);
  // What only this article has goes first. ext4 keeps the attributes that
  // do not fit in the inode in a block it shares between files whose
  // blocks hold the same: a block begun with what every article of the
  // group has would be shared, then copied again at the next attribute and
  // freed, for every article. Begun with the message-id, it is its own.
  status = Checked(file->SetMsgNumber(&number_), status);
  status = Checked(file->SetMsgID(id_.c_str()), status);
  status = Checked(WriteFieldAttributes(file), status);
  status = Checked(file->SetGroup(group_.c_str()), status);
  status = Checked(file->SetState(killed_ ? ArticleState::kRead : ArticleState::kUnread), status);
  status = Checked(file->SetHasBody(false), status);
  return Checked(file->SetNewsType(), status);
}

status_t NewArticle::WriteFieldAttributes(NewsFile* file) const {
  status_t status = B_OK;
  if (subject_) status = Checked(file->SetSubject(subject_->c_str()), status);
  if (from_) status = Checked(file->SetAuthor(from_->c_str()), status);
  if (date_) status = Checked(file->SetDate(date_->c_str()), status);
  if (lines_) status = Checked(file->SetLines(&*lines_), status);
  // Absent reads as 0, and as no size: most articles need neither.
  if (bytes_) status = Checked(file->SetBytes(*bytes_), status);
  if (score_ != 0) status = Checked(file->SetScore(score_), status);
  return Checked(file->SetTimes(fetched_, when_), status);
}

// Anything but a plain file is left alone, as this article is; a file
// without number or message-id was cut short by an earlier version.
NewArticle::Taken NewArticle::Holder(const BDirectory& folder, const std::string& name) const {
  BEntry entry(&folder, name.c_str(), false);
  if (!entry.IsFile()) return Taken::kThisArticle;
  NewsFile file(&entry, B_READ_ONLY);
  if (file.InitCheck() != B_OK) return Taken::kThisArticle;
  if (!file.IsWhole()) return Taken::kBroken;
  return file.MsgID() == id_ ? Taken::kThisArticle : Taken::kOtherArticle;
}
