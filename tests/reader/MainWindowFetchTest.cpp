// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's fetches beyond "Get new headers" against a scripted
// server: older headers of the selected group, and the progress of a
// fetch over many groups with its Stop.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <algorithm>
#include <filesystem>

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
  // Until the engine knows the range, the bar only says that it goes on.
  EXPECT_TRUE(window->FetchProgress()->IsShown());
  EXPECT_TRUE(window->FetchProgress()->IsBusy());
}

// The engine's answer to a request of the window, as it gives it.
BMessage AnswerTo(const BMessage& request) {
  BMessage answer(READ_HEADERS);
  int32 batch = 0;
  if (request.FindInt32(field::kBatch, &batch) == B_OK) answer.AddInt32(field::kBatch, batch);
  answer.AddString(field::kGroup, request.GetString(field::kGroup, ""));
  return answer;
}

// The engine's report of how far a request's headers have come.
BMessage ProgressOf(const BMessage& request, int32 done, int32 total) {
  BMessage status(SET_STATUS);
  status.AddString(field::kStatus, "Receiving header");
  status.AddString(field::kGroup, request.GetString(field::kGroup, ""));
  status.AddInt32(field::kBatch, request.GetInt32(field::kBatch, 0));
  status.AddInt32(field::kHeadersDone, done);
  status.AddInt32(field::kHeadersToFetch, total);
  return status;
}

std::vector<BMessage> HeaderRequests(RecordedEngine& engine) {
  std::vector<BMessage> requests;
  for (const BMessage& message : engine.TakeMessages())
    if (message.what == GET_HEADERS) requests.push_back(message);
  return requests;
}

// The bar counts headers over all the groups of the batch, as the engine
// reports each group's range, and goes when every group is answered.
TEST_F(FetchWindowTest, TheBarCountsTheHeadersOfTheBatchAndGoesWhenAllAreFetched) {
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
  EXPECT_TRUE(window->FetchProgress()->IsBusy());
  EXPECT_TRUE(window->StopButton()->isVisible());
  struct Step {
    BMessage message;
    const char* text;
  };
  // The third group has nothing new: its answer comes without a report.
  const Step steps[] = {{ProgressOf(requests[0], 0, 1000), "0 of 1000 headers"},
                        {ProgressOf(requests[0], 400, 1000), "400 of 1000 headers"},
                        {AnswerTo(requests[0]), "1000 of 1000 headers"},
                        {ProgressOf(requests[1], 0, 1), "1000 of 1001 headers"},
                        {AnswerTo(requests[1]), "1001 of 1001 headers"}};
  for (const Step& step : steps) {
    window->PostMessage(step.message);
    PumpEvents();
    EXPECT_TRUE(window->FetchProgress()->isVisible()) << step.text;
    EXPECT_EQ(window->FetchProgress()->Text(), step.text);
  }
  ASSERT_NO_FATAL_FAILURE(SaveScreenshot(window, "main-window-fetch-progress"));
  window->PostMessage(AnswerTo(requests[2]));
  PumpEvents();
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
  window->PostMessage(ProgressOf(requests[0], 10, 20));
  window->PostMessage(ProgressOf(stopped[1], 0, 500));
  window->PostMessage(AnswerTo(stopped[0]));
  SelectGroup(window, "b.two");
  window->PostMessage(BMessage(MARK_GROUP_READ));
  PumpEvents();
  EXPECT_EQ(window->FetchProgress()->Text(), "10 of 20 headers");
  window->PostMessage(AnswerTo(requests[0]));
  PumpEvents();
  EXPECT_EQ(window->FetchProgress()->Text(), "20 of 20 headers");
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
  // The first group's one header, and the second's six as far as they came.
  ASSERT_TRUE(PumpUntil([&] { return window->FetchProgress()->Total() == 7; })) << window->FetchProgress()->Text();
  EXPECT_GE(window->FetchProgress()->Done(), 1);
  window->StopButton()->click();
  PumpEvents();
  EXPECT_FALSE(window->FetchProgress()->IsShown());
  EXPECT_FALSE(window->StopButton()->isVisible());
  gate->Open();
  // "Idle" comes once the stopped fetch has noted where it got to.
  ASSERT_TRUE(PumpUntil([&] { return slow.ClosedConnections() == 1 && window->StatusLine()->Text() == "Idle"; }))
      << window->StatusLine()->Text();

  // The stop did not wait for the reply that was held back: as after a
  // lost connection, what came is whole, nothing after it is stored, and
  // the group goes on after it.
  EXPECT_EQ(GroupFolder(alldirs->News(), "b.two").LastArticle(), 1);
  for (int number = 1; number <= 6; ++number)
    EXPECT_EQ(Attribute("b.two", std::to_string(number) + "@b.two", "NEWS:state").has_value(), number <= 1)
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
            (Lines{"GROUP b.two", "HEAD 2", "HEAD 3", "HEAD 4", "HEAD 5", "HEAD 6"}));
  EXPECT_EQ(GroupFolder(alldirs->News(), "b.two").LastArticle(), 6);
  EXPECT_EQ(GroupFolder(alldirs->News(), "c.three").LastArticle(), 1);
  EXPECT_TRUE(alerts_.Texts().empty());
}

// After the engine's answer for the group shown, only what changed in its
// folder is read: the rows of the articles that stay are the same rows (a
// new answer joins its thread, a file written anew shows its new text),
// the selection stays, and the counts of each group fetched follow.
TEST_F(FetchWindowTest, AFetchOfTheShownGroupAddsItsNewRowsAndKeepsTheRest) {
  Subscribe("beta", kGroup);
  Subscribe("beta", "d.other");
  Store(kGroup, {.id = "1@c", .subject = "First", .number = 1});
  Store(kGroup, {.id = "2@c", .subject = "Second", .date = "Tue, 22 Dec 2026 10:00:00 +0000", .number = 2});
  MainWindow* window = OpenRecorded();
  SelectGroup(window, kGroup);
  ColumnListView* list = window->HeaderList();
  ASSERT_EQ(list->CountItems(), 2);
  CLVListItem* first = list->ItemAt(RowOf(list, kSubjectCell, "First"));
  CLVListItem* second = list->ItemAt(RowOf(list, kSubjectCell, "Second"));
  list->Select(RowOf(list, kSubjectCell, "Second"));
  PumpEvents();

  Store(kGroup, {.id = "3@c", .subject = "Re: First", .date = "Wed, 23 Dec 2026 10:00:00 +0000",
                 .references = "<1@c>", .number = 3});
  std::filesystem::remove(ArticlePath(kGroup, "2@c"));
  Store(kGroup, {.id = "2@c", .subject = "Second, again", .date = "Tue, 22 Dec 2026 10:00:00 +0000", .number = 2});
  Store("d.other", {.id = "9@d", .number = 9});
  GroupFolder(alldirs->News(), kGroup).WriteLastArticle(3);
  GroupFolder(alldirs->News(), "d.other").WriteLastArticle(9);
  for (const char* group : {kGroup, "d.other"}) {
    BMessage answer(READ_HEADERS);
    answer.AddString(field::kGroup, group);
    window->PostMessage(answer);
  }
  PumpEvents();
  EXPECT_EQ(Outline(list, kSubjectCell), (Lines{"First", ".Re: First", "Second, again"}));
  EXPECT_EQ(list->ItemAt(0), first);
  EXPECT_TRUE(first->IsSuperItem());
  // A file written anew under its name is read again, in its row.
  EXPECT_EQ(list->ItemAt(2), second);
  EXPECT_EQ(list->CurrentSelection(), 2);
  ColumnListView* pane = window->GroupsPane();
  EXPECT_EQ(CellOf(pane, RowOf(pane, kNameCell, kGroup), kUnreadCell), "3");
  EXPECT_EQ(CellOf(pane, RowOf(pane, kNameCell, "d.other"), kUnreadCell), "1");
  EXPECT_TRUE(alerts_.Texts().empty());
}

}  // namespace
