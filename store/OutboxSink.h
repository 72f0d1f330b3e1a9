// SPDX-License-Identifier: GPL-3.0-or-later
// The store's side of posting: the outgoing article files of the outbox
// and their states. Only a pending article goes out; it becomes "sent"
// once the server took it, or keeps the server's refusal beside it so that
// the outbox can show why it still waits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/messaging/SupportDefs.h"
#include "kit/storage/Directory.h"
#include "store/NewsFile.h"

class OutboxSink {
 public:
  // The outbox folder; InitCheck() says whether it could be opened.
  OutboxSink();
  status_t InitCheck() const { return init_; }

  // The outgoing file `name`, read-write. B_OK or why not.
  status_t Open(const std::string& name);
  // B_OK with whether it is pending, or why its state can't be read.
  status_t ReadPending(bool* pending) const;
  // The article's lines in order, without their line ends, exactly as
  // composed, read whole before anything is sent, so that a file that
  // can't be read is never posted cut short.
  status_t ReadLines(std::vector<std::string>* lines);
  // The subject stored with it, where there is one.
  std::optional<std::string> Subject() const { return file_.Subject(); }
  status_t MarkSent();
  // `text` is the server's refusal; "" when there is none any more.
  void NoteRefusal(const std::string& text);

 private:
  status_t init_;
  BDirectory outbox_;
  NewsFile file_;
};
