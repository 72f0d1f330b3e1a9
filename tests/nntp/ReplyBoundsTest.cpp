// SPDX-License-Identifier: GPL-3.0-or-later
// A server that never ends a reply, floods, trickles or numbers without
// end costs bounded time, memory and disk: each request ends with one alert
// that names the server and the limit, and nothing is stored half.
#include <gtest/gtest.h>

#include "nntp/ReplyLimits.h"
#include "tests/nntp/HeadersFixture.h"

namespace {

// The tests share one shape: script a server that misbehaves in one way, run a batch, then compare
// the files on disk and the alerts. Alert texts are matched word for word, so a changed wording in
// the engine must be changed here too.
class ReplyBoundsTest : public HeadersTest {
 protected:
  // Set while the engine waits for work: the batch posted after it sees it.
  void Limit(void (*change)(ReplyLimits*)) {
    // Starts from the defaults on each call, so a second Limit in one test would undo the first
    // rather than add to it.
    ReplyLimits limits;
    change(&limits);
    engine_.SetLimits(limits);
  }
  // The result says that the batch ended, not that a body was stored: the tests below expect true
  // for refused bodies as well and look at the file and the alerts for the outcome.
  bool FetchBody(const ScriptedServer& server, int32 number) {
    return RunBatch({Connect(server.ServerName()), WithGroup(SELECT_GROUP, kGroup),
                     GetBodyOf(kGroup, number, IdOf(number)), BMessage(DISCONNECT)});
  }
  // Puts an article in the state a header fetch leaves for FetchBody: headers on disk, no body,
  // location "remote". The message id attribute is written with its closing NUL.
  void StoreHeaderOf(int32 number) {
    WriteArticle(ArticlePath(kGroup, IdOf(number)), HeadersOf(number), "unread", "remote");
    disk::SetXattr(ArticlePath(kGroup, IdOf(number)), "PARCH:msgid", IdOf(number) + '\0');
  }
  // The part the size alerts have in common. The caller adds the limit and what follows, such as
  // "256 KiB; the stored list was kept".
  static std::string Over(const std::string& text, const ScriptedServer& server) {
    return text + " from server " + server.ServerName() + " passed the limit of ";
  }
};

TEST_F(ReplyBoundsTest, AHeadThatNeverEndsIsSkippedAtItsLimit) {
  ScriptedServer server;
  Serve(server, 1, 2);
  // The status line is good and every line after it is short and complete, but the closing dot
  // never comes, so only the size of the whole header can end it. No Limit call here: the 1 MiB in
  // the alert is the default.
  server.On("HEAD 1", Reply::Raw("221 1 <art1@example.net> head\r\n").ThenForever("X-Filler: " + std::string(90, 'x') + "\r\n"));
  ServeHeads(server, 2, 2);
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_TRUE(Files(kGroup).empty());
  // The number moves over the skipped article. Were it still 0, the next fetch would ask for the
  // endless header again and never reach article 2.
  EXPECT_EQ(LastArticle(kGroup), 1);
  EXPECT_EQ(alerts_.Texts(), Lines{"Headers of misc.test stopped after article 1 of 2: " +
                                   Over("the header of article 1", server) +
                                   "1 MiB; it was skipped; the next fetch goes on from there"});
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Files(kGroup), FilesFor({2}));
}

TEST_F(ReplyBoundsTest, AListThatNeverEndsKeepsTheStoredList) {
  // A flood line is 23 bytes with its line end, so 262144 bytes are passed during the 11398th
  // line; no single line is long.
  Limit([](ReplyLimits* limits) { limits->list = 256 * 1024; });
  ScriptedServer server({{"LIST", Reply::Raw("215 list follows\r\n").ThenForever("alt.flood.group 1 1 y\r\n")}});
  disk::Write(ServerFilePath(server.ServerName()), "alt.old\n");
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), GetList(server.ServerName()), BMessage(DISCONNECT)}));
  EXPECT_EQ(disk::Read(ServerFilePath(server.ServerName())), "alt.old\n");
  EXPECT_EQ(alerts_.Texts(), Lines{"The group list was not stored: " + Over("the group list", server) +
                                   "256 KiB; the stored list was kept"});
}

// Every number answered with one article stored already: no new article in
// a run of numbers ends the fetch, said once; the next goes on after them.
TEST_F(ReplyBoundsTest, AServerThatNumbersWithoutEndEndsTheFetchAfterARunWithoutNewArticles) {
  Limit([](ReplyLimits* limits) {
    limits->articlesPerFetch = 40;
    limits->numbersWithoutNew = 100;
  });
  ScriptedServer server;
  Serve(server, 1, 2147483647);
  server.On("HEAD *", Head(10, IdOf(10), HeadersOf(10)));
  Subscribe(kGroup, server.ServerName(), 10);
  StoreHeaderOf(10);
  disk::SetXattr(ArticlePath(kGroup, IdOf(10)), "NEWS:msgnumber", std::string("\x0a\0\0\0", 4));
  ASSERT_TRUE(Fetch(server));
  Lines commands = ReaderCommands(server);
  // Three batches of 40: the third ends the run past 100 numbers.
  ASSERT_EQ(commands.size(), 121u);
  EXPECT_EQ(commands[1], "HEAD 11");
  EXPECT_EQ(commands.back(), "HEAD 130");
  EXPECT_EQ(LastArticle(kGroup), 130);
  EXPECT_EQ(alerts_.Texts(), Lines{"Server " + server.ServerName() +
                                   " gave no new article of misc.test in the 120 numbers from 11 to 130; this fetch "
                                   "stopped there, the next one goes on after them"});
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(ReaderCommands(server)[122], "HEAD 131");
}

struct BatchCase {
  const char* name;
  int32 high;                  // of the GROUP reply; every number up to it is asked
  std::vector<int32> present;  // the numbers that have an article
  int32 last;                  // the group's number after the one fetch
  bool said;                   // a run without new articles ended it
  int32 count = 0;             // what the GROUP reply counts; 0: every number
};

void PrintTo(const BatchCase& c, std::ostream* out) { *out << c.name; }

class Batches : public ReplyBoundsTest, public ::testing::WithParamInterface<BatchCase> {};

// Batches of 10 numbers, each stored and noted before the next; 30
// numbers without a new article end the fetch, and so does the server's
// own count of its articles.
TEST_P(Batches, TakeTheWholeBacklogInOneFetchUnlessTheNumbersRunDry) {
  const BatchCase& c = GetParam();
  Limit([](ReplyLimits* limits) {
    limits->articlesPerFetch = 10;
    limits->numbersWithoutNew = 30;
  });
  ScriptedServer server;
  server.On(std::string("GROUP ") + kGroup, Reply::Line("211 " + std::to_string(c.count > 0 ? c.count : c.high) +
                                                         " 1 " + std::to_string(c.high) + " " + kGroup));
  for (int32 n : c.present) server.On("HEAD " + std::to_string(n), Head(n, IdOf(n), HeadersOf(n)));
  server.On("HEAD *", Reply::Line("423 no such article"));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(LastArticle(kGroup), c.last);
  std::vector<int32> stored;
  for (int32 n : c.present)
    if (n <= c.last) stored.push_back(n);
  EXPECT_EQ(Files(kGroup), FilesFor(stored));
  EXPECT_EQ(alerts_.Texts().size(), c.said ? 1u : 0u) << (alerts_.Texts().empty() ? "" : alerts_.Texts()[0]);
  Lines commands = ReaderCommands(server);
  EXPECT_EQ(commands.back(), "HEAD " + std::to_string(c.last));
}

std::vector<int32> Numbers(int32 first, int32 last) {
  std::vector<int32> numbers;
  for (int32 n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

std::vector<int32> Join(std::vector<int32> a, const std::vector<int32>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Batches,
    ::testing::Values(BatchCase{"AllOfManyBatches", 95, Numbers(1, 95), 95, false},
                      BatchCase{"GapsShorterThanTheBound", 95, Join(Numbers(1, 5), Numbers(31, 95)), 95, false},
                      BatchCase{"NumbersWithoutArticlesToTheEnd", 200, Numbers(1, 5), 40, true},
                      BatchCase{"AGapAtTheStart", 95, Numbers(40, 95), 30, true},
                      // No more new articles than the server says it has.
                      BatchCase{"TheServersOwnCount", 95, Numbers(1, 95), 20, false, 20}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

TEST_F(ReplyBoundsTest, BytesThatTrickleEndTheRequestAtTheLineTime) {
  // Shortened from a minute: a byte every 20 ms never makes a line in 150 ms.
  Limit([](ReplyLimits* limits) { limits->lineTime = 150 * 1000; });
  ScriptedServer server;
  Serve(server, 1, 1);
  server.On("HEAD 1", Head(1, IdOf(1), HeadersOf(1)).InPiecesOf(1, std::chrono::milliseconds(20)));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_TRUE(Files(kGroup).empty());
  EXPECT_EQ(LastArticle(kGroup), 0);
  EXPECT_EQ(alerts_.Texts(), Lines{"Headers of misc.test stopped at article 1 of 1: server " + server.ServerName() +
                                   " sent no complete line for 150 ms; the next fetch goes on from there"});
}

TEST_F(ReplyBoundsTest, ABodyLineUpToTheLimitIsStoredWholeAndALongerOneIsRefused) {
  // Article 1 has a line of 200 KiB, well within the limit. Article 2 sends one whole line and
  // then 4096-byte pieces with no line end, so 128 pieces reach the limit.
  Limit([](ReplyLimits* limits) { limits->line = 512 * 1024; });
  const std::string wide(200 * 1024, 'w');
  ScriptedServer server({
      {"GROUP misc.test", Reply::Line("211 2 1 2 misc.test")},
      {"ARTICLE <art1@example.net>", Reply::Text("220 1 <art1@example.net> article\n" + HeadersOf(1) + "\n" + wide + "\n.")},
      {"ARTICLE <art2@example.net>",
       Reply::Raw("220 2 <art2@example.net> article\r\n\r\nfirst line\r\n").ThenForever(std::string(4096, 'z'))},
  });
  Subscribe(kGroup, server.ServerName());
  StoreHeaderOf(1);
  StoreHeaderOf(2);
  ASSERT_TRUE(FetchBody(server, 1));
  // EXPECT_TRUE around == keeps 200 KiB of text out of the failure message.
  EXPECT_TRUE(disk::Read(ArticlePath(kGroup, IdOf(1))) == HeadersOf(1) + "\n" + wide + "\n");
  EXPECT_EQ(Text(ArticlePath(kGroup, IdOf(1)), "PARCH:location"), "local");
  EXPECT_TRUE(alerts_.Texts().empty());

  ASSERT_TRUE(FetchBody(server, 2));
  // "first line" had arrived whole before the refusal, yet the file is still the bare headers, and
  // "remote" lets the body be fetched again.
  EXPECT_EQ(disk::Read(ArticlePath(kGroup, IdOf(2))), HeadersOf(2));
  EXPECT_EQ(Text(ArticlePath(kGroup, IdOf(2)), "PARCH:location"), "remote");
  EXPECT_EQ(alerts_.Texts(), Lines{"The body of article 2 was not stored: server " + server.ServerName() +
                                   " sent a line longer than 512 KiB; fetch it again to read it"});
}

TEST_F(ReplyBoundsTest, ABodyPastItsLimitIsNotStored) {
  // The empty line in the reply ends the header block, so what follows counts as body. At 13 bytes
  // a line, 65536 bytes are passed in the 5042nd.
  Limit([](ReplyLimits* limits) { limits->body = 64 * 1024; });
  ScriptedServer server({
      {"GROUP misc.test", Reply::Line("211 1 1 1 misc.test")},
      {"ARTICLE <art1@example.net>",
       Reply::Raw("220 1 <art1@example.net> article\r\nSubject: s\r\n\r\n").ThenForever("a body line\r\n")},
  });
  Subscribe(kGroup, server.ServerName());
  StoreHeaderOf(1);
  ASSERT_TRUE(FetchBody(server, 1));
  EXPECT_EQ(disk::Read(ArticlePath(kGroup, IdOf(1))), HeadersOf(1));
  EXPECT_EQ(Text(ArticlePath(kGroup, IdOf(1)), "PARCH:location"), "remote");
  EXPECT_EQ(alerts_.Texts(), Lines{"The body of article 1 was not stored: " + Over("the body of article 1", server) +
                                   "64 KiB; fetch it again to read it"});
}

// The header block of an article is held to the header limit.
TEST_F(ReplyBoundsTest, AnArticleHeaderPastItsLimitIsNotStored) {
  // No empty line ever comes, so all of it is still header: 102 bytes a line pass 16384 in the
  // 161st. The alert therefore names the body as what is missing and the header as what was too
  // long.
  Limit([](ReplyLimits* limits) { limits->head = 16 * 1024; });
  ScriptedServer server({
      {"GROUP misc.test", Reply::Line("211 1 1 1 misc.test")},
      {"ARTICLE <art1@example.net>",
       Reply::Raw("220 1 <art1@example.net> article\r\n").ThenForever("X-Filler: " + std::string(90, 'x') + "\r\n")},
  });
  Subscribe(kGroup, server.ServerName());
  StoreHeaderOf(1);
  ASSERT_TRUE(FetchBody(server, 1));
  EXPECT_EQ(disk::Read(ArticlePath(kGroup, IdOf(1))), HeadersOf(1));
  EXPECT_EQ(Text(ArticlePath(kGroup, IdOf(1)), "PARCH:location"), "remote");
  EXPECT_EQ(alerts_.Texts(), Lines{"The body of article 1 was not stored: " + Over("the header of article 1", server) +
                                   "16 KiB; fetch it again to read it"});
}

}  // namespace
