// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/StagedArticle.h"

#include <memory>
#include <vector>

#include "store/NewsFile.h"

namespace {
// Bytes gathered before each write.
constexpr size_t kWriteChunk = 64 * 1024;

// The bytes as they are; the type code is not kept with a value.
status_t CopyAttribute(const BNode& from, BNode* to, const char* name) {
  ssize_t size = from.AttrSize(name);
  if (size < 0) return B_OK;  // removed meanwhile
  // An attribute of size 0 is copied too, as an empty value.
  std::vector<char> value(static_cast<size_t>(size));
  ssize_t got = from.ReadAttr(name, B_STRING_TYPE, 0, value.data(), value.size());
  if (got < 0) return status_t(got);
  ssize_t wrote = to->WriteAttr(name, B_STRING_TYPE, 0, value.data(), size_t(got));
  return wrote < 0 ? status_t(wrote) : B_OK;
}
}  // namespace

// Without a name until whole where the file system allows it, so that a
// kill leaves nothing; what an earlier process left under a staged name
// goes with the first body of the folder.
StagedArticle::~StagedArticle() = default;

StagedArticle::StagedArticle(const BDirectory& folder, const std::string& name)
    : folder_(folder), name_(name), staged_(folder_, StagedFile::Unnamed{}), status_(staged_.InitCheck()) {
  StagedFile::RemoveLeftoversOnce(folder_);
}

void StagedArticle::Append(std::string_view text) {
  if (status_ != B_OK) return;
  pending_.append(text);
  if (pending_.size() >= kWriteChunk) status_ = Flush();
}

status_t StagedArticle::Flush() {
  if (pending_.empty()) return B_OK;
  ssize_t wrote = staged_.File().Write(pending_.data(), pending_.size());
  if (wrote < 0) return status_t(wrote);
  // A short write keeps pending_ as it is; the failure recorded in status_ stops further writes.
  if (size_t(wrote) != pending_.size()) return B_DEVICE_FULL;
  pending_.clear();
  return B_OK;
}

status_t StagedArticle::Commit(int32 bodyLines) {
  if (status_ == B_OK) status_ = Flush();
  // Kept open: the replaced file is freed when the last holder closes it,
  // which is when this goes, on whichever thread lets it go.
  stored_ = std::make_unique<NewsFile>();
  NewsFile& stored = *stored_;
  if (status_ == B_OK) status_ = stored.SetTo(&folder_, name_.c_str(), B_READ_ONLY);
  NewsFile& fresh = staged_.File();
  if (status_ == B_OK) status_ = CopyAttributes(&stored, &fresh);
  if (status_ == B_OK && !stored.Lines()) {
    ssize_t set = fresh.SetLines(&bodyLines);
    if (set < 0) status_ = status_t(set);
  }
  if (status_ == B_OK) status_ = fresh.SetHasBody(true);
  if (status_ == B_OK) status_ = staged_.Commit(name_, true);
  if (status_ != B_OK) Discard();
  return status_;
}

// All of them, the MIME type included, whoever wrote them: the file is
// the same article, only whole.
status_t StagedArticle::CopyAttributes(NewsFile* from, NewsFile* to) {
  std::vector<std::string> names;
  if (status_t status = from->GetAttrNames(&names); status != B_OK) return status;
  for (const std::string& name : names)
    if (status_t status = CopyAttribute(*from, to, name.c_str()); status != B_OK) return status;
  return B_OK;
}

void StagedArticle::Discard() {
  pending_.clear();
  staged_.Discard();
}
