// The main window's fetches beyond "Get new headers" against a scripted
// server: older headers of the selected group, and the progress of a
// fetch over many groups with its Stop.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <algorithm>

#include "core/MessageCodes.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MStatusBar.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/WidgetGrab.h"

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
  static void SaveScreenshot(MainWindow* window, const std::string& name) {
    PumpEvents();
    std::string path = std::string(READER_TEST_OUTPUT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(GrabWidget(window->Widget()).save(QString::fromStdString(path), "PNG")) << path;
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
  EXPECT_EQ(server_.Commands(), (Lines{"CAPABILITIES", "MODE READER", "CAPABILITIES", "LIST OVERVIEW.FMT",
                                       "GROUP comp.lang.c", "HEAD 1", "HEAD 2", "HEAD 3"}));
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
  EXPECT_EQ(window->FetchProgress()->Text(), "0 of 1 group");
}

// The engine's answer to a request of the window, as it gives it.
BMessage AnswerTo(const BMessage& request) {
  BMessage answer(READ_HEADERS);
  int32 batch = 0;
  if (request.FindInt32(field::kBatch, &batch) == B_OK) answer.AddInt32(field::kBatch, batch);
  return answer;
}

std::vector<BMessage> HeaderRequests(RecordedEngine& engine) {
  std::vector<BMessage> requests;
  for (const BMessage& message : engine.TakeMessages())
    if (message.what == GET_HEADERS) requests.push_back(message);
  return requests;
}

// The window counts the engine's answers, one per group of the batch.
TEST_F(FetchWindowTest, TheBarCountsTheGroupsOfTheBatchAndGoesWhenAllAreFetched) {
  for (const char* group : {"a.one", "b.two", "c.three"}) Subscribe("beta", group);
  MainWindow* window = OpenRecorded();
  EXPECT_FALSE(window->FetchProgress()->IsShown());
  EXPECT_FALSE(window->StopButton()->isVisible());
  // Where the panes end: the status line keeps its height either way.
  auto panesEnd = [window] {
    return window->GroupsPane()->mapTo(window->Widget(), window->GroupsPane()->rect().bottomLeft());
  };
  const QPoint idle = panesEnd();
  Choose(window, "Get new headers");
  std::vector<BMessage> requests = HeaderRequests(engine_);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(panesEnd(), idle);
  ASSERT_NO_FATAL_FAILURE(SaveScreenshot(window, "main-window-fetch-progress"));
  for (size_t i = 0; i < requests.size(); ++i) {
    std::string text = std::to_string(i) + " of 3 groups";
    EXPECT_TRUE(window->FetchProgress()->isVisible()) << text;
    EXPECT_TRUE(window->StopButton()->isVisible()) << text;
    EXPECT_EQ(window->FetchProgress()->Text(), text);
    EXPECT_EQ(window->FetchProgress()->Done(), int32(i));
    window->PostMessage(AnswerTo(requests[i]));
    PumpEvents();
  }
  EXPECT_FALSE(window->FetchProgress()->IsShown());
  EXPECT_FALSE(window->StopButton()->isVisible());
}

// Choosing a group reads its headers as an answer does; an answer that was
// on its way when Stop was pressed belongs to no batch any more.
TEST_F(FetchWindowTest, OnlyAnswersOfTheBatchUnderWayCount) {
  for (const char* group : {"a.one", "b.two"}) Subscribe("beta", group);
  MainWindow* window = OpenRecorded();
  Choose(window, "Get new headers");
  std::vector<BMessage> stopped = HeaderRequests(engine_);
  ASSERT_EQ(stopped.size(), 2u);
  window->StopButton()->click();
  PumpEvents();
  EXPECT_FALSE(window->FetchProgress()->IsShown());

  Choose(window, "Get new headers");
  std::vector<BMessage> requests = HeaderRequests(engine_);
  ASSERT_EQ(requests.size(), 2u);
  window->PostMessage(AnswerTo(stopped[0]));
  SelectGroup(window, "b.two");
  window->PostMessage(BMessage(MARK_GROUP_READ));
  PumpEvents();
  EXPECT_EQ(window->FetchProgress()->Text(), "0 of 2 groups");
  window->PostMessage(AnswerTo(requests[0]));
  PumpEvents();
  EXPECT_EQ(window->FetchProgress()->Text(), "1 of 2 groups");
  EXPECT_TRUE(window->StopButton()->isVisible());
  EXPECT_TRUE(alerts_.Texts().empty());
}

// The window lists the groups by server name, and the servers' ports are
// free ones, so the three are given their parts in that order.
TEST_F(FetchWindowTest, StopDuringTheSecondGroupKeepsWholeArticlesAndDropsTheRestOfTheBatch) {
  ScriptedServer servers[3];
  std::vector<ScriptedServer*> order{&servers[0], &servers[1], &servers[2]};
  std::sort(order.begin(), order.end(),
            [](const ScriptedServer* a, const ScriptedServer* b) { return a->ServerName() < b->ServerName(); });
  ScriptedServer& first = *order[0];
  ScriptedServer& slow = *order[1];
  ScriptedServer& last = *order[2];
  first.On("GROUP a.one", Reply::Line("211 1 1 1 a.one"));
  first.On("HEAD 1", Head(1, "a.one"));
  slow.On("GROUP b.two", Reply::Line("211 6 1 6 b.two"));
  // The second header is held back until the test has pressed Stop.
  auto gate = std::make_shared<ReplyGate>();
  slow.On("HEAD 2", Head(2, "b.two").HeldBy(gate));
  for (int number = 1; number <= 6; ++number) slow.On("HEAD " + std::to_string(number), Head(number, "b.two"));
  last.On("GROUP c.three", Reply::Line("211 1 1 1 c.three"));
  last.On("HEAD 1", Head(1, "c.three"));
  Subscribe(first.ServerName(), "a.one");
  Subscribe(slow.ServerName(), "b.two");
  Subscribe(last.ServerName(), "c.three");
  MainWindow* window = OpenWithEngine();
  Choose(window, "Get new headers");
  // The first header is stored: the engine waits for the second.
  ASSERT_TRUE(PumpUntil([&] { return Attribute("b.two", "1@b.two", "NEWS:state").has_value(); }))
      << window->StatusLine()->Text();
  EXPECT_EQ(window->FetchProgress()->Text(), "1 of 3 groups");
  window->StopButton()->click();
  PumpEvents();
  EXPECT_FALSE(window->FetchProgress()->IsShown());
  EXPECT_FALSE(window->StopButton()->isVisible());
  gate->Open();
  // "Idle" comes once the stopped fetch has noted where it got to.
  ASSERT_TRUE(PumpUntil([&] { return slow.ClosedConnections() == 1 && window->StatusLine()->Text() == "Idle"; }))
      << window->StatusLine()->Text();

  // As after a lost connection: the article whose reply was coming is
  // whole, nothing behind it is stored, and the group goes on after it.
  EXPECT_EQ(GroupFolder(alldirs->News(), "b.two").LastArticle(), 2);
  for (int number = 1; number <= 6; ++number)
    EXPECT_EQ(Attribute("b.two", std::to_string(number) + "@b.two", "NEWS:state").has_value(), number <= 2)
        << number;
  EXPECT_TRUE(alerts_.Texts().empty());

  // The next "Get new headers" is done whole: the rest of the stopped batch
  // was dropped, so the third server sees one connection, from this one.
  Choose(window, "Get new headers");
  ASSERT_TRUE(PumpUntil([&] { return !window->FetchProgress()->IsShown(); })) << window->FetchProgress()->Text();
  ASSERT_TRUE(PumpUntil([&] { return last.ClosedConnections() == 1 && slow.ClosedConnections() == 2; }));
  EXPECT_EQ(last.Connections(), 1u);
  Lines again = slow.Commands(1);
  EXPECT_EQ(Lines(std::find(again.begin(), again.end(), "GROUP b.two"), again.end()),
            (Lines{"GROUP b.two", "HEAD 3", "HEAD 4", "HEAD 5", "HEAD 6"}));
  EXPECT_EQ(GroupFolder(alldirs->News(), "b.two").LastArticle(), 6);
  EXPECT_EQ(GroupFolder(alldirs->News(), "c.three").LastArticle(), 1);
  EXPECT_TRUE(alerts_.Texts().empty());
}

}  // namespace
