// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/OutboxSink.h"

#include "store/NewsDirs.h"
#include "store/SafeName.h"

// Works on one outgoing file at a time: Open binds the member file that the state, line, subject
// and refusal methods then use, so it has to succeed before they are called.
OutboxSink::OutboxSink() : outbox_(alldirs->Outbox()) { init_ = outbox_.InitCheck(); }

status_t OutboxSink::Open(const std::string& name) {
  return IsSafeName(name) ? file_.SetTo(&outbox_, name.c_str(), B_READ_WRITE) : B_BAD_VALUE;
}

status_t OutboxSink::ReadPending(bool* pending) const {
  ArticleState state;
  status_t status = file_.ReadState(&state);
  *pending = status == B_OK && state == ArticleState::kPending;
  return status;
}

status_t OutboxSink::ReadLines(std::vector<std::string>* lines) {
  std::string content;
  char chunk[64 * 1024];
  file_.Seek(0, SEEK_SET);
  ssize_t read;
  while ((read = file_.Read(chunk, sizeof chunk)) > 0) content.append(chunk, size_t(read));
  // Nothing has been added to *lines yet, so an error partway through leaves the caller's vector
  // as it was.
  if (read < 0) return status_t(read);
  for (size_t start = 0; start < content.size();) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    lines->emplace_back(content, start, end - start);
    // "a\n\nb" gives "a", "" and "b"; a final "\n" adds no empty line, as start then equals the
    // size.
    start = end + 1;
  }
  return B_OK;
}

status_t OutboxSink::MarkSent() { return file_.SetState(ArticleState::kSent); }

void OutboxSink::NoteRefusal(const std::string& text) { file_.SetRefusal(text); }
