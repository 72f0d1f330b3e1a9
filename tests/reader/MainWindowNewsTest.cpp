// SPDX-License-Identifier: GPL-3.0-or-later
// New articles that come by themselves: "Fetch new headers at start" and
// "every N minutes" (off until chosen), the timed one driven by the test
// clock, never two at once and done by one window for all; the group rows
// counting what came; and the desktop told of answers in watched threads
// (and, when chosen, of every group's new articles) only while the window
// is not the active one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "core/MessageCodes.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MStatusBar.h"
#include "kit/interface/MWindow.h"
#include "kit/storage/Directory.h"
#include "kit/support/Clock.h"
#include "reader/MainWindow.h"
#include "reader/NewArrivals.h"
#include "reader/ReaderLayout.h"
#include "store/NewsFile.h"
#include "store/score/ScoreRules.h"
#include "store/GroupFolder.h"
#include "store/GroupIndex.h"
#include "store/NewsDirs.h"
#include "store/ReadingSettings.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/NotificationRecorder.h"

namespace {

using Lines = std::vector<std::string>;
using Reply = ScriptedReply;
using namespace reader_layout;

constexpr time_t kNow = 1798196400;  // 2026-12-25 12:00 UTC
constexpr bigtime_t kMinute = 60'000'000;
constexpr const char* kGroup = "comp.lang.c";
constexpr const char* kOther = "alt.test";

// The window's batches, each request as the recorder describes it.
Lines HeaderBatch(const std::string& server, const std::vector<std::string>& groups) {
  Lines batch{"CONNECT server=" + server};
  for (const std::string& group : groups) batch.push_back("GET_HEADERS group=" + group);
  batch.push_back("DISCONNECT");
  return batch;
}

class NewsWindowTest : public ReaderTest {
 protected:
  void Choose(const ReadingSettings& settings) { ASSERT_EQ(settings.Write(alldirs->Settings()), B_OK); }
  static ReadingSettings Every(int32 minutes) {
    ReadingSettings settings;
    settings.fetchEveryMinutes = minutes;
    return settings;
  }
  static void Tick(MainWindow* window) {
    window->PostMessage(kFetchTick);
    PumpEvents();
  }
  // The engine's answers to the requests it was sent: READ_HEADERS with
  // their batch number, once the articles are stored.
  void Answer(MainWindow* window, const std::vector<BMessage>& sent) {
    for (const BMessage& request : sent) {
      if (request.what != GET_HEADERS) continue;
      BMessage answer(READ_HEADERS);
      answer.AddInt32(field::kBatch, request.GetInt32(field::kBatch, 0));
      window->PostMessage(answer);
    }
    PumpEvents();
  }
  // An article as the engine stores it, its group's last article moved on.
  std::string Arrive(const std::string& group, int32 number, const std::string& subject, int32 score = 0) {
    std::string file = Store(group, {.id = std::to_string(number) + "@" + group, .subject = subject, .number = number});
    if (score != 0) disk::SetXattr(ArticlePath(group, file), NewsFile::kAttrScore, std::string(reinterpret_cast<const char*>(&score), sizeof score));
    GroupFolder(alldirs->News(), group).WriteLastArticle(number);
    return file;
  }
  // Another window has the desktop's attention.
  MWindow* Elsewhere() {
    auto* other = new MWindow(BRect(1300, 100, 1599, 399), "Elsewhere");
    other->Show();
    other->Activate();
    PumpEvents();
    return other;
  }
  Lines Unread(MainWindow* window) { return Outline(window->GroupsPane(), kUnreadCell); }

  NotificationRecorder notifications_;
};

TEST_F(NewsWindowTest, NothingIsFetchedByItselfUnlessChosen) {
  TestClock clock(kNow);
  Subscribe("alpha", kGroup);
  MainWindow* window = OpenRecorded();
  PumpEvents();
  clock.Advance(24 * 60 * kMinute);
  Tick(window);
  EXPECT_TRUE(engine_.Take().empty());
}

TEST_F(NewsWindowTest, AtTheStartTheFirstWindowFetchesAsGetNewHeadersWould) {
  Subscribe("alpha", kGroup);
  Subscribe("alpha", kOther);
  ReadingSettings settings;
  settings.fetchAtStart = true;
  Choose(settings);
  MainWindow* first = OpenRecorded();
  PumpEvents();
  EXPECT_EQ(engine_.Take(), HeaderBatch("alpha", {kOther, kGroup}));
  EXPECT_TRUE(first->FetchProgress()->IsShown());
  // A window opened later is no start.
  OpenRecorded();
  PumpEvents();
  EXPECT_TRUE(engine_.Take().empty());
}

TEST_F(NewsWindowTest, EveryNMinutesOnTheClockOneFetchAtATime) {
  TestClock clock(kNow);
  Subscribe("alpha", kGroup);
  Choose(Every(5));
  MainWindow* window = OpenRecorded();
  Tick(window);
  EXPECT_TRUE(engine_.Take().empty());
  clock.Advance(4 * kMinute);
  Tick(window);
  EXPECT_TRUE(engine_.Take().empty()) << "not yet due";
  clock.Advance(kMinute);
  Tick(window);
  std::vector<BMessage> sent = engine_.TakeMessages();
  std::vector<std::string> described;
  for (const BMessage& message : sent) described.push_back(Describe(message));
  EXPECT_EQ(described, HeaderBatch("alpha", {kGroup}));
  Tick(window);
  EXPECT_TRUE(engine_.Take().empty()) << "due again only five minutes on";

  // Still under way when it is due again: not doubled, and due again later.
  clock.Advance(5 * kMinute);
  Tick(window);
  EXPECT_TRUE(engine_.Take().empty());
  Answer(window, sent);
  EXPECT_FALSE(window->FetchProgress()->IsShown());
  clock.Advance(5 * kMinute);
  Tick(window);
  EXPECT_EQ(engine_.Take(), HeaderBatch("alpha", {kGroup}));
}

TEST_F(NewsWindowTest, ChangedSettingsTakeEffectAtOnce) {
  TestClock clock(kNow);
  Subscribe("alpha", kGroup);
  MainWindow* window = OpenRecorded();
  Choose(Every(10));
  window->PostMessage(READING_CHANGED);
  PumpEvents();
  clock.Advance(10 * kMinute);
  Tick(window);
  EXPECT_EQ(engine_.Take(), HeaderBatch("alpha", {kGroup}));
  Choose(Every(0));
  window->PostMessage(READING_CHANGED);
  PumpEvents();
  clock.Advance(60 * kMinute);
  Tick(window);
  EXPECT_TRUE(engine_.Take().empty());
}

// With several main windows, the oldest fetches for all.
TEST_F(NewsWindowTest, OneWindowFetchesForAll) {
  TestClock clock(kNow);
  Subscribe("alpha", kGroup);
  Choose(Every(5));
  MainWindow* first = OpenRecorded();
  MainWindow* second = OpenRecorded();
  clock.Advance(5 * kMinute);
  Tick(second);
  EXPECT_TRUE(engine_.Take().empty());
  Tick(first);
  EXPECT_EQ(engine_.Take(), HeaderBatch("alpha", {kGroup}));
}

TEST_F(NewsWindowTest, AWatchedThreadsAnswerIsToldWhileTheWindowIsNotActive) {
  TestClock clock(kNow);
  Subscribe("alpha", kGroup);
  Subscribe("alpha", kOther);
  Store(kGroup, {.id = "1@x", .subject = "Question", .number = 1});
  GroupFolder(alldirs->News(), kGroup).WriteLastArticle(1);
  Choose(Every(5));
  MainWindow* window = OpenRecorded();
  EXPECT_EQ(Unread(window), (Lines{"", ".0", ".1"}));
  MWindow* other = Elsewhere();
  ASSERT_FALSE(window->IsActive());

  clock.Advance(5 * kMinute);
  Tick(window);
  std::vector<BMessage> sent = engine_.TakeMessages();
  Arrive(kGroup, 2, "Re: Question", ScoreRules::kDefaultWatchLevel);
  Arrive(kGroup, 3, "Unwatched");
  Arrive(kOther, 7, "Elsewhere", ScoreRules::kDefaultWatchLevel + 50);
  Answer(window, sent);

  // The rows count what came.
  EXPECT_EQ(Unread(window), (Lines{"", ".1", ".3"}));
  ASSERT_EQ(notifications_.Sent().size(), 1u);
  EXPECT_EQ(notifications_.Sent()[0].title, "Watched threads have new answers");
  EXPECT_EQ(notifications_.Sent()[0].content, "Elsewhere (in alt.test)\nRe: Question (in comp.lang.c)");
  other->Quit();
  PumpEvents();
}

TEST_F(NewsWindowTest, NothingIsToldWhileTheWindowIsActive) {
  Subscribe("alpha", kGroup);
  ReadingSettings settings;
  settings.notifyNewArticles = true;
  Choose(settings);
  MainWindow* window = OpenRecorded();
  window->Activate();
  PumpEvents();
  ASSERT_TRUE(window->IsActive());
  window->PostMessage(GET_HEADERS);
  PumpEvents();
  std::vector<BMessage> sent = engine_.TakeMessages();
  Arrive(kGroup, 1, "Re: Watched", ScoreRules::kDefaultWatchLevel);
  Answer(window, sent);
  EXPECT_EQ(Unread(window), (Lines{"", ".1"}));
  EXPECT_TRUE(notifications_.Sent().empty());
}

TEST_F(NewsWindowTest, EveryGroupsNewArticlesWhenChosenAndNothingTwice) {
  Subscribe("alpha", kGroup);
  Subscribe("alpha", kOther);
  ReadingSettings settings;
  settings.notifyNewArticles = true;
  Choose(settings);
  MainWindow* window = OpenRecorded();
  MWindow* other = Elsewhere();
  window->PostMessage(GET_HEADERS);
  PumpEvents();
  std::vector<BMessage> sent = engine_.TakeMessages();
  Arrive(kGroup, 1, "One");
  Arrive(kGroup, 2, "Two");
  Arrive(kOther, 1, "Three");
  Answer(window, sent);
  ASSERT_EQ(notifications_.Sent().size(), 1u);
  EXPECT_EQ(notifications_.Sent()[0].title, "New articles");
  EXPECT_EQ(notifications_.Sent()[0].content, "1 new article in alt.test\n2 new articles in comp.lang.c");

  // The next fetch brings nothing: nothing is told.
  window->PostMessage(GET_HEADERS);
  PumpEvents();
  Answer(window, engine_.TakeMessages());
  EXPECT_EQ(notifications_.Sent().size(), 1u);
  other->Quit();
  PumpEvents();
}

TEST(NewsNotice, WhatIsTold) {
  std::vector<Arrival> none;
  EXPECT_FALSE(NoticeOf(none, true, true));
  std::vector<Arrival> plain{{"a.b", "One", 1, false}, {"a.b", "Two", 2, false}};
  EXPECT_FALSE(NoticeOf(plain, true, false)) << "no watched answer, groups not chosen";
  std::optional<NotificationRequest> groups = NoticeOf(plain, true, true);
  ASSERT_TRUE(groups);
  EXPECT_EQ(groups->content, "2 new articles in a.b");
  std::vector<Arrival> watched{{"a.b", "Re: Mine", 3, true}, {"c.d", "Other", 4, false}};
  EXPECT_FALSE(NoticeOf(watched, false, false)) << "watched answers not chosen either";
  std::optional<NotificationRequest> both = NoticeOf(watched, true, true);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->title, "A watched thread has a new answer");
  EXPECT_EQ(both->content, "Re: Mine (in a.b)\n\n1 new article in a.b\n1 new article in c.d");
  std::vector<Arrival> many;
  for (int32 i = 1; i <= 7; ++i) many.push_back({"g", "Re: " + std::to_string(i), i, true});
  EXPECT_EQ(NoticeOf(many, true, false)->content,
            "Re: 1 (in g)\nRe: 2 (in g)\nRe: 3 (in g)\nRe: 4 (in g)\nRe: 5 (in g)\nand 2 more");
}

// What came is told from the records the group's index read, with their
// numbers and scores: the article files are not opened again for it, so
// files gone since are told all the same. Only unread articles above the
// last one counted are.
TEST_F(NewsWindowTest, WhatCameIsToldFromTheIndexsRecordsAlone) {
  Subscribe("alpha", kGroup);
  Arrive(kGroup, 1, "Counted before");
  GroupIndex index(alldirs->Index(), alldirs->News(), kGroup);
  ASSERT_EQ(index.Update(), B_OK);
  std::vector<std::string> files{Arrive(kGroup, 4, "Re: Watched", ScoreRules::kDefaultWatchLevel),
                                  Arrive(kGroup, 2, "Plain"),
                                  Store(kGroup, {.id = "3@x", .subject = "Read already", .state = "read", .number = 3})};
  ASSERT_EQ(index.Update(), B_OK);
  for (const std::string& file : files) ASSERT_TRUE(std::filesystem::remove(ArticlePath(kGroup, file)));

  std::vector<Arrival> came = ArrivalsIn(index, 1, ScoreRules::kDefaultWatchLevel);
  ASSERT_EQ(came.size(), 2u);
  EXPECT_EQ(std::tie(came[0].group, came[0].subject, came[0].number, came[0].watched),
            std::make_tuple(std::string(kGroup), std::string("Plain"), 2, false));
  EXPECT_EQ(std::tie(came[1].group, came[1].subject, came[1].number, came[1].watched),
            std::make_tuple(std::string(kGroup), std::string("Re: Watched"), 4, true));
}

// The whole way: the timed fetch runs on the window's own engine against
// a server, and the group's row counts what it brought.
TEST_F(NewsWindowTest, TheTimedFetchRunsOnTheWindowsEngine) {
  ScriptedServer server;
  server.On("GROUP comp.lang.c", Reply::Line("211 2 1 2 comp.lang.c"));
  for (int number = 1; number <= 2; ++number) {
    std::string id = std::to_string(number) + "@comp.lang.c";
    server.On("HEAD " + std::to_string(number),
              Reply::Text("221 " + std::to_string(number) + " <" + id + "> head\nFrom: Ann <ann@example.net>\n"
                          "Subject: Number " + std::to_string(number) + "\nDate: Tue, 22 Dec 2026 12:00:00 +0000\n"
                          "Message-ID: <" + id + ">\nLines: 1\n."));
  }
  TestClock clock(kNow);
  Subscribe(server.ServerName(), kGroup);
  Choose(Every(15));
  MainWindow* window = OpenWithEngine();
  EXPECT_EQ(Unread(window), (Lines{"", ".0"}));
  clock.Advance(15 * kMinute);
  Tick(window);
  ASSERT_TRUE(PumpUntil([&] { return Unread(window) == Lines{"", ".2"}; })) << Unread(window)[1];
  EXPECT_TRUE(alerts_.Texts().empty());
}

}  // namespace
