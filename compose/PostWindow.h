// The compose window: a new article or a follow-up for one group. "Send
// now" saves the article to the outbox and has the application post it;
// "Send later" only saves it. Either way the window then closes; a save
// that fails keeps it open with what was typed.
#pragma once

#include <string>
#include <vector>

#include "compose/OutgoingArticle.h"
#include "kit/interface/MWindow.h"

class BMenuBar;
class MTextControl;
class MTextView;

class PostWindow : public MWindow {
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

  static constexpr const char* kCloseQuestion =
      "This article has not been sent. Keep it in the outbox to send later, or discard it?";

  // The outbox file this window's article takes the place of: removed
  // once the new one is saved.
  void ReplaceOnSave(const std::string& outboxName) { replaces_ = outboxName; }

  // The controls, for whoever drives the window without a mouse.
  MTextControl* NewsgroupsField() const { return newsgroups_; }
  MTextControl* SubjectField() const { return subject_; }
  MTextView* BodyView() const { return body_; }

 private:
  void BuildViews(const char* group);
  void BuildMenu();
  void LoadMessage(const char* group, const char* fileName);
  ArticleDraft Draft() const;
  bool SaveArticleToOut(BMessage* message);
  void RememberStart();
  void RemoveReplaced();
  void SendNow(BMessage* message);
  void SendLater(BMessage* message);
  void Close();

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
};
