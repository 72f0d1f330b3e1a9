// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/OutboxQueue.h"

#include <algorithm>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/interface/Alert.h"
#include "kit/storage/Entry.h"
#include "kit/support/Translation.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"
#include "store/StagedFile.h"

namespace {

// The application's own notes: no title, "Resume", information only.
void ShowInfo(const std::string& text) {
  BAlert alert(nullptr, text.c_str(), "Resume", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
  alert.Go();
}

BDirectory OpenOutbox() {
  BDirectory outbox = alldirs->Outbox();
  if (outbox.InitCheck() != B_OK)
    throw PLDirectoryError(
        translation::Said("Compose", PARCH_TRANSLATE_NOOP("Compose", "Can't find outbox directory")));
  return outbox;
}

BMessage Connect(const std::string& server) {
  BMessage connect(CONNECT);
  connect.AddString(field::kServer, server);
  return connect;
}

BMessage PostArticleMessage(const std::string& name) {
  BMessage post(POST_ARTICLE);
  // The field holds the file's name in the outbox; PostArticle() looks it up there in the same
  // way.
  post.AddString(field::kMessageId, name);
  return post;
}

bool ByServerThenName(const PendingEntry& a, const PendingEntry& b) {
  // SortPending() expects pointers to pointers, as qsort would pass for an array of pointers,
  // hence these two locals.
  const PendingEntry* pa = &a;
  const PendingEntry* pb = &b;
  int order = SortPending(&pa, &pb);
  // Equal servers fall back to the name, which makes the order the same on each run.
  return order != 0 ? order < 0 : a.name < b.name;
}

}  // namespace

int SortPending(const void* a, const void* b) {
  const PendingEntry* first = *static_cast<const PendingEntry* const*>(a);
  const PendingEntry* second = *static_cast<const PendingEntry* const*>(b);
  // std::string compares its chars as unsigned, as strcmp does.
  return first->server.compare(second->server);
}

// The engine is kept as a plain pointer and not owned, so it must outlive this queue.
OutboxQueue::OutboxQueue(BLooper* engine) : engine_(engine) {}

void OutboxQueue::PostArticle(const BMessage& message) {
  try {
    std::string name;
    if (message.FindString(field::kMessageId, &name) != B_OK)
      return ShowInfo("Internal: messageid in app:PostArticle() not found");
    BDirectory outbox = OpenOutbox();
    NewsFile file;
    // An unsafe name leaves the file unset, which gives an empty server below and ends in the same
    // alert as a missing file.
    if (IsSafeName(name)) file.SetTo(&outbox, name.c_str(), B_READ_WRITE);
    std::string server = file.InitCheck() == B_OK ? file.PostServer() : std::string();
    if (server.empty())
      return ShowInfo(translation::Said(
          "Compose", PARCH_TRANSLATE_NOOP("Compose", "Can not find server attribute for file to post")));
    // The checks are finished before this first message, so a refused request leaves the engine
    // untouched. The order matters: the engine has to be told the server before the article.
    Post(Connect(server));
    Post(message);
    Post(BMessage(DISCONNECT));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

size_t OutboxQueue::SendPending() {
  try {
    std::vector<PendingEntry> queue = ScanPending(OpenOutbox());
    PostBatch(queue);
    // Counts articles handed to the engine, not articles the server accepted. A missing outbox is
    // shown as an alert and counts as 0.
    return queue.size();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
    return 0;
  }
}

std::vector<PendingEntry> OutboxQueue::ScanPending(BDirectory outbox) {
  std::vector<PendingEntry> queue;
  // Reading starts from the first entry even if the caller has already gone through the directory.
  outbox.Rewind();
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  while (outbox.GetNextEntry(&entry, false) == B_OK) {
    // Staged files are passed over before anything is opened, so they cause no alert.
    if (entry.GetName(name) == B_OK && StagedFile::IsStagedName(name)) continue;
    NewsFile file;
    // A link is not followed: what is posted is what lies in the outbox.
    if (entry.IsFile()) file.SetTo(&entry, B_READ_WRITE);
    if (file.InitCheck() != B_OK || entry.GetName(name) != B_OK) {
      ShowInfo(translation::Said("Compose", PARCH_TRANSLATE_NOOP("Compose", "Can't convert entry to file")));
      continue;
    }
    // Articles in any other state are skipped without a note.
    if (file.State() == ArticleState::kPending) queue.push_back({name, file.PostServer()});
  }
  // PostBatch() notices a new server only by comparing neighbours, so entries of one server must
  // lie together.
  std::sort(queue.begin(), queue.end(), ByServerThenName);
  return queue;
}

void OutboxQueue::PostBatch(const std::vector<PendingEntry>& queue) {
  std::string current;
  bool connected = false;
  for (const PendingEntry& entry : queue) {
    // For servers a, a, b this posts CONNECT a, two articles, DISCONNECT, CONNECT b, one article,
    // and the DISCONNECT after the loop. The connected flag keeps a DISCONNECT from going out
    // ahead of the first CONNECT.
    if (entry.server != current) {
      current = entry.server;
      if (connected) Post(BMessage(DISCONNECT));
      Post(Connect(entry.server));
      connected = true;
    }
    Post(PostArticleMessage(entry.name));
  }
  Post(BMessage(DISCONNECT));
}

// Messages go through one looper's queue, which keeps the order they were posted in; the batches
// depend on that.
void OutboxQueue::Post(const BMessage& message) { engine_->PostMessage(message); }
