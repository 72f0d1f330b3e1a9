// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences window: the server list with its logins, a server's
// groups with a filter and the subscriptions with the expiry of their old
// read articles ("Subscribe" page), the
// user's name, organisation and address ("User" page), and what the
// reading window does by itself ("Reading" page: timed fetches,
// notifications, threading by subject; saved as they are changed). The work is done by
// the window-less operations of prefs/; each handler here reads its
// controls, calls one of them and shows the result or the alert.
#pragma once

#include <QCoreApplication>
#include <string>
#include <vector>

#include "kit/interface/MWindow.h"

class MButton;
class MListView;
class MStatusBar;
class MStringView;
class MTextControl;
class MTextView;
class NNTPLooper;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QWidget;

class PrefsWindow : public MWindow {
  Q_DECLARE_TR_FUNCTIONS(PrefsWindow)

 public:
  PrefsWindow();
  ~PrefsWindow() override;

  void MessageReceived(BMessage* message) override;
  // Tells the application first, then closes.
  void Quit() override;
  bool QuitRequested() override;

 private:
  // Construction.
  // Names and descriptions for screen readers and other tools.
  void NameForTools();
  QWidget* BuildUserPage();
  QWidget* BuildSubscribePage();
  QWidget* BuildServersBox();
  QWidget* BuildSubscribedBox();
  QWidget* BuildGroupsBox();
  QWidget* BuildReadingPage();
  void SetMessages();
  void StartEngine();

  // The server list and its logins.
  void ReadServers();
  void ShowSelectedServer();
  void AddServer();
  void RemoveServer();
  void SaveLoginPassword();
  void ShowPasswordPlace(const std::string& server);
  void ReadLoginPassword();

  // How a server is reached, and trust for its certificate.
  void ReadSecurity();
  void SaveSecurity();
  void ShowConnectionState();
  void SaveCompression();
  void CheckCertificate();
  void CertificateChecked(const BMessage* message);

  // A server's groups and the subscriptions.
  void GetGroupList();
  void StopGroupList();
  void ListDone();
  void ListFailed();
  // Get list, or Stop and the bar beside the status line.
  void ShowListUnderWay(bool underWay);
  void ReadGroups();
  void Subscribe();
  void ReadSubscriptions();
  void Unsubscribe();
  bool UnsubscribeAgreed(const std::string& group);
  // Expiry of the selected group's old read articles, after asking.
  void Expire();

  // What the reading windows do by themselves.
  void LoadReading();
  void SaveReading();

  // The user's identity.
  void SavePreferences();
  void LoadPreferences();

  void SetStatus(const BMessage* message);
  std::string SelectedServer() const;
  void TellApplication(uint32 what) const;

  MTextControl* userName_;
  MTextControl* organization_;
  MTextControl* email_;
  MTextView* signature_;
  MTextControl* login_;
  MTextControl* password_;
  MTextControl* newServer_;
  MTextControl* filter_;
  MListView* servers_;
  MListView* groups_;
  MListView* subscriptions_;
  MStringView* status_;
  MButton* getList_;
  QComboBox* security_;
  QCheckBox* compress_;
  MStringView* clearText_;
  MButton* trust_;
  QSpinBox* backlog_;
  MButton* stopList_;
  // Moves while a group list comes in; the status line beside it counts
  // the groups as the engine reports them, the total is not known.
  MStatusBar* listProgress_;
  // Stop was clicked and the engine has not said "Idle" since: what it
  // reported before it saw the stop is no longer news.
  bool stopping_ = false;
  QSpinBox* expireDays_;
  QCheckBox* fetchAtStart_;
  QCheckBox* fetchEvery_;
  QSpinBox* fetchMinutes_;
  QCheckBox* notifyWatched_;
  QCheckBox* notifyNew_;
  QCheckBox* threadsBySubject_;
  // Outlives the window until its batch is done: a list retrieval under
  // way still ends in the server file. Its reports to the closed window
  // are dropped.
  NNTPLooper* engine_ = nullptr;
};
