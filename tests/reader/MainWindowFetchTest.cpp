// The main window's fetches beyond "Get new headers" against a scripted
// server: older headers of the selected group.
#include <gtest/gtest.h>

#include "kit/interface/ColumnListView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/qt/EventPump.h"

namespace {

using Lines = std::vector<std::string>;
using Reply = ScriptedReply;
using namespace reader_layout;

Reply Head(int number, const std::string& group) {
  std::string id = std::to_string(number) + "@" + group;
  return Reply::Text("221 " + std::to_string(number) + " <" + id + "> head\nFrom: Ann <ann@example.net>\nSubject: Number " +
                     std::to_string(number) + "\nDate: Tue, 22 Dec 2026 12:00:00 +0000\nMessage-ID: <" + id +
                     ">\nLines: 1\n.");
}

class FetchWindowTest : public ReaderTest {
 protected:
  static constexpr const char* kGroup = "comp.lang.c";

  void TearDown() override {
    ReaderTest::TearDown();
    PumpEvents();
  }
  static BMenuItem* NewsItem(MainWindow* window, const std::string& label) {
    BMenu* news = window->KeyMenuBar()->SubmenuAt(1);
    for (int32 i = 0; i < news->CountItems(); ++i)
      if (news->ItemAt(i)->Label() == label) return news->ItemAt(i);
    return nullptr;
  }
  static void Choose(MainWindow* window, const std::string& label) {
    BMenuItem* item = NewsItem(window, label);
    ASSERT_NE(item, nullptr) << label;
    item->trigger();
    PumpEvents();
  }
  static void SelectGroup(MainWindow* window, const std::string& group) {
    ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, group), kNameCell);
  }

  ScriptedServer server_;
};

TEST_F(FetchWindowTest, OlderHeadersFetchesTheNumbersBelowTheLowestStored) {
  server_.On("GROUP comp.lang.c", Reply::Line("211 9 1 9 comp.lang.c"));
  for (int number = 1; number <= 3; ++number) server_.On("HEAD " + std::to_string(number), Head(number, kGroup));
  Subscribe(server_.ServerName(), kGroup);
  Store(kGroup, {.id = "4@comp.lang.c", .subject = "Number 4", .number = 4});
  Store(kGroup, {.id = "5@comp.lang.c", .subject = "Number 5", .number = 5});
  MainWindow* window = OpenWithEngine();
  SelectGroup(window, kGroup);
  ASSERT_EQ(window->HeaderList()->CountItems(), 2);
  Choose(window, "Get older headers");
  ASSERT_TRUE(PumpUntil([&] { return window->HeaderList()->CountItems() == 5; }));
  EXPECT_EQ(server_.Commands(), (Lines{"MODE READER", "CAPABILITIES", "GROUP comp.lang.c", "HEAD 1", "HEAD 2", "HEAD 3"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(FetchWindowTest, OlderHeadersAsksTheEngineForAHundredBelowAndWantsAGroup) {
  Subscribe("beta", kGroup);
  MainWindow* window = OpenRecorded();
  Choose(window, "Get older headers");
  EXPECT_TRUE(engine_.Take().empty());
  EXPECT_EQ(alerts_.Texts(), (Lines{"Choose a group to get its older headers"}));
  SelectGroup(window, kGroup);
  Choose(window, "Get older headers");
  EXPECT_EQ(engine_.Take(), (Lines{"CONNECT server=beta", "GET_HEADERS group=comp.lang.c older=100",
                                   "DISCONNECT"}));
}

}  // namespace
