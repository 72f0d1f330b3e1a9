// The compose window's draft: written a few seconds after the last change,
// removed once the article is in the outbox or discarded, and offered
// again by the next start when the program ended without either.
#include <cstring>

#include "compose/PostWindow.h"
#include "core/MessageCodes.h"
#include "datetime/Rfc5322Date.h"
#include "kit/interface/Alert.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/MessageTimer.h"
#include "store/DraftFolder.h"

namespace {

std::string OfferText(const DraftRecord& record) {
  std::string what = record.subject.empty() ? "An article without a subject" : "\"" + record.subject + "\"";
  if (!record.newsgroups.empty()) what += " to " + record.newsgroups;
  std::string when = record.saved > 0 ? Rfc5322Date(record.saved) : "";
  return what + " was not sent when Parchlet last ended" + (when.empty() ? "" : " (kept " + when + ")") +
         ". Open it to go on writing, or discard it?";
}

}  // namespace

void PostWindow::WatchChanges() {
  draftTimer_ = std::make_unique<MessageTimer>(Messenger(), KEEP_DRAFT);
  body_->SetModificationMessage(new BMessage(COMPOSE_CHANGED));
  subject_->SetModificationMessage(new BMessage(COMPOSE_CHANGED));
  newsgroups_->SetModificationMessage(new BMessage(NEWSGROUPS_CHANGED));
}

void PostWindow::TakeOverDraft(const std::string& draftName) {
  keeper_ = DraftKeeper(draftName);
  fromDraft_ = true;
}

void PostWindow::DraftChanged() {
  if (done_ || !draftTimer_) return;
  keeper_.Changed();
  draftTimer_->Start(keeper_.DueIn());
}

void PostWindow::KeepDraft() {
  if (done_ || !keeper_.HasUnsaved()) return;
  if (bigtime_t wait = keeper_.DueIn(); wait > 0) {
    draftTimer_->Start(wait);
    return;
  }
  WriteDraft();
}

// A draft that can not be written is said once, not at every try; the
// next change tries again.
void PostWindow::WriteDraft() {
  DraftRecord record = DraftKeeper::RecordOf(Draft());
  record.title = Title();
  record.replaces = replaces_;
  status_t status = keeper_.Write(record);
  if (status == B_OK) {
    if (draftFailed_) Note("");
    draftFailed_ = false;
    return;
  }
  if (!draftFailed_)
    Note(std::string("The draft could not be kept (") + std::strerror(-status) +
         "); \"Send later\" keeps the article in the outbox");
  draftFailed_ = true;
}

void PostWindow::OfferLeftDrafts() {
  enum { kOpen, kDiscard, kLater };
  for (const std::string& name : draft_folder::LeftBehind()) {
    std::optional<DraftRecord> record = draft_folder::Read(name);
    if (!record) continue;
    BAlert ask(nullptr, OfferText(*record).c_str(), "Open", "Discard", "Later", B_WIDTH_AS_USUAL, B_INFO_ALERT);
    int32 answer = ask.Go();
    if (answer == kDiscard) draft_folder::Remove(name);
    if (answer != kOpen) continue;
    const char* title = record->title.empty() ? "Post new article" : record->title.c_str();
    auto* window = new PostWindow(DraftKeeper::DraftOf(*record), title);
    window->ReplaceOnSave(record->replaces);
    window->TakeOverDraft(name);
    window->Show();
  }
}
