// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: opens main windows and the one preferences
// window on request, hands the outbox to its own engine, passes the notice
// that the subscriptions changed on to every window, and shows the About box.
#pragma once

#include <QtGlobal>
#include <memory>
#include <string>

#include "kit/interface/AboutBox.h"
#include "kit/interface/MApplication.h"

class LinkListener;
class MainWindow;
class NNTPLooper;
struct LinkRequest;

class BApp : public MApplication {
 public:
  static constexpr const char* kSignature = "application/x-vnd.Wemble-Parchlet";
  static constexpr const char* kLogName = "Parchlet.log";
  static constexpr const char* kAboutTitle = QT_TRANSLATE_NOOP("BApp", "About Parchlet");
  static constexpr const char* kAboutButton = QT_TRANSLATE_NOOP("BApp", "Finally");

  BApp();
  ~BApp() override;

  void MessageReceived(BMessage* message) override;
  // Asks each compose window that holds text; quits when none says cancel.
  bool QuitRequested() override;
  void ReadyToRun() override;
  void AboutRequested() override;

  // What start-up does once NEW_WINDOW waits in the queue and before the
  // loop runs: the folders, the application's engine, a fresh log in the
  // working folder.
  void StartUp();
  // Takes the links of later starts (OPEN_LINK from the socket named after
  // the signature). False when another program listens already or there is
  // no private folder for the socket: the program then runs without.
  bool ListenForLinks(const std::string& signature = LinkSignature());
  // The name the socket for links goes by: the program's signature and the
  // folders it keeps its data in, so that a link reaches the Parchlet that
  // reads the same store (not one running on a throwaway home, as the
  // demo's).
  static std::string LinkSignature();

  NNTPLooper* Engine() const { return engine_; }
  bool PreferencesOpen() const { return prefsOpen_; }

 private:
  void StartEngine();
  void OpenLog();
  void OpenMainWindow();
  void OfferDraftsOnce();
  // A news link, from the command line or a later start.
  void OpenLink(BMessage* message);
  void ShowLinked(const LinkRequest& request);
  // The newest main window, raised; a new one when none is open.
  MainWindow* FrontMainWindow();
  void OpenPreferences();
  void PassToEveryWindow(BMessage* message);
  void PostArticle(BMessage* message);
  void SendPending();

  // At quit it may be inside a network wait or an alert that the GUI thread
  // would have to answer, so it is handed over to its own thread to end,
  // and the application waits for it a bounded time.
  NNTPLooper* engine_ = nullptr;
  bool prefsOpen_ = false;
  bool draftsOffered_ = false;
  std::unique_ptr<LinkListener> links_;
  BAboutBox about_;
};
