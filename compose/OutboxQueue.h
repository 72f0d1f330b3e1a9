// SPDX-License-Identifier: GPL-3.0-or-later
// The application's outbox handling: "Send now" (POST_ARTICLE with the
// file's "messageid") and "Send pending messages" (SEND_PENDING). Both only
// post batches to an engine, which does the network work in order.
#pragma once

#include <string>
#include <vector>

#include "kit/messaging/Looper.h"
#include "kit/storage/Directory.h"

struct PendingEntry {
  std::string name;    // the file's name in the outbox
  std::string server;  // its post server; "" when missing
};

// qsort-style comparison of two pending entries by post server; `a` and
// `b` point to pointers to PendingEntry. Bytes compare as unsigned.
int SortPending(const void* a, const void* b);

class OutboxQueue {
 public:
  // `engine` receives the batches; any looper will do.
  explicit OutboxQueue(BLooper* engine);

  // POST_ARTICLE at the application: CONNECT, the message itself,
  // DISCONNECT. Problems are shown as alerts and nothing is posted.
  void PostArticle(const BMessage& message);

  // SEND_PENDING at the application: one CONNECT per post server, every
  // pending article, DISCONNECT between servers and at the end. Returns
  // the number of articles queued.
  size_t SendPending();

  // The pending files of the outbox, sorted by post server and, within one
  // server, by name (the time they were written). A staged file (one still
  // being written) is no article and is passed over; any other entry that
  // is no plain file is skipped with the alert "Can't convert entry to file".
  static std::vector<PendingEntry> ScanPending(BDirectory outbox);

 private:
  void PostBatch(const std::vector<PendingEntry>& queue);
  void Post(const BMessage& message);

  BLooper* engine_;
};
