// SPDX-License-Identifier: GPL-3.0-or-later
// Header fetches that can not go on: each stops with one alert, keeps the
// articles that arrived whole, notes how far it got, and the next fetch
// goes on from there.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "store/StagedFile.h"
#include "tests/nntp/HeadersFixture.h"
#include "tests/support/SmallDisk.h"

namespace {

const char kOtherGroup[] = "other.group";

std::string Stopped(const std::string& where, const std::string& reason) {
  return "Headers of misc.test stopped " + where + ": " + reason + "; the next fetch goes on from there";
}

struct StopCase {
  const char* name;
  Reply reply;  // to the first HEAD 4 (twice with a login)
  std::string reason;
  bool lost;
  bool login;
  std::vector<int32> storedFirst;
};

class FetchStops : public HeadersTest, public ::testing::WithParamInterface<StopCase> {};

// Ten new articles, the fourth goes wrong; another group of the same batch
// follows. All ten HEAD commands are in flight when the fourth reply comes.
TEST_P(FetchStops, AtArticleFourOfTenAndTheNextFetchGoesOn) {
  const StopCase& c = GetParam();
  ScriptedServer server;
  Serve(server, 1, 10);
  Serve(server, 1, 2, kOtherGroup);
  server.On("HEAD 4", c.reply, c.login ? 2 : 1);
  ServeHeads(server, 1, 10);
  if (c.login) {
    server.On("AUTHINFO USER *", Reply::Line("381 more"));
    server.On("AUTHINFO PASS *", Reply::Line("281 ok"));
    StoreLogin(server.ServerName(), "reader", "pw");
  }
  Subscribe(kGroup, server.ServerName(), 0);
  Subscribe(kOtherGroup, server.ServerName(), 0);
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), WithGroup(GET_HEADERS, kGroup),
                        WithGroup(GET_HEADERS, kOtherGroup), BMessage(DISCONNECT)}));

  EXPECT_EQ(Files(kGroup), FilesFor(c.storedFirst));
  for (int32 n : c.storedFirst) ExpectWhole(n);
  EXPECT_EQ(LastArticle(kGroup), 3);
  Lines alerts{Stopped("after article 3 of 10", c.reason)};
  // The connection is gone, or was kept in step: the next group fails
  // cleanly or is fetched whole.
  if (c.lost) alerts.push_back("Server didn't respond");
  EXPECT_EQ(alerts_.Texts(), alerts);
  EXPECT_EQ(Files(kOtherGroup), c.lost ? Lines{} : FilesFor({1, 2}));
  // Each request of the batch is answered, fetched or not.
  EXPECT_EQ(Completions(), (std::vector<uint32>{READ_HEADERS, READ_HEADERS}));

  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(CommandsOf(server, server.Connections() - 1), HeadCommands(4, 10));
  EXPECT_EQ(Files(kGroup), FilesFor(Range(1, 10)));
  for (int32 n = 1; n <= 10; ++n) ExpectWhole(n);
  EXPECT_EQ(LastArticle(kGroup), 10);
  EXPECT_EQ(alerts_.Texts().size(), alerts.size());
}

const std::string kLost = "the connection was lost";

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchStops,
    ::testing::Values(
        StopCase{"ClosedInsideTheReply",
                 Reply::Raw("221 4 <art4@example.net> head\r\nSubject: cut off\r\n").ThenClose(), kLost, true,
                 false, {1, 2, 3}},
        StopCase{"ClosedBeforeTheReply", Reply::Close(), kLost, true, false, {1, 2, 3}},
        StopCase{"LoginAskedForNoneStored", Reply::Line("480 authentication required"),
                 "the server answered \"480 authentication required\"", false, false, {1, 2, 3}},
        // The numbers after 4 arrived before the login; only the unbroken
        // run from the start counts as fetched.
        StopCase{"LoginAskedForAgainAfterIt", Reply::Line("480 authentication required"),
                 "the server answered \"480 authentication required\"", false, true,
                 {1, 2, 3, 5, 6, 7, 8, 9, 10}},
        StopCase{"ServiceDiscontinued", Reply::Line("400 service discontinued"),
                 "the server answered \"400 service discontinued\"", false, false, {1, 2, 3}},
        StopCase{"InternalFault", Reply::Line("403 internal fault"), "the server answered \"403 internal fault\"",
                 false, false, {1, 2, 3}},
        StopCase{"AccessDenied", Reply::Line("502 access denied"), "the server answered \"502 access denied\"",
                 false, false, {1, 2, 3}}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The receive time-out (10 s, here shortened) ends the wait once.
TEST_F(HeadersTest, AServerThatFallsSilentStopsTheFetchAndTheNextGoesOn) {
  ReplyLimits limits;
  limits.silence = 150 * 1000;
  engine_.SetLimits(limits);
  ScriptedServer server;
  Serve(server, 1, 10);
  ServeHeads(server, 1, 3);
  server.On("HEAD *", Reply::Silence(), 7);
  ServeHeads(server, 4, 10);
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2, 3}));
  EXPECT_EQ(LastArticle(kGroup), 3);
  EXPECT_EQ(alerts_.Texts(),
            Lines{Stopped("after article 3 of 10", "server " + server.ServerName() + " did not answer for 150 ms")});
  EXPECT_EQ(Statuses().back(), "Idle");

  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(CommandsOf(server, 1), HeadCommands(4, 10));
  EXPECT_EQ(Files(kGroup), FilesFor(Range(1, 10)));
  EXPECT_EQ(LastArticle(kGroup), 10);
}

TEST_F(HeadersTest, AStopBeforeAnyArticleKeepsTheStoredNumber) {
  ScriptedServer server;
  Serve(server, 1, 43);
  server.On("HEAD 41", Reply::Line("502 access denied"), 1);
  ServeHeads(server, 41, 43);
  Subscribe(kGroup, server.ServerName(), 40);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Files(kGroup), Lines{});
  EXPECT_EQ(LastArticle(kGroup), 40);
  EXPECT_EQ(alerts_.Texts(), Lines{Stopped("at article 41 of 43", "the server answered \"502 access denied\"")});
}

TEST_F(HeadersTest, A480OnGroupWithoutALoginSendsNoHeadAndKeepsTheStoredNumber) {
  ScriptedServer server({{"GROUP *", Reply::Line("480 authentication required")}});
  Subscribe(kGroup, server.ServerName(), 5);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(ReaderCommands(server), Lines{std::string("GROUP ") + kGroup});
  EXPECT_EQ(alerts_.Texts(), Lines{"Server " + server.ServerName() + " asks for a login to read " + kGroup +
                                    " (\"480 authentication required\"), and none is stored; add one under "
                                    "Preferences or with parchlet-sync login"});
  EXPECT_EQ(LastArticle(kGroup), 5);
  EXPECT_EQ(Completions(), std::vector<uint32>{READ_HEADERS});
}

// A file an earlier version left without number and message-id is not an
// article yet: the fetch of its number replaces it.
TEST_F(HeadersTest, AFileLeftBrokenByAnEarlierVersionIsReplaced) {
  ScriptedServer server;
  Serve(server, 1, 2);
  ServeHeads(server, 1, 2);
  Subscribe(kGroup, server.ServerName(), 0);
  WriteArticle(ArticlePath(kGroup, IdOf(2)), "", "unread", nullptr);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2}));
  ExpectWhole(1);
  ExpectWhole(2);
  EXPECT_TRUE(alerts_.Texts().empty());
}

// What a process killed while storing an article left behind is hidden
// from every listing and removed by the next fetch.
TEST_F(HeadersTest, ALeftoverOfAKilledProcessIsRemovedAndNeverListed) {
  ScriptedServer server;
  Serve(server, 1, 1);
  ServeHeads(server, 1, 1);
  Subscribe(kGroup, server.ServerName(), 0);
  const std::string leftover = std::string(StagedFile::kPrefix) + "99999999.1";
  std::ofstream(ArticlePath(kGroup, leftover)) << "Subject: half\n";
  EXPECT_EQ(GroupFolder(alldirs->News(), kGroup).ArticleNames(), Lines{});
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Files(kGroup), FilesFor({1}));
  ExpectWhole(1);
}

// Forty articles onto a disk with room for a few: one alert, not one per
// article, and no other group of the batch is tried; what was stored is
// whole; once there is room the rest comes (each article takes a page of
// the disk).
TEST_F(HeadersTest, AFullDiskStopsTheFetchOnceAndTheNextFetchBringsTheRest) {
  SmallDisk disk(Home() + "/News", 256 * 1024);
  if (!disk.Usable()) GTEST_SKIP() << disk.Why();
  // The news folder is opened anew, on the small disk.
  dirs_ = std::make_unique<NewsDirs>();
  alldirs = dirs_.get();
  ScriptedServer server;
  Serve(server, 1, 40);
  ServeHeads(server, 1, 40);
  Subscribe(kGroup, server.ServerName(), 0);
  Subscribe("misc.other", server.ServerName(), 0);
  disk.FillLeaving(4 * 4096);
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), WithGroup(GET_HEADERS, kGroup),
                        WithGroup(GET_HEADERS, "misc.other"), BMessage(DISCONNECT)}));
  Lines asked = ReaderCommands(server);
  EXPECT_EQ(std::find(asked.begin(), asked.end(), "GROUP misc.other"), asked.end());

  const int32 reached = LastArticle(kGroup);
  ASSERT_GT(reached, 0);
  ASSERT_LT(reached, 40);
  EXPECT_EQ(Files(kGroup), FilesFor(Range(1, reached)));
  for (int32 n = 1; n <= reached; ++n) ExpectWhole(n);
  EXPECT_EQ(alerts_.Texts(), Lines{Stopped("after article " + std::to_string(reached) + " of 40",
                                           "article " + IdOf(reached + 1) +
                                               " could not be stored (No space left on device)")});
  EXPECT_EQ(Completions(), std::vector<uint32>{READ_HEADERS});

  disk.Free();
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(CommandsOf(server, 1), HeadCommands(reached + 1, 40));
  EXPECT_EQ(Files(kGroup), FilesFor(Range(1, 40)));
  for (int32 n = 1; n <= 40; ++n) ExpectWhole(n);
  EXPECT_EQ(LastArticle(kGroup), 40);
  EXPECT_EQ(alerts_.Texts().size(), 1u);
}

}  // namespace
