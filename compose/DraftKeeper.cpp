// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/DraftKeeper.h"

#include <algorithm>
#include <atomic>

#include "kit/support/Clock.h"

namespace {
// Decides when a changed draft is due to be written, stores it under the keeper's own name, and
// converts between the editable draft and the stored record. Changed() notes the times, DueIn()
// turns them into a wait, and a successful Write() ends the unsaved state. The two spans are
// shared across the process, while names and times belong to one keeper.
std::atomic<bigtime_t> quietSpan{DraftKeeper::kQuiet};
std::atomic<bigtime_t> longestSpan{DraftKeeper::kLongest};
}  // namespace

void DraftKeeper::SetSpans(bigtime_t quiet, bigtime_t longest) {
  quietSpan = quiet > 0 ? quiet : kQuiet;
  longestSpan = longest > 0 ? longest : kLongest;
}

DraftKeeper::DraftKeeper() : name_(draft_folder::NewName()) {}

DraftKeeper::DraftKeeper(std::string takenOver) : name_(draft_folder::NewName()), takenOver_(std::move(takenOver)) {}

void DraftKeeper::Changed() {
  lastChange_ = system_time();
  // Only the first change since the last write sets this time, so steady typing cannot push the
  // longest deadline back.
  if (!unsaved_) firstUnsaved_ = lastChange_;
  unsaved_ = true;
}

bigtime_t DraftKeeper::DueIn() const {
  bigtime_t now = system_time();
  // The earlier deadline wins. With the default spans, a first unsaved change at 10 s and the
  // latest at 39 s give 40 s and 42 s, so at 39 s the answer is 1,000,000.
  bigtime_t due = std::min(lastChange_ + quietSpan.load(), firstUnsaved_ + longestSpan.load());
  return due > now ? due - now : 0;
}

status_t DraftKeeper::Write(const DraftRecord& record) {
  DraftRecord stamped = record;
  stamped.saved = real_time_clock();
  status_t status = draft_folder::Write(name_, stamped);
  // Leaving here keeps the taken-over file, so its older copy survives a failed write.
  if (status != B_OK) return status;
  unsaved_ = false;
  // Written under this name, the one left behind is no longer needed.
  if (!takenOver_.empty()) {
    draft_folder::Remove(takenOver_);
    takenOver_.clear();
  }
  return B_OK;
}

void DraftKeeper::Remove() {
  draft_folder::Remove(name_);
  if (!takenOver_.empty()) draft_folder::Remove(takenOver_);
  takenOver_.clear();
  unsaved_ = false;
}

DraftRecord DraftKeeper::RecordOf(const ArticleDraft& draft) {
  DraftRecord record;
  record.newsgroups = draft.newsgroups;
  record.subject = draft.subject;
  record.body = draft.body;
  record.identity = draft.identity.value_or("");
  record.references = draft.references;
  record.answeredId = draft.answeredId;
  record.fromGroup = draft.fromGroup;
  record.extraHeaders = draft.extraHeaders;
  record.withSignature = draft.withSignature;
  return record;
}

ArticleDraft DraftKeeper::DraftOf(const DraftRecord& record) {
  ArticleDraft draft;
  draft.newsgroups = record.newsgroups;
  draft.subject = record.subject;
  draft.body = record.body;
  // RecordOf() stores no line count, so it is worked out again from the body.
  draft.bodyLines = OutgoingArticle::CountLines(draft.body);
  draft.references = record.references;
  draft.answeredId = record.answeredId;
  draft.fromGroup = record.fromGroup;
  draft.extraHeaders = record.extraHeaders;
  draft.withSignature = record.withSignature;
  draft.identity = record.identity;
  return draft;
}
