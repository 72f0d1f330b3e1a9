// SPDX-License-Identifier: GPL-3.0-or-later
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

// Keeps what is typed on disk and brings it back at a later start. A change starts a timer, the
// timer's message leads to KeepDraft, and that writes only when the keeper has no wait left. The
// record joins the article with the window's title and the outbox file it replaces, so that
// OfferLeftDrafts can reopen a wanted draft with both.
QString Tr(const char* text) { return PostWindow::tr(text); }

std::string OfferText(const DraftRecord& record) {
  QString what = record.subject.empty()
                     ? Tr(QT_TRANSLATE_NOOP("PostWindow", "An article without a subject"))
                     : Tr(QT_TRANSLATE_NOOP("PostWindow", "\"%1\"")).arg(QString::fromStdString(record.subject));
  if (!record.newsgroups.empty())
    what = Tr(QT_TRANSLATE_NOOP("PostWindow", "%1 to %2")).arg(what, QString::fromStdString(record.newsgroups));
  std::string when = record.saved > 0 ? Rfc5322Date(record.saved) : "";
  QString sentence =
      when.empty()
          ? Tr(QT_TRANSLATE_NOOP("PostWindow",
                                 "%1 was not sent when Parchlet last ended. Open it to go on writing, or discard it?"))
          : Tr(QT_TRANSLATE_NOOP("PostWindow",
                                 "%1 was not sent when Parchlet last ended (kept %2). Open it to go on "
                                 "writing, or discard it?"));
  // Both values go in with one call: with chained calls, a "%2" inside the subject would be taken
  // for the place of the date.
  return sentence.arg(what, QString::fromStdString(when)).toStdString();
}

}  // namespace

void PostWindow::WatchChanges() {
  draftTimer_ = std::make_unique<MessageTimer>(Messenger(), KEEP_DRAFT);
  body_->SetModificationMessage(new BMessage(COMPOSE_CHANGED));
  subject_->SetModificationMessage(new BMessage(COMPOSE_CHANGED));
  // A message of its own, because new groups also affect the identity and the line below the
  // field.
  newsgroups_->SetModificationMessage(new BMessage(NEWSGROUPS_CHANGED));
}

// Without fromDraft_ the reopened text would equal the starting text, and closing the window would
// drop it without asking.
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
  // A timer message may still arrive after the send; writing then would bring back the draft of an
  // article already in the outbox.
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
    // Cleared only after a failure, so that an ordinary write leaves other notes standing.
    if (draftFailed_) Note("");
    draftFailed_ = false;
    return;
  }
  // The status is a negated errno value, so -28 is turned into 28 for strerror.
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
    BAlert ask(nullptr, OfferText(*record).c_str(), tr("Open").toStdString().c_str(),
               tr("Discard").toStdString().c_str(), tr("Later").toStdString().c_str(), B_WIDTH_AS_USUAL, B_INFO_ALERT);
    int32 answer = ask.Go();
    if (answer == kDiscard) draft_folder::Remove(name);
    // "Later" leaves the draft where it is.
    if (answer != kOpen) continue;
    std::string title = record->title.empty() ? tr("Post new article").toStdString() : record->title;
    auto* window = new PostWindow(DraftKeeper::DraftOf(*record), title.c_str());
    // Set before Show, so the window knows what it replaces before the user can send.
    window->ReplaceOnSave(record->replaces);
    window->TakeOverDraft(name);
    window->Show();
  }
}
