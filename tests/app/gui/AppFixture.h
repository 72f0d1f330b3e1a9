// SPDX-License-Identifier: GPL-3.0-or-later
// The real application object in a temporary home and working folder,
// offscreen, with every alert going to a recorder. Helpers drive windows
// the way a user would: clicks, typing, Enter. (The shared TestApplication
// can't be used: the application object under test is BApp itself.)
#pragma once

#include <gtest/gtest.h>

#include <QMainWindow>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/BApp.h"
#include "kit/interface/MWindow.h"
#include "store/NewsDirs.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/TempHome.h"
#include "tests/support/qt/EventPump.h"

class MButton;
class MListView;
class MTextControl;
class QWidget;

// Aborts a test that hangs (a loop that never returns, a modal box nobody
// answers) instead of letting it stall the whole run.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit);
  ~Watchdog();

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new application, started as main() starts it. `firstWindow` posts
  // NEW_WINDOW before start-up, as main() does.
  void Start(bool firstWindow = false);
  // Runs the application's own loop until it quits (B_QUIT_REQUESTED).
  void RunUntilQuit();

  // Handles what is queued for the GUI thread, and what that queues, until
  // nothing is left.
  void Settle();

  template <typename Window>
  std::vector<Window*> WindowsOf() const {
    std::vector<Window*> found;
    for (int32 i = 0; i < app_->CountWindows(); ++i)
      if (auto* window = dynamic_cast<Window*>(app_->WindowAt(i))) found.push_back(window);
    return found;
  }

  std::string LogPath() const { return home_.Root() + "/" + BApp::kLogName; }

  TempHome home_;
  AlertRecorder alerts_;
  std::unique_ptr<BApp> app_;

 private:
  std::string oldWorkingFolder_;
  Watchdog watchdog_{std::chrono::seconds(120)};
};

// The control of a window with that object name, or null.
template <typename Control>
Control* Find(const MWindow* window, const char* name) {
  return dynamic_cast<Control*>(window->Widget()->findChild<QWidget*>(name));
}

namespace ui {
void Click(QWidget* widget);
// Replaces the field's text by typing, as a user would (the field sees
// the edits; nothing is committed).
void Type(MTextControl* field, const std::string& text);
void PressEnter(MTextControl* field);
void ClickRow(MListView* list, int32 row);
void DoubleClickRow(MListView* list, int32 row);
void PressEnter(MListView* list);
std::vector<std::string> Rows(const MListView* list);
// The row showing `text`, or -1.
int32 RowOf(const MListView* list, const std::string& text);
}  // namespace ui
