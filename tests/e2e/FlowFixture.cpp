// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/FlowFixture.h"

#include <QMainWindow>
#include <QPixmap>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/MessageCodes.h"
#include "compose/PostWindow.h"
#include "kit/interface/CLVEasyItem.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "kit/interface/MStringView.h"
#include "prefs/PrefsWindow.h"
#include "reader/CLVEasyFormatItem.h"
#include "reader/RecordRow.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/NntpTestClient.h"
#include "tests/support/ProtocolLog.h"

namespace fs = std::filesystem;

namespace {

// The network is a real server on loopback: allow it some time.
constexpr std::chrono::milliseconds kNetwork(20000);

// Goes through the menus from left to right and returns the first item whose label matches
// exactly. It looks only at the direct items of each menu, not inside nested ones, and a null bar
// gives null.
BMenuItem* FindItem(BMenuBar* bar, const std::string& label) {
  for (int32 m = 0; bar && m < bar->CountItems(); ++m) {
    BMenu* menu = bar->SubmenuAt(m);
    for (int32 i = 0; menu && i < menu->CountItems(); ++i)
      if (BMenuItem* item = menu->ItemAt(i); item && item->Label() == label) return item;
  }
  return nullptr;
}

}  // namespace

bool FlowTest::StartServers() {
  if (std::string why = DemoSite::Unavailable(); !why.empty()) {
    // GTEST_SKIP returns from a void function, which this one is not, hence the lambda. The skip
    // ends only the lambda, so the caller has to return as well when it gets false.
    [&] { GTEST_SKIP() << why; }();
    return false;
  }
  status_t status = site_.Start();
  EXPECT_EQ(status, B_OK) << site_.Error();
  return status == B_OK;
}

MainWindow* FlowTest::OpenMainWindow() {
  // The window opens only once the posted message is handled, so the count is taken first and a
  // higher one is waited for.
  size_t before = WindowsOf<MainWindow>().size();
  app_->PostMessage(NEW_WINDOW);
  if (!PumpUntil([&] { return WindowsOf<MainWindow>().size() > before; })) return nullptr;
  return WindowsOf<MainWindow>().back();
}

PrefsWindow* FlowTest::OpenPreferences() {
  app_->PostMessage(OPEN_PREFERENCES);
  if (!PumpUntil([&] { return !WindowsOf<PrefsWindow>().empty(); })) return nullptr;
  return WindowsOf<PrefsWindow>().front();
}

PostWindow* FlowTest::WaitForPostWindow() {
  // Exactly one window counts: with two open the wait runs into its deadline and gives null.
  if (!PumpUntil([&] { return WindowsOf<PostWindow>().size() == 1; })) return nullptr;
  return WindowsOf<PostWindow>().front();
}

bool FlowTest::WaitUntilNoPostWindow() {
  return PumpUntil([&] { return WindowsOf<PostWindow>().empty(); });
}

void FlowTest::Choose(MWindow* window, const char* label) {
  BMenuItem* item = FindItem(window->KeyMenuBar(), label);
  // A failed assertion leaves only this helper; the calling test goes on with its next line.
  ASSERT_NE(item, nullptr) << "no menu item \"" << label << "\"";
  item->trigger();
}

void FlowTest::SelectGroup(MainWindow* window, const std::string& group) {
  ColumnListView* pane = window->GroupsPane();
  ASSERT_TRUE(PumpUntil([&] { return RowWithCell(pane, reader_layout::kNameCell, group) >= 0; }))
      << group << " is not in the groups pane";
  // The row is looked up again here because the wait only tells that it exists, not where it is.
  pane->Select(RowWithCell(pane, reader_layout::kNameCell, group));
  Settle();
}

// The number is that of the whole list, not of the new rows: 9 when one article joins 8. A count
// the list already has can be met before anything is fetched.
bool FlowTest::GetNewHeaders(MainWindow* window, int32 rows) {
  Choose(window, "Get new headers");
  return PumpUntil([&] { return window->HeaderList()->CountItems() == rows; }, kNetwork);
}

// The caller reads repliesBefore with GroupReplies before it starts the batch. If that gave 2, the
// wait is for a third reply, since the log also keeps the replies of earlier batches.
bool FlowTest::WaitUntilBatchEnds(MainWindow* window, const std::string& group, int32 repliesBefore) {
  if (!PumpUntil([&] { return GroupReplies(group) > repliesBefore; }, kNetwork)) return false;
  // The status the engine posted before that GROUP waits in the window's
  // queue; once it is shown, the next "Idle" is the batch's last.
  Settle();
  return PumpUntil([&] { return window->StatusLine()->Text() == "Idle"; }, kNetwork);
}

int32 FlowTest::GroupReplies(const std::string& group) const {
  std::ifstream log(LogPath());
  int32 count = 0;
  // The reply ends with the group, as in "211 8 1 8 parchlet.test". The leading space keeps a
  // longer name that merely ends the same way from matching, and the size check keeps the
  // subtraction below from wrapping on short lines.
  const std::string end = " " + group;
  for (std::string line; std::getline(log, line);)
    count += line.rfind("211 ", 0) == 0 && line.size() > end.size() &&
             line.compare(line.size() - end.size(), end.size(), end) == 0;
  return count;
}

std::vector<std::string> FlowTest::Outbox() const {
  std::vector<std::string> names;
  // The iterator throws when the folder does not exist, so the outbox has to be there before this
  // is called.
  for (const auto& entry : fs::directory_iterator(home_.Home() + "/News/out"))
    names.push_back(entry.path().filename());
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string FlowTest::StateOf(const std::string& name) const {
  // A missing attribute reads as an empty state. The value is cut at its first NUL, so "sent"
  // stored with its terminator still equals "sent"; without a NUL the whole value is kept.
  std::string state = disk::Xattr(home_.Home() + "/News/out/" + name, "NEWS:state").value_or("");
  return state.substr(0, state.find('\0'));
}

bool FlowTest::WaitUntilSent(const std::vector<std::string>& names) {
  // Each poll reads the attributes from disk again. An empty list of names passes at once, so
  // callers check the outbox size first.
  return PumpUntil(
      [&] { return std::all_of(names.begin(), names.end(), [&](auto& name) { return StateOf(name) == "sent"; }); },
      kNetwork);
}

int32 FlowTest::ArticlesOnServer(size_t server, const std::string& group) {
  NntpTestClient client;
  if (!client.Connect("127.0.0.1", site_.Server(server).Port())) return -1;
  std::string reply = client.Command("GROUP " + group);
  if (NntpTestClient::Code(reply) != 211) return -1;
  // Skips the four characters "211 " and reads up to the next space: "211 12 1 12 parchlet.test"
  // gives 12. A failed connection or another reply code gives -1, which no real count can be.
  return int32(std::strtol(reply.c_str() + 4, nullptr, 10));
}

int32 FlowTest::LogLinesStartingWith(const std::string& prefix) const {
  std::ifstream log(LogPath());
  int32 count = 0;
  // rfind with position 0 tries only the start of the line, so a prefix further in does not count.
  for (std::string line; std::getline(log, line);) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return count;
}

int32 FlowTest::LogSessions() const { return protocol_log::Sessions(disk::Read(LogPath())); }

void FlowTest::SavePicture(MWindow* window, const char* name) {
  std::string path = std::string(PARCHLET_E2E_OUTPUT_DIR) + "/" + name + ".png";
  EXPECT_TRUE(window->Widget()->grab().save(QString::fromStdString(path))) << path;
}

std::string CellText(const ColumnListView* list, int32 row, int cell) {
  // Stays null when the row is of none of the kinds below or its cell has no text; both come back
  // as an empty string.
  const char* text = nullptr;
  if (auto* item = dynamic_cast<const CLVEasyFormatItem*>(list->ItemAt(row)))
    text = item->GetColumnContentText(cell);
  else if (auto* easy = dynamic_cast<const CLVEasyItem*>(list->ItemAt(row)))
    text = easy->GetColumnContentText(cell);
  else if (auto* record = dynamic_cast<const RecordRow*>(list->ItemAt(row)))
    return record->CellText(cell);
  return text ? text : "";
}

int32 RowWithCell(const ColumnListView* list, int cell, const std::string& text) {
  for (int32 row = 0; row < list->CountItems(); ++row)
    if (CellText(list, row, cell) == text) return row;
  return -1;
}
