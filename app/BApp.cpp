// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BApp.h"

#include <QCoreApplication>
#include <cstdio>
#include <vector>

#include "core/Globals.h"
#include "app/LinkHandler.h"
#include "app/LinkListener.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "compose/OutboxQueue.h"
#include "compose/PostWindow.h"
#include "kit/interface/MWindow.h"
#include "kit/storage/FindDirectory.h"
#include "kit/storage/Path.h"
#include "kit/storage/StorageDefs.h"
#include "nntp/NNTPLooper.h"
#include "prefs/PrefsWindow.h"
#include "reader/MainWindow.h"
#include "store/NewsDirs.h"

namespace {
constexpr const char* kAboutText = QT_TRANSLATE_NOOP("BApp",
                                                     "Parchlet\n\n"
                                                     "A Usenet news reader: it keeps every article as a file of its "
                                                     "own, described by extended attributes.");

std::string Tr(const char* text) { return QCoreApplication::translate("BApp", text).toStdString(); }
}  // namespace

BApp::BApp() : MApplication(kSignature) {
  SetDesktopEntry("net.parchlet.Parchlet");
  SetDisplayName("Parchlet");
}

BApp::~BApp() {
  links_.reset();
  if (engine_) engine_->QuitAndDelete();
  engine_ = nullptr;
}

void BApp::StartUp() {
  // A start after an earlier application (tests start many) replaces its
  // folders; that application's engines have ended with it.
  NewsDirs* earlier = alldirs;
  alldirs = new NewsDirs();
  delete earlier;
  StartEngine();
  OpenLog();
}

std::string BApp::LinkSignature() {
  BPath settings, home;
  find_directory(B_USER_SETTINGS_DIRECTORY, &settings, false);
  find_directory(B_USER_DIRECTORY, &home, false);
  std::string folders = std::string(settings.Path() ? settings.Path() : "") + "\n" + (home.Path() ? home.Path() : "");
  // FNV-1a: short and stable from one start to the next.
  uint64 hash = 14695981039346656037ull;
  for (unsigned char c : folders) hash = (hash ^ c) * 1099511628211ull;
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(kSignature) + "." + suffix;
}

bool BApp::ListenForLinks(const std::string& signature) {
  links_.reset();
  links_ = std::make_unique<LinkListener>(signature, BMessenger(this));
  if (links_->InitCheck() == B_OK) return true;
  logfile.WriteString(("Links from later starts are not taken: " + std::to_string(links_->InitCheck())).c_str(),
                      true);
  links_.reset();
  return false;
}

void BApp::OpenLog() {
  // A log that can't be opened leaves the program running without one. A
  // link in its place is never followed: the file it points to would be
  // emptied.
  status_t opened = logfile.SetTo(kLogName, B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE | B_NO_FOLLOW);
  if (opened == B_LINK_LIMIT)
    PLException(
        QCoreApplication::translate(
            "BApp",
            "The log %1 in the working folder is a symbolic link; Parchlet leaves it alone and runs without a log")
            .arg(kLogName)
            .toStdString())
        .Alert(B_WARNING_ALERT);
}

void BApp::StartEngine() {
  engine_ = new NNTPLooper();
  // The engine's thread reads its owner, so the owner comes first.
  engine_->SetOwner(this);
  engine_->Run();
}

void BApp::MessageReceived(BMessage* message) {
  switch (message->what) {
    case POST_ARTICLE: PostArticle(message); break;
    case SEND_PENDING: SendPending(); break;
    case PREFS_CLOSED: prefsOpen_ = false; break;
    case NEW_WINDOW: OpenMainWindow(); break;
    case OFFER_DRAFTS: PostWindow::OfferLeftDrafts(); break;
    case READ_SUBSCRIBED:
    case READING_CHANGED: PassToEveryWindow(message); break;
    case OPEN_PREFERENCES: OpenPreferences(); break;
    case OPEN_LINK: OpenLink(message); break;
    default: MApplication::MessageReceived(message); break;
  }
}

// Every compose window is asked first; one that is kept open keeps the
// program running, with the windows not yet asked untouched.
bool BApp::QuitRequested() {
  std::vector<MWindow*> compose;
  for (int32 index = 0; index < CountWindows(); ++index)
    if (dynamic_cast<PostWindow*>(WindowAt(index))) compose.push_back(WindowAt(index));
  for (MWindow* window : compose) {
    if (!window->QuitRequested()) return false;
    window->Quit();
  }
  return true;
}

void BApp::ReadyToRun() {}

void BApp::AboutRequested() {
  about_.Show(Tr(kAboutTitle).c_str(), Tr(kAboutText).c_str(), Tr(kAboutButton).c_str());
}

void BApp::OpenMainWindow() {
  (new MainWindow())->Show();
  OfferDraftsOnce();
}

// What the last run left unsent is offered once, over the first window.
void BApp::OfferDraftsOnce() {
  if (draftsOffered_) return;
  draftsOffered_ = true;
  PostMessage(OFFER_DRAFTS);
}

// A start with a malformed link ends after saying so; one the user
// declined still opens the window the start was for.
void BApp::OpenLink(BMessage* message) {
  LinkRequest request = LinkHandler::Follow(message->GetString(field::kLink));
  bool started = CountWindows() == 0;
  if (request.show == LinkRequest::Show::kRefused) {
    if (started) PostMessage(B_QUIT_REQUESTED);
    return;
  }
  if (request.show == LinkRequest::Show::kNothing) {
    if (started) OpenMainWindow();
    return;
  }
  ShowLinked(request);
  OfferDraftsOnce();
}

void BApp::ShowLinked(const LinkRequest& request) {
  if (request.subscribed) {
    BMessage changed(READ_SUBSCRIBED);
    PassToEveryWindow(&changed);
  }
  MainWindow* window = FrontMainWindow();
  if (request.show == LinkRequest::Show::kGroup) {
    BMessage show(SHOW_GROUP);
    show.AddString(field::kGroup, request.group);
    if (request.number) show.AddInt32(field::kMsgNumber, *request.number);
    show.AddBool(field::kFetch, request.subscribed);
    window->PostMessage(show);
  } else if (request.show == LinkRequest::Show::kArticle) {
    BMessage show(SHOW_ARTICLE);
    show.AddString(field::kMessageId, request.messageId);
    show.AddString(field::kServer, request.server);
    window->PostMessage(show);
  }
}

MainWindow* BApp::FrontMainWindow() {
  for (int32 index = CountWindows() - 1; index >= 0; --index)
    if (auto* window = dynamic_cast<MainWindow*>(WindowAt(index))) {
      window->Activate();
      return window;
    }
  auto* window = new MainWindow();
  window->Show();
  return window;
}

void BApp::OpenPreferences() {
  if (prefsOpen_) {
    for (int32 index = 0; index < CountWindows(); ++index)
      if (auto* prefs = dynamic_cast<PrefsWindow*>(WindowAt(index))) prefs->Activate();
    return;
  }
  (new PrefsWindow())->Show();
  prefsOpen_ = true;
}

void BApp::PassToEveryWindow(BMessage* message) {
  // The count is read anew each round; posting opens or closes no window.
  for (int32 index = 0; index < CountWindows(); ++index) WindowAt(index)->PostMessage(*message);
}

void BApp::PostArticle(BMessage* message) {
  if (engine_) OutboxQueue(engine_).PostArticle(*message);
}

void BApp::SendPending() {
  if (engine_) OutboxQueue(engine_).SendPending();
}
