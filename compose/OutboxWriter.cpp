#include "compose/OutboxWriter.h"

#include "app/PLException.h"
#include "kit/storage/Entry.h"

namespace {
constexpr const char* kSaveFailed = "Could not save article to disk";
constexpr uint32 kCreateMode = B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS;
}  // namespace

OutboxWriter::OutboxWriter(const BDirectory& outbox) : outbox_(outbox) {}

OutboxWriter::~OutboxWriter() {
  if (!finished_) Discard();
}

void OutboxWriter::Create(const std::string& base) {
  for (int attempt = 1; attempt <= kMaxTries; ++attempt) {
    std::string name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    status_t status = file_.SetTo(&outbox_, name.c_str(), kCreateMode);
    if (status == B_OK) {
      name_ = name;
      return;
    }
    if (status != B_FILE_EXISTS) break;
  }
  throw PLFileError(kSaveFailed);
}

void OutboxWriter::WriteAttributes(const OutgoingAttributes& a) {
  Check(file_.SetMsgID(a.msgid.c_str()) >= 0);
  Check(file_.SetStatus(NewsFile::kStatePending) >= 0);
  Check(file_.SetAuthor(a.from.c_str()) >= 0);
  Check(file_.SetSubject(a.subject.c_str()) >= 0);
  Check(file_.SetGroup(a.newsgroup.c_str()) >= 0);
  Check(file_.SetDate(a.date.c_str()) >= 0);
  Check(file_.SetLines(&a.lines) >= 0);
  Check(file_.SetPostServer(a.postServer.c_str()) >= 0);
  Check(file_.SetNewsType() == B_OK);
}

void OutboxWriter::WriteContent(const std::string& header, const std::string& body) {
  // Body bytes go out as they are, NULs included.
  Check(file_.WriteString(header.c_str(), false) == 0);
  Check(file_.Write(body.data(), body.size()) == ssize_t(body.size()));
  file_.Unset();
  finished_ = true;
}

// A write that fails (a full disk) would leave a half article that the
// next "send" posts, so it is never left behind.
void OutboxWriter::Check(bool ok) {
  if (ok) return;
  Discard();
  throw PLFileError(kSaveFailed);
}

void OutboxWriter::Discard() {
  if (name_.empty()) return;
  file_.Unset();
  BEntry(&outbox_, name_.c_str(), false).Remove();
  name_.clear();
}
