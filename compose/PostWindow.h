// SPDX-License-Identifier: GPL-3.0-or-later
// The compose window: a new article or a follow-up for one group. "Send
// now" saves the article to the outbox and has the application post it;
// "Send later" only saves it. Either way the window then closes; a save
// that fails keeps it open with what was typed.
//
// What is typed is kept as a draft a few seconds after the last change
// (DraftKeeper), so that a kill loses nothing older. The body can go to
// the writer's own editor, is spell checked as it is typed, and starts
// with the signature of the identity the window chose for its groups;
// the identity can be changed before sending. A line below the groups
// says where the article goes and what the group lists say of them.
#pragma once

#include <QCoreApplication>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compose/DraftKeeper.h"
#include "compose/OutgoingArticle.h"
#include "kit/interface/MWindow.h"
#include "store/Identities.h"

class BMenuBar;
class MMenuField;
class MStringView;
class MTextControl;
class MTextView;
class MessageTimer;

class PostWindow : public MWindow {
  Q_DECLARE_TR_FUNCTIONS(PostWindow)

 public:
  // `group` fills the Newsgroups field; `fileName` names the answered
  // article's file in that group's folder, or is null for a new article.
  // The caller shows the window.
  PostWindow(const char* group, const char* fileName);
  // A window that starts from a draft (a new article in the place of an
  // old one), under `title`.
  PostWindow(const ArticleDraft& draft, const char* title);
  ~PostWindow() override;

  void MessageReceived(BMessage* message) override;
  // A window that holds unsent text asks first: send later, discard or
  // cancel. Send later that fails keeps the window open.
  bool QuitRequested() override;
  // Typed or changed since the window opened, and not saved yet.
  bool HoldsText() const;

  static constexpr const char* kCloseQuestion = QT_TRANSLATE_NOOP(
      "PostWindow", "This article has not been sent. Keep it in the outbox to send later, or discard it?");

  // The outbox file this window's article takes the place of: removed
  // once the new one is saved.
  void ReplaceOnSave(const std::string& outboxName) { replaces_ = outboxName; }
  // The window goes on with a draft left behind by an earlier run: its
  // text counts as unsent, and it is kept under this run's name.
  void TakeOverDraft(const std::string& draftName);
  // Opens a window on each draft left behind that the user wants (asked
  // one by one: "Open", "Discard", "Later").
  static void OfferLeftDrafts();
  static constexpr const char* kEditLabel = QT_TRANSLATE_NOOP("PostWindow", "Edit in external editor");

  // The controls, for whoever drives the window without a mouse.
  MTextControl* NewsgroupsField() const { return newsgroups_; }
  MTextControl* SubjectField() const { return subject_; }
  MTextView* BodyView() const { return body_; }
  MMenuField* IdentityField() const { return identity_; }
  // Where the article goes and what the group lists say of its groups.
  MStringView* PostingLine() const { return where_; }
  // Notes: the editor, spelling, a draft that could not be kept.
  MStringView* NoteLine() const { return note_; }
  // The draft holds what the window holds (nothing waits to be written).
  bool DraftIsCurrent() const { return !keeper_.HasUnsaved(); }
  const std::string& DraftName() const { return keeper_.Name(); }
  bool EditorIsOpen() const { return editorOpen_; }

 private:
  void BuildViews(const char* group);
  void BuildMenu();
  // Where a new window puts the identity's signature: nowhere, right
  // below the text, or below an empty line for the writer to go on in.
  enum SignaturePlace { kNoSignature, kBelowText, kAfterEmptyLine };
  // After the text is in place: identity, signature, spelling, where to.
  void FinishSetUp(SignaturePlace place);
  void LoadMessage(const char* group, const char* fileName);
  ArticleDraft Draft() const;
  bool SaveArticleToOut(BMessage* message);
  void RememberStart();
  void RemoveReplaced();
  void SendNow(BMessage* message);
  void SendLater(BMessage* message);
  void Close();

  // Drafts (PostWindowDraft.cpp).
  void WatchChanges();
  void DraftChanged();
  void KeepDraft();
  void WriteDraft();
  // The external editor and spelling (PostWindowTools.cpp).
  void EditExternally();
  void EditorEnded(BMessage* message);
  void CheckSpelling();
  void Note(const std::string& text);
  // Identities and where the article goes (PostWindowIdentity.cpp).
  void FillIdentities(const std::optional<std::string>& label);
  void ChooseIdentity(BMessage* message);
  void NewsgroupsChanged();
  void UseIdentity(size_t index, SignaturePlace place);
  void PutSignature(const std::string& signature, SignaturePlace place);
  const Identity& CurrentIdentity() const;
  void ShowWhereItGoes();

  MTextControl* newsgroups_ = nullptr;
  MTextControl* subject_ = nullptr;
  MTextView* body_ = nullptr;
  BMenuBar* menuBar_ = nullptr;
  // The answered article's "References: " line (or "") and its message-id
  // (or "" for a new article).
  std::string references_;
  std::string answeredId_;
  std::vector<std::string> extraHeaders_;
  // The folder of the answered article: its server posts when no group
  // of the Newsgroups field is subscribed.
  std::string fromGroup_;
  // What the window held when it opened: closing it unchanged loses nothing.
  std::string startSubject_;
  std::string startBody_;
  std::string replaces_;
  // Set by the first send: a second command queued behind it must not save
  // (and post) the same article again.
  bool done_ = false;

  MMenuField* identity_ = nullptr;
  MStringView* where_ = nullptr;
  MStringView* note_ = nullptr;
  std::string title_;
  DraftKeeper keeper_;
  std::unique_ptr<MessageTimer> draftTimer_;
  bool draftFailed_ = false;
  // Opened on a draft left behind: unsent from the start.
  bool fromDraft_ = false;
  bool editorOpen_ = false;
  bigtime_t editorStarted_ = 0;
  std::string editorSent_;
  std::vector<Identity> identities_;
  size_t chosen_ = 0;
  bool choiceIsUsers_ = false;
  // The signature block the window put below the text ("-- \n..."), "".
  std::string signatureShown_;
  std::string spellLanguage_;
};
