// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/OutboxWriter.h"

#include "core/PLException.h"
#include "kit/support/Translation.h"
#include "store/StagedFile.h"

namespace {
constexpr const char* kSaveFailed = PARCH_TRANSLATE_NOOP("Compose", "Could not save article to disk");

std::string Candidate(const std::string& base, int attempt) {
  return attempt == 1 ? base : base + "-" + std::to_string(attempt);
}
}  // namespace

OutboxWriter::OutboxWriter(const BDirectory& outbox) : outbox_(outbox) {}

std::string OutboxWriter::Write(const std::string& base, const OutgoingAttributes& attributes,
                                const std::string& header, const std::string& body) {
  // What a killed save left behind is no article; it goes first.
  StagedFile::RemoveLeftovers(outbox_);
  StagedFile staged(outbox_);
  Check(staged.InitCheck() == B_OK);
  // A pending article is the user's until it is posted.
  Check(staged.MakePrivate() == B_OK);
  WriteContent(&staged.File(), header, body);
  WriteAttributes(&staged.File(), attributes);
  for (int attempt = 1; attempt <= kMaxTries; ++attempt) {
    std::string name = Candidate(base, attempt);
    Check(staged.File().SetMsgID(name.c_str()) >= 0);
    status_t status = staged.Commit(name, false);
    if (status == B_OK) return name;
    if (status != B_FILE_EXISTS) break;
  }
  throw PLFileError(translation::Said("Compose", kSaveFailed));
}

void OutboxWriter::WriteContent(NewsFile* file, const std::string& header, const std::string& body) {
  // Body bytes go out as they are, NULs included.
  Check(file->WriteString(header.c_str(), false) == 0);
  Check(file->Write(body.data(), body.size()) == ssize_t(body.size()));
}

void OutboxWriter::WriteAttributes(NewsFile* file, const OutgoingAttributes& a) {
  Check(file->SetState(ArticleState::kPending) == B_OK);
  Check(file->SetAuthor(a.from.c_str()) >= 0);
  Check(file->SetSubject(a.subject.c_str()) >= 0);
  Check(file->SetGroup(a.newsgroup.c_str()) >= 0);
  Check(file->SetDate(a.date.c_str()) >= 0);
  Check(file->SetLines(&a.lines) >= 0);
  Check(file->SetPostServer(a.postServer.c_str()) >= 0);
  Check(file->SetNewsType() == B_OK);
}

// The staged file is dropped with the writer's stack, so a failed write
// leaves nothing behind.
void OutboxWriter::Check(bool ok) {
  if (!ok) throw PLFileError(translation::Said("Compose", kSaveFailed));
}
