// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reader/ReaderFixture.h"

#include <QAbstractItemModel>

#include "core/MessageCodes.h"
#include "kit/interface/CLVEasyItem.h"
#include "kit/interface/ColumnListView.h"
#include "prefs/Subscriptions.h"
#include "reader/CLVEasyFormatItem.h"
#include "reader/MainWindow.h"
#include "reader/RecordRow.h"
#include "store/NewsFile.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {
// Sets up articles on disk the way an engine would leave them, opens reading windows over them and
// drives their lists. Store writes a file and its attributes, DeliverBody later adds a body and
// posts the report, and the batches a window sends wait in the recorder until a test takes them.
// Opening, clicking and delivering each pump events before they return, so a test can look at the
// result at once. Windows still open at the end are quit in TearDown.
const char* NameOf(uint32 what) {
  switch (what) {
    case CONNECT: return "CONNECT";
    case DISCONNECT: return "DISCONNECT";
    case GET_HEADERS: return "GET_HEADERS";
    case SELECT_GROUP: return "SELECT_GROUP";
    case GET_BODY: return "GET_BODY";
    default: return "OTHER";
  }
}

// An id may hold "/", which would read as a folder in a path: "a/b@x" is stored as "a_b@x".
std::string FileNameOf(std::string id) {
  for (char& c : id)
    if (c == '/') c = '_';
  return id;
}

// Every line ends in a newline and no empty line follows the last. Store and DeliverBody rely on
// this: the one "\n" they put before the body becomes the empty line that ends the headers.
std::string HeaderBlock(const StoredArticle& article) {
  std::string block = "Path: news.example.net!not-for-mail\n";
  block += "From: " + article.from + "\n";
  block += "Subject: " + article.subject + "\n";
  block += "Date: " + article.date + "\n";
  block += "Message-ID: <" + article.id + ">\n";
  if (!article.references.empty()) block += "References: " + article.references + "\n";
  for (const std::string& line : article.extraLines) block += line + "\n";
  block += "Lines: " + std::to_string(article.lines) + "\n";
  return block;
}

std::string CellText(ColumnListView* list, int32 row, int column) {
  CLVListItem* item = list->ItemAt(row);
  const char* text = nullptr;
  if (auto* record = dynamic_cast<RecordRow*>(item)) return record->CellText(column);
  if (auto* formatted = dynamic_cast<CLVEasyFormatItem*>(item)) text = formatted->GetColumnContentText(column);
  if (auto* easy = dynamic_cast<CLVEasyItem*>(item)) text = easy->GetColumnContentText(column);
  return text ? text : "";
}

// The point is in viewport coordinates, so the clicks go to the viewport and not to the list
// itself.
QPoint MiddleOf(ColumnListView* list, int32 row, int column) {
  return list->visualRect(list->model()->index(row, column)).center();
}
}  // namespace

std::vector<std::string> RecordedEngine::Take() {
  std::vector<std::string> batch;
  for (const BMessage& message : TakeMessages()) batch.push_back(Describe(message));
  return batch;
}

// Empties the port without waiting and stops when nothing is queued. Take drains the same port, so
// a batch taken by either is gone for the other.
std::vector<BMessage> RecordedEngine::TakeMessages() {
  std::vector<BMessage> batch;
  while (std::optional<BMessage> message = looper_.Port()->TryTake()) batch.push_back(*message);
  return batch;
}

// Fields the message lacks are left out, so a test's expected text also proves that they were
// absent. The order is fixed by this code, not by the message.
std::string Describe(const BMessage& message) {
  std::string text = NameOf(message.what);
  for (const char* name : {field::kServer, field::kGroup, field::kFilename}) {
    std::string value;
    if (message.FindString(name, &value) == B_OK) text += std::string(" ") + name + "=" + value;
  }
  int32 number = 0;
  if (message.FindInt32(field::kMsgNumber, &number) == B_OK) text += " msgnumber=" + std::to_string(number);
  if (message.FindInt32(field::kOlder, &number) == B_OK) text += " older=" + std::to_string(number);
  return text;
}

void ReaderTest::SetUp() {
  NewsHomeTest::SetUp();
  TestApp()->ClearReceived();
}

void ReaderTest::TearDown() {
  TestApplication* app = TestApp();
  while (app->CountWindows() > 0) app->WindowAt(0)->Quit();
  // Pumped before the clearing, so that what the quitting windows still send is dropped too and
  // does not reach the next test.
  PumpEvents();
  app->ClearReceived();
  NewsHomeTest::TearDown();
}

void ReaderTest::Subscribe(const std::string& server, const std::string& group) { prefs::Subscribe(server, group); }

// The file has to exist before NewsFile opens it to set the attributes. Ids that differ only in
// "/" and "_" share one path, so keep them distinct within a group.
std::string ReaderTest::Store(const std::string& group, const StoredArticle& article) {
  std::string name = FileNameOf(article.id);
  std::string content = HeaderBlock(article);
  if (!article.body.empty()) content += "\n" + article.body;
  disk::Write(ArticlePath(group, name), content);
  NewsFile file(ArticlePath(group, name).c_str(), B_READ_WRITE);
  file.SetNewsType();
  file.SetGroup(group.c_str());
  file.SetStatus(article.state.c_str());
  file.SetMsgNumber(&article.number);
  file.SetMsgID(article.id.c_str());
  // An empty body marks the article as remote, which is the state DeliverBody starts from.
  file.SetLocation(article.body.empty() ? NewsFile::kLocationRemote : NewsFile::kLocationLocal);
  file.SetSubject(article.subject.c_str());
  file.SetAuthor(article.from.c_str());
  file.SetDate(article.date.c_str());
  file.SetLines(&article.lines);
  return name;
}

std::string ReaderTest::ArticlePath(const std::string& group, const std::string& file) const {
  return NewsPath(group + "/" + file);
}

// The report carries only the file name, so body and location must be on disk before it is posted.
// Meant for an article stored without a body.
void ReaderTest::DeliverBody(MainWindow* window, const std::string& group, const std::string& file,
                             const std::string& body) {
  std::string path = ArticlePath(group, file);
  disk::Write(path, disk::Read(path) + "\n" + body);
  // Six bytes: the five letters and the closing NUL, which Attribute takes off again.
  disk::SetXattr(path, "PARCH:location", std::string("local", 6));
  BMessage retrieved(BODY_RETRIEVED);
  retrieved.AddString(field::kFilename, file);
  window->PostMessage(retrieved);
  PumpEvents();
}

std::optional<std::string> ReaderTest::Attribute(const std::string& group, const std::string& file,
                                                 const std::string& name) const {
  std::optional<std::string> value = disk::Xattr(ArticlePath(group, file), name);
  // Only one closing NUL is removed. A missing attribute stays nullopt, apart from one that is
  // there but empty.
  if (value && !value->empty() && value->back() == '\0') value->pop_back();
  return value;
}

MainWindow* ReaderTest::OpenRecorded() {
  auto* window = new MainWindow(engine_.Messenger());
  window->Show();
  PumpEvents();
  return window;
}

MainWindow* ReaderTest::OpenWithEngine() {
  auto* window = new MainWindow();
  window->Show();
  PumpEvents();
  return window;
}

std::string CellOf(ColumnListView* list, int32 row, int column) { return CellText(list, row, column); }

// A subject "Re: First" at outline level 1 gives ".Re: First".
std::vector<std::string> Outline(ColumnListView* list, int column) {
  std::vector<std::string> rows;
  for (int32 i = 0; i < list->CountItems(); ++i) {
    rows.push_back(std::string(list->ItemAt(i)->OutlineLevel(), '.') + CellText(list, i, column));
  }
  return rows;
}

// The whole text must match, without outline dots. With duplicates the topmost row wins.
int32 RowOf(ColumnListView* list, int column, const std::string& text) {
  for (int32 i = 0; i < list->CountItems(); ++i) {
    if (CellText(list, i, column) == text) return i;
  }
  return -1;
}

void ClickRow(ColumnListView* list, int32 row, int column) {
  ClickAt(list->viewport(), MiddleOf(list, row, column));
  PumpEvents();
}

void DoubleClickRow(ColumnListView* list, int32 row, int column) {
  DoubleClickAt(list->viewport(), MiddleOf(list, row, column));
  PumpEvents();
}
