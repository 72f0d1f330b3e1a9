// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary home for the reading window's tests: the program's folders,
// subscriptions, article files as the engine leaves them, and a recorder
// that stands in for the window's engine and keeps the batches it is sent.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/messaging/Looper.h"
#include "kit/messaging/Messenger.h"
#include "tests/prefs/NewsHome.h"

class ColumnListView;
class MainWindow;

// An article file: its header lines and attributes as GetHeaders writes
// them, and with a body as GetBody appends it.
struct StoredArticle {
  std::string id{};  // without angle brackets, "/" allowed
  std::string subject = "A subject";
  std::string from = "Ann Example <ann@example.net>";
  std::string date = "Mon, 21 Dec 2026 10:00:00 +0000";
  std::string references{};  // the field's value; empty: no such line
  std::string body{};        // empty: the body is still on the server
  std::string state = "unread";
  int32 number = 1;
  std::vector<std::string> extraLines{};  // whole header lines
  int32 lines = 2;
};

// The window's engine for tests: nothing runs, the batches wait in order.
class RecordedEngine {
 public:
  BMessenger Messenger() const { return looper_.Messenger(); }
  // What arrived since the last call, each as "CONNECT server=news.a".
  std::vector<std::string> Take();
  // The same, as they were sent.
  std::vector<BMessage> TakeMessages();

 private:
  BLooper looper_{"recorded engine"};
};

std::string Describe(const BMessage& message);

class ReaderTest : public NewsHomeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Subscribe(const std::string& server, const std::string& group);
  // Writes the article file (named as the engine names it) and returns
  // its name.
  std::string Store(const std::string& group, const StoredArticle& article);
  std::string ArticlePath(const std::string& group, const std::string& file) const;
  // "NEWS:state" (or "PARCH:location") of a stored article, without its NUL.
  std::optional<std::string> Attribute(const std::string& group, const std::string& file,
                                       const std::string& name) const;

  // What the engine does when a body comes: the empty line and the body
  // appended, the location "local", and the report to the window.
  void DeliverBody(MainWindow* window, const std::string& group, const std::string& file, const std::string& body);

  // A shown main window whose batches go to the recorder.
  MainWindow* OpenRecorded();
  // A shown main window with its own engine.
  MainWindow* OpenWithEngine();

  RecordedEngine engine_;
};

// Rows of a list as the user sees them: the text of `column` behind one
// dot per outline level.
std::vector<std::string> Outline(ColumnListView* list, int column);
// The text a visible row shows in a column ("" for none).
std::string CellOf(ColumnListView* list, int32 row, int column);
// The visible row whose `column` reads `text`, or -1.
int32 RowOf(ColumnListView* list, int column, const std::string& text);
// Clicks, double-clicks the row in the middle of `column`.
void ClickRow(ColumnListView* list, int32 row, int column);
void DoubleClickRow(ColumnListView* list, int32 row, int column);
