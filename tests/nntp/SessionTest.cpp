// SPDX-License-Identifier: GPL-3.0-or-later
// The session's reads against the scripted server: every outcome a read
// can end with, each over every split of the reply's bytes, and the line
// reader's rules (CR LF across receives, bare LFs, NULs, long transfers,
// what is logged).
#include "nntp/Session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include <chrono>
#include <thread>

#include "core/Globals.h"
#include "kit/net/ServerAddress.h"
#include "kit/support/Clock.h"
#include "tests/nntp/FakeProfile.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempHome.h"

using Reply = ScriptedReply;
using Lines = std::vector<std::string>;

namespace {

class SessionTest : public TempHomeTest {
 protected:
  void SetUp() override {
    logPath_ = Home() + "/Parchlet.log";
    logfile.SetTo(logPath_.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
    // Short, for the cases with a short line limit.
    server_.SetGreeting(Reply::Line("200 hi"));
    server_.On("MODE READER", Reply::Line("200 reader"));
    server_.On("CAPABILITIES", Reply::Line("500 what?"));
  }
  void TearDown() override { logfile.Unset(); }

  // Opens the session on the scripted server: greeting, CAPABILITIES and
  // MODE READER.
  void Open() {
    session_.SetLimits(limits_);
    std::string why;
    ASSERT_EQ(session_.Open(server_.ServerName(), &profile_, &why), Outcome::kOk) << why;
  }
  // Sends TEST, which the server answers with `reply`.
  void Answer(Reply reply) {
    server_.On("TEST", std::move(reply), 1);
    ASSERT_NO_FATAL_FAILURE(Open());
    session_.Send("TEST\r\n", true);
  }
  std::string Log() const {
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Server() const { return "server " + server_.ServerName(); }

  std::string logPath_;
  ScriptedServer server_;
  FakeProfile profile_;
  ReplyLimits limits_;
  std::atomic<bool> stop_{false};
  Session session_{&stop_};
};

// What one reply is read as: its status line, the lines of its block, and
// the outcome that ends the block; or the outcome of the status read.
struct ReadCase {
  const char* name;
  std::string bytes;
  bool closes;            // the server closes after the bytes
  Outcome status;         // of the status read
  int32 code;             // kBlockFollows: the lines of a block follow
  Lines block;
  Outcome ends;           // what ends the block
  std::string why;        // beside the outcome that ends it ("%s": the server)
  size_t lineLimit = 1024 * 1024;
  size_t budget = 1024 * 1024;
  bigtime_t lineTime = 60 * 1000 * 1000;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

constexpr int32 kBlockFollows = 224;

class SessionOutcomes : public SessionTest, public ::testing::WithParamInterface<ReadCase> {
 protected:
  // Reads the reply as ReadCase says, the bytes cut at `split`.
  void ReadWithSplit(size_t split) {
    const ReadCase& c = GetParam();
    SCOPED_TRACE("split at " + std::to_string(split));
    limits_.line = c.lineLimit;
    limits_.lineTime = c.lineTime;
    Reply reply = Reply::Raw(c.bytes);
    if (split > 0) reply.SplitAt({split}, std::chrono::milliseconds(2));
    if (c.closes) reply.ThenClose();
    if (c.bytes.empty()) reply = Reply::Silence();
    ASSERT_NO_FATAL_FAILURE(Answer(reply));
    ServerLine line;
    ASSERT_EQ(session_.ReadStatus(&line), c.status) << line.line;
    if (c.status != Outcome::kOk && c.status != Outcome::kRefused) return ExpectEnd(line);
    EXPECT_EQ(line.code, c.code);
    if (c.code != kBlockFollows) return;
    Lines block;
    ReplyBudget budget(c.budget, "the test block");
    Outcome read;
    while ((read = session_.ReadBlockLine(&line, &budget)) == Outcome::kOk) block.push_back(line.line);
    EXPECT_EQ(block, c.block);
    EXPECT_EQ(read, c.ends);
    if (read != Outcome::kEnd) ExpectEnd(line);
  }
  // A read that ends the connection says why, and so does every read after.
  void ExpectEnd(const ServerLine& line) {
    const ReadCase& c = GetParam();
    std::string why = c.why;
    if (size_t at = why.find("%s"); at != std::string::npos) why.replace(at, 2, Server());
    EXPECT_EQ(line.why, why);
    EXPECT_FALSE(session_.IsOpen());
    ServerLine after;
    EXPECT_EQ(session_.ReadStatus(&after), Outcome::kClosed);
    EXPECT_EQ(after.why, why);
    EXPECT_EQ(session_.Send("GROUP a\r\n", true), Outcome::kClosed);
  }
};

}  // namespace

TEST_P(SessionOutcomes, AreTheSameWhereverTheBytesAreCut) {
  const ReadCase& c = GetParam();
  // A time-out takes its time: once is enough.
  const size_t splits = c.lineTime < 1000 * 1000 ? 1 : c.bytes.size();
  for (size_t split = 0; split < splits; ++split) {
    session_.Disconnect();
    ReadWithSplit(split);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(server_.Connections(), splits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionOutcomes,
    ::testing::Values(
        ReadCase{"Status", "211 5 1 5 misc.test\r\n", false, Outcome::kOk, 211, {}, Outcome::kEnd, ""},
        ReadCase{"Refusal", "430 no such article\r\n", false, Outcome::kRefused, 430, {}, Outcome::kEnd, ""},
        ReadCase{"Block", "224 follows\r\nfirst\r\n..dotted\r\n\r\n. \r\n.\r\n", false, Outcome::kOk, 224,
                 {"first\n", ".dotted\n", "\n", " \n"}, Outcome::kEnd, ""},
        ReadCase{"LostInTheStatusLine", "211 cut off", true, Outcome::kLost, 0, {}, Outcome::kEnd, ""},
        ReadCase{"LostInTheBlock", "224 follows\r\nfirst\r\nsec", true, Outcome::kOk, 224, {"first\n"},
                 Outcome::kLost, ""},
        ReadCase{"LostBeforeTheEnd", "224 follows\r\nfirst\r\n", true, Outcome::kOk, 224, {"first\n"},
                 Outcome::kLost, ""},
        ReadCase{"SilentInTheBlock", "224 follows\r\nfirst\r\nsec", false, Outcome::kOk, 224, {"first\n"},
                 Outcome::kTimedOut, "%s sent no complete line for 100 ms", 1024 * 1024, 1024 * 1024,
                 100 * 1000},
        ReadCase{"StatusLineTooLong", "211 " + std::string(40, 'x') + "\r\n", false, Outcome::kTooLong, 0, {},
                 Outcome::kEnd, "%s sent a line longer than 16 bytes", 16},
        ReadCase{"BlockLineTooLong", "224 follows\r\nshort\r\n" + std::string(40, 'x') + "\r\n.\r\n", false,
                 Outcome::kOk, 224, {"short\n"}, Outcome::kTooLong, "%s sent a line longer than 16 bytes", 16},
        ReadCase{"BlockPastItsBudget", "224 follows\r\nfirst\r\nsecond\r\n.\r\n", false, Outcome::kOk, 224,
                 {"first\n"}, Outcome::kTooLong, "the test block from %s passed the limit of 10 bytes",
                 1024 * 1024, 10}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Between replies: a reply being read is read whole.
TEST_F(SessionTest, AStopIsAnOutcomeAndEndsTheConnection) {
  ASSERT_NO_FATAL_FAILURE(Answer(Reply::Text("224 follows\nfirst\n.\n211 next")));
  ServerLine line;
  ReplyBudget budget(100, "the test block");
  ASSERT_EQ(session_.ReadStatus(&line), Outcome::kOk);
  stop_ = true;
  ASSERT_EQ(session_.ReadBlockLine(&line, &budget), Outcome::kOk);
  ASSERT_EQ(session_.ReadBlockLine(&line, &budget), Outcome::kEnd);
  EXPECT_EQ(session_.ReadStatus(&line), Outcome::kStopped);
  EXPECT_FALSE(session_.IsOpen());
  EXPECT_TRUE(server_.WaitForClosed(1));
}

// A stop asked for while the session waits on a server that went silent
// in the middle of a reply ends the wait at once, not at the silence
// time-out; so does one asked for before a wait begins.
TEST_F(SessionTest, AStopEndsAWaitForASilentServerAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Answer(Reply::Raw("224 follows\r\nfirst\r\nsec")));
  ServerLine line;
  ReplyBudget budget(1024, "the test block");
  ASSERT_EQ(session_.ReadStatus(&line), Outcome::kOk);
  ASSERT_EQ(session_.ReadBlockLine(&line, &budget), Outcome::kOk);
  const bigtime_t began = system_time();
  std::thread stopper([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop_ = true;
    session_.Wake();
  });
  EXPECT_EQ(session_.ReadBlockLine(&line, &budget), Outcome::kStopped);
  stopper.join();
  EXPECT_LT(system_time() - began, limits_.silence / 4);
  EXPECT_EQ(line.why, "");
  EXPECT_FALSE(session_.IsOpen());
  EXPECT_TRUE(server_.WaitForClosed(1));

  // Cleared with the stop, the next connection waits as usual.
  stop_ = false;
  session_.ClearWake();
  session_.Disconnect();
  ASSERT_NO_FATAL_FAILURE(Answer(Reply::Line("211 1 1 1 g").After(std::chrono::milliseconds(20))));
  EXPECT_EQ(session_.ReadStatus(&line), Outcome::kOk);
}

// A reply that has begun and then trickles (a byte every few milliseconds,
// so that its lines come in time) ends once a span of it brought too
// little; the test clock moves past the span.
TEST_F(SessionTest, AReplyThatTricklesEndsAsTooSlow) {
  TestClock clock(1700000000);
  limits_.lineTime = 3600 * limits_.lineTime;
  std::string trickle = "224 follows\r\n";
  for (int i = 0; i < 400; ++i) trickle += "l" + std::to_string(i) + "\r\n";
  ASSERT_NO_FATAL_FAILURE(Answer(Reply::Raw(trickle).InPiecesOf(2, std::chrono::milliseconds(2))));
  ServerLine line;
  ReplyBudget budget(1024 * 1024, "the test block");
  ASSERT_EQ(session_.ReadStatus(&line), Outcome::kOk);
  ASSERT_EQ(session_.ReadBlockLine(&line, &budget), Outcome::kOk);
  clock.Advance(limits_.slowSpan);
  Outcome read;
  while ((read = session_.ReadBlockLine(&line, &budget)) == Outcome::kOk) {
  }
  EXPECT_EQ(read, Outcome::kTimedOut);
  EXPECT_EQ(line.why, Server() + " sends too slowly: under 256 bytes a second for 60 s");
  EXPECT_FALSE(session_.IsOpen());
}

// A reply faster than the pace comes whole, however many spans it takes.
TEST_F(SessionTest, AReplyFasterThanThePaceComesWhole) {
  limits_.slowRate = 10;
  limits_.slowSpan = 150 * 1000;
  std::string reply = "224 follows\r\n";
  for (int i = 0; i < 40; ++i) reply += std::string(60, char('a' + i % 26)) + "\r\n";
  ASSERT_NO_FATAL_FAILURE(Answer(Reply::Raw(reply + ".\r\n").InPiecesOf(62, std::chrono::milliseconds(5))));
  ServerLine line;
  ReplyBudget budget(1024 * 1024, "the test block");
  ASSERT_EQ(session_.ReadStatus(&line), Outcome::kOk);
  int lines = 0;
  Outcome read;
  while ((read = session_.ReadBlockLine(&line, &budget)) == Outcome::kOk) ++lines;
  EXPECT_EQ(read, Outcome::kEnd) << line.why;
  EXPECT_EQ(lines, 40);
}

TEST_F(SessionTest, NoConnectionIsClosedAndAFailedOpenIsUnopened) {
  ServerLine line;
  EXPECT_EQ(session_.ReadStatus(&line), Outcome::kClosed);
  EXPECT_EQ(line.why, "");
  server_.SetGreeting(Reply::Line("502 you may not read here"));
  std::string why;
  EXPECT_EQ(session_.Open(server_.ServerName(), &profile_, &why), Outcome::kRefused);
  EXPECT_EQ(why, "The server refused the connection: 502 you may not read here");
  // Said once by the open: the requests after it add nothing.
  EXPECT_EQ(session_.ReadStatus(&line), Outcome::kUnopened);
  EXPECT_EQ(line.why, "");
  EXPECT_TRUE(server_.Commands().empty());
}

TEST_F(SessionTest, TwoLinesInOneReceiveNeedNoSecondReceive) {
  ASSERT_NO_FATAL_FAILURE(Answer(Reply::Raw("200 one\r\n201 two\r\n").ThenClose()));
  ServerLine line;
  ASSERT_EQ(session_.ReadStatus(&line), Outcome::kOk);
  EXPECT_EQ(line.line, "200 one");
  ASSERT_EQ(session_.ReadStatus(&line), Outcome::kOk);
  EXPECT_EQ(line.line, "201 two");
  EXPECT_TRUE(session_.IsOpen());  // a receive would have seen the close
  EXPECT_EQ(session_.ReadStatus(&line), Outcome::kLost);
  EXPECT_FALSE(session_.IsOpen());
}

TEST_F(SessionTest, ALineInManyPiecesComesOutWhole) {
  ASSERT_NO_FATAL_FAILURE(Answer(Reply::Line("200 a reply in three pieces").SplitAt({5, 12})));
  ServerLine line;
  ASSERT_EQ(session_.ReadStatus(&line), Outcome::kOk);
  EXPECT_EQ(line.line, "200 a reply in three pieces");
}

TEST_F(SessionTest, ABareLineFeedDoesNotEndALineAndANulDoesNotSplitIt) {
  ASSERT_NO_FATAL_FAILURE(Answer(Reply::Raw(std::string("200 a\nb\0.\r\nnext\r\n", 17))));
  ServerLine line;
  ASSERT_EQ(session_.ReadStatus(&line), Outcome::kOk);
  EXPECT_EQ(line.line, "200 a\nb?.");
  ASSERT_EQ(session_.ReadLine(&line), Outcome::kOk);
  EXPECT_EQ(line.line, "next");
}

TEST_F(SessionTest, TheLongestLineFitsAndALongerOneEndsTheConnection) {
  limits_.line = 998;
  const std::string fits(998, 'f'), tooLong(1500, 't');
  ASSERT_NO_FATAL_FAILURE(Answer(Reply::Raw(fits + "\r\n" + tooLong + "\r\nnext\r\n").InPiecesOf(900, std::chrono::milliseconds(0))));
  ServerLine line;
  ASSERT_EQ(session_.ReadLine(&line), Outcome::kOk);
  EXPECT_EQ(line.line, fits);
  EXPECT_EQ(session_.ReadLine(&line), Outcome::kTooLong);
  EXPECT_EQ(line.why, Server() + " sent a line longer than 998 bytes");
  EXPECT_EQ(session_.ReadLine(&line), Outcome::kClosed);
}

TEST_F(SessionTest, ALongTransferKeepsEveryLine) {
  std::string reply = "224 follows\r\n";
  for (int i = 0; i < 400; ++i) reply += std::to_string(i) + std::string(600, 'x') + "\r\n";
  ASSERT_NO_FATAL_FAILURE(Answer(Reply::Raw(reply + ".\r\n")));
  ServerLine line;
  ASSERT_EQ(session_.ReadStatus(&line), Outcome::kOk);
  ReplyBudget budget(1024 * 1024, "the test block");
  for (int i = 0; i < 400; ++i) {
    ASSERT_EQ(session_.ReadBlockLine(&line, &budget), Outcome::kOk) << i;
    ASSERT_EQ(line.line, std::to_string(i) + std::string(600, 'x') + "\n");
  }
  EXPECT_EQ(session_.ReadBlockLine(&line, &budget), Outcome::kEnd);
}

TEST_F(SessionTest, ALostConnectionFailsEveryLaterSendAndReadAndASendOnNoneIsNotLogged) {
  ASSERT_NO_FATAL_FAILURE(Answer(Reply::Raw("200 cut off in the mid").ThenClose()));
  ServerLine line;
  EXPECT_EQ(session_.ReadStatus(&line), Outcome::kLost);
  const std::string logged = Log();
  EXPECT_EQ(session_.Send("GROUP a\r\n", true), Outcome::kClosed);
  EXPECT_EQ(session_.ReadStatus(&line), Outcome::kClosed);
  EXPECT_EQ(Log(), logged);
}

TEST_F(SessionTest, StatusLinesAreLoggedAndSuccessesSetOff) {
  server_.SetGreeting(Reply::Raw("205 hello\r\n"));
  ServerAddress address;
  ASSERT_EQ(ServerAddress::Parse(server_.ServerName(), address), B_OK);
  ASSERT_EQ(session_.Connect(address.host.c_str(), address.port), B_OK);
  // The reply is scripted before the command goes: the server may read it at once.
  server_.On("TEST", Reply::Raw("480 login\r\n999 odd\r\n1000 no\r\ndata line\r\n211 1 2 3 g\r\n200 ok\r\n"));
  session_.Send("TEST\r\n", false);
  ServerLine line;
  for (int i = 0; i < 7; ++i) ASSERT_FALSE(Gone(session_.ReadStatus(&line))) << i;
  EXPECT_EQ(Log(), "\n205 hello\n480 login\n999 odd\n211 1 2 3 g\n\n200 ok\n");
}

TEST(ReplyCode, ReadsLikeALeadingNumber) {
  EXPECT_EQ(ReplyCode("211 5 1 5 g", 0), 211);
  EXPECT_EQ(ReplyCode("  340 go", 0), 340);
  EXPECT_EQ(ReplyCode("Subject: x", 17), 17);
  EXPECT_EQ(ReplyCode("", 205), 205);
}
