// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program against private INN 2 servers: the real application
// object, main window, preferences window and compose windows, offscreen,
// in a temporary home, driven through their controls and menus.
#pragma once

#include <string>
#include <vector>

#include "kit/interface/MWindow.h"
#include "tests/app/gui/AppFixture.h"
#include "tools/demo/DemoSite.h"

class BMenuItem;
class ColumnListView;
class MainWindow;
class PostWindow;
class PrefsWindow;

class FlowTest : public AppTest {
 protected:
  // Skips the test where no private INN can run.
  bool StartServers();

  MainWindow* OpenMainWindow();
  PrefsWindow* OpenPreferences();
  // The one compose window, once it is open; null after the deadline.
  PostWindow* WaitForPostWindow();
  bool WaitUntilNoPostWindow();

  // Chooses the menu item of that label, as a click on it would.
  static void Choose(MWindow* window, const char* label);

  // Selects the group in the groups pane (it must be listed).
  void SelectGroup(MainWindow* window, const std::string& group);
  // "Get new headers", then waits until the header list has `rows` rows.
  bool GetNewHeaders(MainWindow* window, int32 rows);
  // Waits until the window's engine has fetched `group`, the last group of
  // its batch, so that nothing is left running when the test ends.
  bool WaitUntilBatchEnds(MainWindow* window, const std::string& group, int32 repliesBefore);
  // GROUP replies for `group` in the log so far.
  int32 GroupReplies(const std::string& group) const;

  // The outbox: file names, and the state of one file.
  std::vector<std::string> Outbox() const;
  std::string StateOf(const std::string& name) const;
  bool WaitUntilSent(const std::vector<std::string>& names);

  // How many articles the server has in the group (GROUP's count).
  int32 ArticlesOnServer(size_t server, const std::string& group);
  // Protocol lines of the log that start with `prefix`.
  int32 LogLinesStartingWith(const std::string& prefix) const;
  // Connections the log shows.
  int32 LogSessions() const;

  // A picture of the window in the build folder.
  static void SavePicture(MWindow* window, const char* name);

  DemoSite site_;
};

// Cell texts of list rows, whichever kind of row the list holds.
std::string CellText(const ColumnListView* list, int32 row, int cell);
// The first row whose cell holds exactly `text`, or -1.
int32 RowWithCell(const ColumnListView* list, int cell, const std::string& text);
