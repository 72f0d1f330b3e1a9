// SPDX-License-Identifier: GPL-3.0-or-later
// A whole article (the server's header block and the body) that takes the
// place of a stored article file. It is written under a staged name beside
// that file and put in its place only once complete, with the stored
// file's attributes, so that the file is always either the old one or the
// whole new one, and its body counts as stored only in the new one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kit/storage/Directory.h"
#include "store/StagedFile.h"

class StagedArticle {
 public:
  // `folder` stays open for as long as this lives.
  StagedArticle(const BDirectory& folder, const std::string& name);
  ~StagedArticle();
  StagedArticle(const StagedArticle&) = delete;
  StagedArticle& operator=(const StagedArticle&) = delete;

  // B_OK, or the first failure: staging, or writing the text so far.
  status_t Status() const { return status_; }
  // More of the article's text. Nothing more is written after a failure.
  void Append(std::string_view text);
  // Replaces the stored file by the new one: its attributes are copied
  // (state, read mark, subject and the rest), the body is marked stored
  // and, where no line count is stored, `bodyLines` becomes it. The old
  // file must still be there. Nothing changes on failure.
  status_t Commit(int32 bodyLines);
  // Drops what was written; the stored file stays as it was.
  void Discard();

 private:
  status_t Flush();
  status_t CopyAttributes(NewsFile* from, NewsFile* to);

  const BDirectory& folder_;
  std::string name_;
  StagedFile staged_;
  std::string pending_;
  std::unique_ptr<NewsFile> stored_;
  status_t status_ = B_OK;
};
