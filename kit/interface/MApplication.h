// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: a looper whose messages are handled on the GUI
// thread, and the owner of the Qt application. Run() runs the Qt event loop
// until the application quits (B_QUIT_REQUESTED -> QuitRequested -> Quit).
// It installs the Qt alert presenter for its lifetime.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/messaging/Looper.h"

class AlertPresenter;
class BFont;
class GuiLooperPump;
class MWindow;
class QApplication;
class QtAlertPresenter;

class MApplication : public BLooper {
 public:
  // Creates the QApplication unless one exists already. Set
  // QT_QPA_PLATFORM=offscreen before to run without a display.
  explicit MApplication(const char* signature);
  // Deletes the windows that are still open.
  ~MApplication() override;

  // Runs the event loop; ReadyToRun is called once, as the first loop starts.
  void Run() override;
  // Ends the event loop (and any nested one) after the current handler.
  void Quit() override;
  // Handles B_ABOUT_REQUESTED; drops everything else.
  void MessageReceived(BMessage* message) override;
  virtual void ReadyToRun() {}
  virtual void AboutRequested() {}

  // The open windows (not those that have quit), oldest first.
  int32 CountWindows() const { return int32(windows_.size()); }
  MWindow* WindowAt(int32 index) const;
  const std::string& Signature() const { return signature_; }
  // The desktop entry's name without ".desktop": Wayland shells match the
  // windows to the entry (its icon, its name) by it.
  void SetDesktopEntry(const char* name);
  // The program's name as users read it: the title of an alert that no
  // window raised.
  void SetDisplayName(const char* name) { displayName_ = name ? name : ""; }
  const std::string& DisplayName() const { return displayName_; }

  // For MWindow's constructor and Quit.
  void AddWindow(MWindow* window);
  void RemoveWindow(MWindow* window);

 private:
  std::string signature_;
  std::string displayName_;
  std::unique_ptr<QApplication> ownQtApp_;
  std::unique_ptr<GuiLooperPump> pump_;
  std::unique_ptr<QtAlertPresenter> presenter_;
  AlertPresenter* previousPresenter_ = nullptr;
  std::unique_ptr<BFont> plainFont_;
  std::vector<MWindow*> windows_;
  bool readyToRunCalled_ = false;
};

// The application object while one exists.
extern MApplication* be_app;
