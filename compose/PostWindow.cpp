// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/PostWindow.h"

#include <algorithm>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "compose/AnsweredArticle.h"
#include "kit/interface/Alert.h"
#include "kit/storage/Entry.h"
#include "store/NewsDirs.h"
#include "kit/interface/Layout.h"
#include "kit/interface/MApplication.h"
#include "kit/interface/MMenuField.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "kit/interface/MessageTimer.h"

namespace {

// Runs a compose window from opening to closing. Both constructors build the views, fill them,
// pick the identity and add the signature, and only then remember the starting text and begin
// watching for changes, so that nothing done while setting up counts as typing. Commands arrive as
// messages; sending turns the controls into an ArticleDraft, saves it through OutgoingArticle and
// posts a quit request to the window itself. The done_ flag ties these steps together: once a save
// has worked, further sends do nothing and the window closes without a question.
const BRect kFrame(100, 100, 600, 600);

// What the user can do about a save that failed, by the failure's code:
// the whole sentence, failure and fix, as the catalogue has it.
struct SaveHint {
  int code;
  const char* sentence;
};
// The macro only marks the sentences for the catalogue; WithFix translates the one it picks. The
// context "PostWindow" must be the one PostWindow::tr uses, or the lookup finds nothing and the
// English text is shown.
constexpr SaveHint kSaveHints[] = {
    {OutgoingArticle::kNoSettingsFile,
     QT_TRANSLATE_NOOP("PostWindow",
                       "Can not find settings file: enter your name and e-mail address under "
                       "Preferences, then send again")},
    {OutgoingArticle::kNoAddress,
     QT_TRANSLATE_NOOP("PostWindow",
                       "Can not read users email address: enter your e-mail address under Preferences, then send "
                       "again")},
    {OutgoingArticle::kNoName,
     QT_TRANSLATE_NOOP("PostWindow", "Can not read users name: enter your name under Preferences, then send again")},
    {OutgoingArticle::kGroupsNotOneLine,
     QT_TRANSLATE_NOOP("PostWindow",
                       "Directory for newsgroup not found: put a subscribed newsgroup in the "
                       "Newsgroups field, then send again")},
    {OutgoingArticle::kSubjectNotOneLine,
     QT_TRANSLATE_NOOP("PostWindow", "The subject must be one line: make the subject one line, then send again")},
};

// The failure comes in the user's language already.
std::string WithFix(const PLException& error) {
  // The first entry with the same code wins: kNoName gives the sentence about entering a name. A
  // code that is not in the table falls through to the exception's own message.
  for (const SaveHint& hint : kSaveHints)
    if (error.Code() == hint.code) return PostWindow::tr(hint.sentence).toStdString();
  return PostWindow::tr("%1; the article stays in this window")
      .arg(QString::fromStdString(error.Message()))
      .toStdString();
}

}  // namespace

// The Newsgroups field must hold its final groups before FillIdentities picks an identity by them,
// so LoadMessage, which may replace `group`, runs first.
PostWindow::PostWindow(const char* group, const char* fileName)
    : MWindow(kFrame, "", B_TITLED_WINDOW) {
  if (fileName == nullptr) SetTitle(tr("Post new article").toStdString().c_str());
  BuildViews(group);
  if (fileName != nullptr) {
    // Without the article's own id the file name stands for it.
    answeredId_ = fileName;
    // LoadMessage puts the follow-up's own folder over this; if it fails, this one stays and
    // ShowWhereItGoes still has a folder to plan with.
    fromGroup_ = group;
    LoadMessage(group, fileName);
  }
  BuildMenu();
  FillIdentities(std::nullopt);
  // Below an empty line, where the writer goes on.
  FinishSetUp(kAfterEmptyLine);
  // The first thing to write: a subject, or the answer below the quote.
  if (fileName == nullptr) subject_->setFocus();
  else body_->setFocus();
  // Taken after the signature went in, so that a window with nothing but its quote and signature
  // closes without a question.
  RememberStart();
  WatchChanges();
}

// A draft that names an identity keeps it whatever its groups are; without one, the groups choose
// as for a new article.
PostWindow::PostWindow(const ArticleDraft& draft, const char* title) : MWindow(kFrame, title, B_TITLED_WINDOW) {
  BuildViews(draft.newsgroups.c_str());
  subject_->SetText(draft.subject);
  body_->Insert(draft.body.c_str());
  extraHeaders_ = draft.extraHeaders;
  fromGroup_ = draft.fromGroup;
  references_ = draft.references;
  answeredId_ = draft.answeredId;
  BuildMenu();
  FillIdentities(draft.identity);
  // A text that has its signature, or wants none, gets none added.
  FinishSetUp(draft.withSignature ? kBelowText : kNoSignature);
  body_->setFocus();
  RememberStart();
  WatchChanges();
}

// Defined here, where MessageTimer is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
PostWindow::~PostWindow() = default;

// FillIdentities must have run, as UseIdentity reads the entry at chosen_. With kAfterEmptyLine,
// an empty body and the signature "Bye", the body becomes an empty line, "-- " and "Bye", with the
// cursor still on the empty line.
void PostWindow::FinishSetUp(SignaturePlace place) {
  UseIdentity(chosen_, place);
  ShowWhereItGoes();
}

void PostWindow::BuildViews(const char* group) {
  // ChooseIdentity reads the picked entry from "index" in this message. FillIdentities adds the
  // entries in the order of identities_, so that index fits both.
  identity_ = new MMenuField(tr("Identity").toStdString().c_str(), new BMessage(CHOOSE_IDENTITY));
  newsgroups_ = new MTextControl(tr("Newsgroups").toStdString().c_str(), group);
  where_ = new MStringView("");
  subject_ = new MTextControl(tr("Subject").toStdString().c_str(), "");
  body_ = new MTextView();
  note_ = new MStringView("");
  // Named, so that tests and accessibility tools find them.
  identity_->setObjectName("identity");
  newsgroups_->setObjectName("newsgroups");
  where_->setObjectName("where");
  subject_->setObjectName("subject");
  body_->setObjectName("body");
  note_->setObjectName("note");
  body_->setAccessibleName(tr("Body"));
  body_->setAccessibleDescription(tr("The text of the article; your signature goes below it"));
  // The three fields start where the widest label ends.
  float divider = std::max({identity_->LabelWidth(), newsgroups_->LabelWidth(), subject_->LabelWidth()});
  identity_->SetDivider(divider);
  newsgroups_->SetDivider(divider);
  subject_->SetDivider(divider);
  SetMinimax(body_, {0, 0, 10000, 10000, 1.0});
  QWidget* scroll = MScrollView(body_, false, true, B_FANCY_BORDER);
  QWidget* fields =
      VGroup({identity_, Space(5, 5), newsgroups_, where_, Space(5, 5), subject_, Space(5, 5), scroll, note_});
  AddChild(MBorder(fields, M_NO_BORDER, 5));
}

void PostWindow::BuildMenu() {
  menuBar_ = new BMenuBar();
  BMenu* article = new BMenu(tr("Article").toStdString().c_str());
  // Both sends use the m key; Shift makes the difference between posting now and only saving.
  article->AddItem(new BMenuItem(tr("Send now").toStdString().c_str(), new BMessage(POST_ARTICLE), 'm', B_SHIFT_KEY));
  article->AddItem(new BMenuItem(tr("Send later").toStdString().c_str(), new BMessage(SEND_PENDING), 'm'));
  article->AddItem(new BMenuItem(tr(kEditLabel).toStdString().c_str(), new BMessage(EDIT_EXTERNALLY), 'e'));
  menuBar_->AddItem(article);
  SetMenuBar(menuBar_);
}

// Load and Followup run before any control is touched, so when one of them throws, the fields stay
// as BuildViews made them and the window still opens after the alert.
void PostWindow::LoadMessage(const char* group, const char* fileName) {
  try {
    AnsweredArticle answered = AnsweredArticle::Load(group, fileName);
    ArticleDraft followup = answered.Followup(group);
    QString subject = QString::fromStdString(answered.Subject());
    std::string title = subject.isEmpty() ? "" : tr("Post follow up to %1").arg(subject).toStdString();
    // Where the article asks follow-ups to go is no place the user chose.
    std::string note =
        answered.AsksForOtherGroups()
            ? tr("to %1, as the article asks").arg(QString::fromStdString(followup.newsgroups)).toStdString()
        : answered.AsksForMail() ? tr("the author asks for answers by mail").toStdString()
                                 : "";
    // With the subject "Hello" and follow-ups to misc.test, the title reads "Post follow up to
    // Hello (to misc.test, as the article asks)"; without a subject only the part in brackets is
    // left.
    if (!note.empty()) title += (title.empty() ? "(" : " (") + note + ")";
    SetTitle(title.c_str());
    subject_->SetText(followup.subject);
    newsgroups_->SetText(followup.newsgroups);
    references_ = followup.references;
    answeredId_ = followup.answeredId;
    fromGroup_ = followup.fromGroup;
    extraHeaders_ = followup.extraHeaders;
    // The insertion point ends behind the quote, where the answer goes.
    body_->Insert(followup.body.c_str());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void PostWindow::MessageReceived(BMessage* message) {
  switch (message->what) {
    case POST_ARTICLE:
      SendNow(message);
      break;
    case SEND_PENDING:
      SendLater(message);
      break;
    case COMPOSE_CHANGED: DraftChanged(); break;
    case KEEP_DRAFT: KeepDraft(); break;
    case EDIT_EXTERNALLY: EditExternally(); break;
    case EDITOR_ENDED: EditorEnded(message); break;
    case CHOOSE_IDENTITY: ChooseIdentity(message); break;
    // New groups may bring another identity and signature. The draft is written later, from the
    // timer, and so takes in both.
    case NEWSGROUPS_CHANGED:
      NewsgroupsChanged();
      DraftChanged();
      break;
    default:
      MWindow::MessageReceived(message);
  }
}

ArticleDraft PostWindow::Draft() const {
  ArticleDraft draft;
  draft.newsgroups = newsgroups_->Text();
  draft.subject = subject_->Text();
  draft.body = body_->Text();
  draft.bodyLines = OutgoingArticle::CountLines(draft.body);
  draft.references = references_;
  draft.answeredId = answeredId_;
  draft.extraHeaders = extraHeaders_;
  draft.fromGroup = fromGroup_;
  // The body holds the signature as the writer left it.
  draft.withSignature = false;
  // Set even when the label is empty, which stands for the default identity: a draft with a label
  // makes FillIdentities look for that identity instead of going by the groups.
  draft.identity = CurrentIdentity().label;
  return draft;
}

void PostWindow::RememberStart() {
  startSubject_ = subject_->Text();
  startBody_ = body_->Text();
}

// Compares the texts themselves, so a letter typed and deleted again counts as no change, while a
// signature swapped for another identity's counts as one.
bool PostWindow::HoldsText() const {
  return !done_ && (fromDraft_ || subject_->Text() != startSubject_ || body_->Text() != startBody_);
}

// A failure leaves the window as it was, so the user can mend and send again.
bool PostWindow::SaveArticleToOut(BMessage* message) {
  try {
    // Save throws when it fails, so the lines below run only after it worked; otherwise done_
    // stays false and the draft is kept.
    message->AddString(field::kMessageId, OutgoingArticle(Draft()).Save());
    done_ = true;
    // It is in the outbox now: the draft has done its part.
    keeper_.Remove();
    RemoveReplaced();
    return true;
  } catch (const PLException& error) {
    // A failure without a message shows no alert, but the window still stays open.
    if (error.Message().empty()) return false;
    PLException(WithFix(error)).Alert(B_WARNING_ALERT);
    return false;
  }
}

// The old file goes only after the new one is in place, so one of them is
// always there.
void PostWindow::RemoveReplaced() {
  if (replaces_.empty() || !alldirs) return;
  BDirectory outbox = alldirs->Outbox();
  BEntry old(&outbox, replaces_.c_str());
  // The save stands even if this fails: the user is warned, and SaveArticleToOut still returns
  // true.
  if (old.Remove() != B_OK)
    PLException(PostWindow::tr("The article was saved, but its earlier version could not be removed from the outbox").toStdString())
        .Alert(B_WARNING_ALERT);
}

void PostWindow::SendNow(BMessage* message) {
  if (done_) return;
  if (!SaveArticleToOut(message)) return;
  // The save added the article's message-id to this message, which tells the application what was
  // saved. Without an application object the article just stays in the outbox.
  if (be_app != nullptr) be_app->PostMessage(*message);
  Close();
}

void PostWindow::SendLater(BMessage* message) {
  if (done_) return;
  if (SaveArticleToOut(message)) Close();
}

bool PostWindow::QuitRequested() {
  // Also the way out after a send: done_ makes HoldsText false, so the request from Close asks
  // nothing.
  if (!HoldsText()) {
    keeper_.Remove();
    return true;
  }
  // In the order of the buttons below, since Go returns the index of the one pressed.
  enum { kSendLater, kDiscard, kCancel };
  BAlert ask(nullptr, tr(kCloseQuestion).toStdString().c_str(), tr("Send later").toStdString().c_str(),
             tr("Discard").toStdString().c_str(), tr("Cancel").toStdString().c_str(), B_WIDTH_AS_USUAL,
             B_WARNING_ALERT);
  switch (ask.Go()) {
    case kSendLater: {
      // SaveArticleToOut needs a message to put the id in; this one goes nowhere else. A failed
      // save returns false, which keeps the window open.
      BMessage later(SEND_PENDING);
      return SaveArticleToOut(&later);
    }
    case kDiscard:
      keeper_.Remove();
      return true;
    default: return false;
  }
}

// Posted rather than done at once, so the running handler returns first; commands queued earlier
// are still handled and find done_ set.
void PostWindow::Close() { PostMessage(B_QUIT_REQUESTED); }
