// SPDX-License-Identifier: GPL-3.0-or-later
// Stopping a header fetch under way leaves the store as a lost connection
// does, against the scripted server.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

#include "tests/nntp/HeadersFixture.h"

namespace {

class StopTest : public HeadersTest {
 protected:
  // Waits for the engine to report the first header, then asks it to stop.
  void StopAtTheFirstHeader() {
    for (int tries = 0; tries < 3000 && !SawStatus("Receiving header 1 of group " + std::string(kGroup)); ++tries) {
      for (BMessage& report : owner_.Take()) early_.push_back(report);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine_.RequestStop();
  }
  bool SawStatus(const std::string& text) const {
    return std::any_of(early_.begin(), early_.end(), [&](const BMessage& report) {
      return report.what == SET_STATUS && report.GetString(field::kStatus) == text;
    });
  }
  // Subscribes both groups and sends their fetch as one batch; the
  // future is ready when the batch has ended.
  std::future<void> FetchBothGroups(const ScriptedServer& server) {
    Subscribe(kGroup, server.ServerName(), 0);
    Subscribe("other.group", server.ServerName(), 0);
    std::future<void> end = engine_.ExpectEnd();
    for (BMessage message : {Connect(server.ServerName()), WithGroup(GET_HEADERS, kGroup),
                             WithGroup(GET_HEADERS, "other.group"), BMessage(DISCONNECT)})
      engine_.PostMessage(message);
    return end;
  }
  // After a stop in the first of two groups: the second was dropped, and
  // the first holds whole articles up to its stored number, which it gives.
  int32 ExpectStoppedInTheFirstGroup(const ScriptedServer& server) const {
    Lines commands = ReaderCommands(server);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "GROUP other.group"), 0) << "the rest was dropped";
    int32 last = LastArticle(kGroup);
    EXPECT_GE(last, 1);
    EXPECT_LT(last, 10);
    EXPECT_EQ(Files(kGroup), FilesFor(Range(1, last)));
    EXPECT_TRUE(alerts_.Texts().empty());
    return last;
  }
  std::vector<BMessage> early_;
};

TEST_F(StopTest, AStoppedFetchKeepsWholeArticlesUpToWhereItStoppedAndDropsTheRestOfTheBatch) {
  ScriptedServer server;
  Serve(server, 1, 10);
  Serve(server, 1, 3, "other.group");
  // The second header is held back until the fetch has been stopped.
  auto gate = std::make_shared<ReplyGate>();
  server.On("HEAD 2", Head(2, IdOf(2), HeadersOf(2)).HeldBy(gate));
  ServeHeads(server, 1, 10);

  std::future<void> end = FetchBothGroups(server);
  StopAtTheFirstHeader();
  gate->Open();
  engine_.PostMessage(TestEngine::kBatchEnd);
  ASSERT_EQ(end.wait_for(std::chrono::seconds(30)), std::future_status::ready);

  ExpectStoppedInTheFirstGroup(server);
  EXPECT_EQ(LastArticle("other.group"), 0);

  // What is asked after the stop is done again, from where it stopped.
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), WithGroup(GET_HEADERS, kGroup), BMessage(DISCONNECT)}));
  EXPECT_EQ(LastArticle(kGroup), 10);
  EXPECT_EQ(Files(kGroup), FilesFor(Range(1, 10)));
}

// Stopped while still connecting: the list is dropped, but its end is
// reported all the same, so that a window gives "Get list" back.
TEST_F(StopTest, AListStoppedBeforeItBeganStillEnds) {
  ScriptedServer server;
  auto gate = std::make_shared<ReplyGate>();
  server.SetGreeting(Reply::Line("200 slow to greet").HeldBy(gate));
  std::future<void> end = engine_.ExpectEnd();
  for (BMessage message : {Connect(server.ServerName()), GetList(server.ServerName()), BMessage(DISCONNECT)})
    engine_.PostMessage(message);
  engine_.RequestStop();
  gate->Open();
  engine_.PostMessage(TestEngine::kBatchEnd);
  ASSERT_EQ(end.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  for (BMessage& report : owner_.Take()) reports_.push_back(report);
  EXPECT_EQ(Completions(), std::vector<uint32>{LIST_FAILED});
  Lines commands = ReaderCommands(server);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "LIST"), 0);
  EXPECT_TRUE(alerts_.Texts().empty());
}

}  // namespace

namespace {

std::string OverviewLine(int32 n) {
  return std::to_string(n) + "\tarticle " + std::to_string(n) + "\tposter@example.net\t\t<art" + std::to_string(n) +
         "@example.net>\t\t10\t1";
}

// The same inside one OVER reply: the lines stored before the stop stay,
// and the group's last number moves over them only.
TEST_F(StopTest, AStoppedOverviewFetchKeepsTheLinesStoredAndGoesOnFromThere) {
  ScriptedServer server;
  server.On("CAPABILITIES", Reply::Text("101 capability list\nVERSION 2\nREADER\nOVER\n."));
  Serve(server, 1, 10);
  Serve(server, 1, 3, "other.group");
  std::string reply = "224 overview follows\r\n";
  size_t pause = 0;
  for (int32 n = 1; n <= 10; ++n) {
    reply += OverviewLine(n) + "\r\n";
    if (n == 2) pause = reply.size();
  }
  reply += ".\r\n";
  auto gate = std::make_shared<ReplyGate>();
  server.On("OVER 1-10", Reply::Raw(reply).SplitAt({pause}, std::chrono::milliseconds(0)).HeldBy(gate, 1), 1);
  for (int32 first = 1; first <= 10; ++first) {
    std::string rest = "224 overview follows\n";
    for (int32 n = first; n <= 10; ++n) rest += OverviewLine(n) + "\n";
    server.On("OVER " + std::to_string(first) + "-10", Reply::Text(rest + "."));
  }

  std::future<void> end = FetchBothGroups(server);
  // The progress line comes with the reply's first line, before it is
  // stored: stopping waits for a stored article, while the rest is held.
  for (int tries = 0; tries < 30000 && Files(kGroup).empty(); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  engine_.RequestStop();
  gate->Open();
  engine_.PostMessage(TestEngine::kBatchEnd);
  ASSERT_EQ(end.wait_for(std::chrono::seconds(30)), std::future_status::ready);

  int32 last = ExpectStoppedInTheFirstGroup(server);

  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), WithGroup(GET_HEADERS, kGroup), BMessage(DISCONNECT)}));
  EXPECT_EQ(CommandsOf(server, 1).back(), "OVER " + std::to_string(last + 1) + "-10");
  EXPECT_EQ(LastArticle(kGroup), 10);
  EXPECT_EQ(Files(kGroup), FilesFor(Range(1, 10)));
}

}  // namespace
