// The engine's line reader, fed by the scripted server in every shape a
// reply can arrive in.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/nntp/EngineHarness.h"
#include "tests/support/ScriptedServer.h"

using Reply = ScriptedReply;

namespace {

// Checks how ReadString cuts the received bytes into lines, calling it directly instead of through
// a batch. ConnectTo stops the engine, sets the greeting and connects; the greeting carries the
// whole input of a test, split or run together as the case needs. A successful Read leaves one
// line in line_, its CR LF turned into a single line feed. A failed one means either that the line
// is not complete yet or that the connection is gone, and IsConnected tells which.
class LineReaderTest : public EngineTest {
 protected:
  // Connects the (stopped) engine to a server that greets with `greeting`.
  void ConnectTo(ScriptedServer& server, Reply greeting) {
    engine_.Stop();
    server.SetGreeting(std::move(greeting));
    ServerAddress address;
    ASSERT_EQ(ServerAddress::Parse(server.ServerName(), address), B_OK);
    ASSERT_EQ(engine_.Connect(address.host.c_str(), address.port), B_OK);
  }

  bool Read() { return engine_.ReadString(line_, sizeof line_); }

  char line_[NNTPLooper::kLineBufferSize];
};

}  // namespace

TEST_F(LineReaderTest, ALineSplitOverTwoReceivesComesOutWhole) {
  ScriptedServer server;
  ConnectTo(server, Reply::Line("200 split greeting").SplitAt({9}));
  ASSERT_TRUE(Read());
  EXPECT_STREQ(line_, "200 split greeting\n");
}

TEST_F(LineReaderTest, ALineNeedingThreeReceivesCompletesOnTheNextCall) {
  ScriptedServer server;
  // The pieces are "200 a", " greeti" and the rest, with pauses that keep them from arriving
  // together. The first call gives up before the third piece but keeps what it has, so the second
  // returns the whole line.
  ConnectTo(server, Reply::Line("200 a greeting in three pieces").SplitAt({5, 12}, std::chrono::milliseconds(100)));
  EXPECT_FALSE(Read());
  EXPECT_TRUE(engine_.IsConnected());
  ASSERT_TRUE(Read());
  EXPECT_STREQ(line_, "200 a greeting in three pieces\n");
}

TEST_F(LineReaderTest, CarriageReturnAndLineFeedSplitBetweenReceives) {
  ScriptedServer server;
  const std::string text = "200 greeting";
  // The text has 12 characters, so the cut at 13 leaves the carriage return in the first piece and
  // the line feed in the second.
  ConnectTo(server, Reply::Raw(text + "\r\n").SplitAt({text.size() + 1}));
  ASSERT_TRUE(Read());
  EXPECT_STREQ(line_, "200 greeting\n");
}

TEST_F(LineReaderTest, TwoLinesInOneReceiveNeedNoSecondReceive) {
  ScriptedServer server;
  ConnectTo(server, Reply::Raw("200 one\r\n.\r\n").ThenClose());
  ASSERT_TRUE(Read());
  EXPECT_STREQ(line_, "200 one\n");
  ASSERT_TRUE(Read());
  EXPECT_STREQ(line_, ".\n");
  EXPECT_TRUE(engine_.IsConnected());  // a receive would have seen the close
  EXPECT_FALSE(Read());
  EXPECT_FALSE(engine_.IsConnected());
}

TEST_F(LineReaderTest, ABareLineFeedDoesNotEndALine) {
  ScriptedServer server;
  ConnectTo(server, Reply::Raw("200 a\nb\r\n"));
  ASSERT_TRUE(Read());
  EXPECT_STREQ(line_, "200 a\nb\n");
}

TEST_F(LineReaderTest, ANulInsideALineDoesNotSplitIt) {
  ScriptedServer server;
  ConnectTo(server, Reply::Raw(std::string("200 a\0.\r\nnext\r\n", 16)));
  ASSERT_TRUE(Read());
  // The NUL is handed on as a question mark; left as it was, it would end the C string after "200
  // a".
  EXPECT_STREQ(line_, "200 a?.\n");
  ASSERT_TRUE(Read());
  EXPECT_STREQ(line_, "next\n");
}

TEST_F(LineReaderTest, TheLongestLineFitsAndALongerOneIsCutAndPassed) {
  ScriptedServer server;
  // 998 characters and a line feed make 999, and the closing NUL fills 1000 bytes. Of the 1500
  // characters 999 are kept, without a line feed, and the other 501 are dropped so that the next
  // read starts at "next".
  const std::string fits(998, 'f'), tooLong(1500, 't');
  ConnectTo(server, Reply::Raw(fits + "\r\n" + tooLong + "\r\n" + "next\r\n").InPiecesOf(900, std::chrono::milliseconds(0)));
  while (!Read()) ASSERT_TRUE(engine_.IsConnected());
  EXPECT_EQ(std::strlen(line_), 999u);
  EXPECT_EQ(std::string(line_), fits + "\n");

  while (!Read()) ASSERT_TRUE(engine_.IsConnected());
  EXPECT_EQ(std::string(line_), std::string(999, 't'));  // cut, never past the buffer

  while (!Read()) ASSERT_TRUE(engine_.IsConnected());
  EXPECT_STREQ(line_, "next\n");
}

TEST_F(LineReaderTest, ALongTransferKeepsEveryLineAcrossBufferExchanges) {
  ScriptedServer server;
  std::string reply;
  // Lines of 603 to 605 bytes, about 242 kB in all. The number in front shows a line that was
  // lost, doubled or out of order.
  for (int i = 0; i < 400; ++i) reply += std::to_string(i) + std::string(600, 'x') + "\r\n";
  ConnectTo(server, Reply::Raw(reply));
  for (int i = 0; i < 400; ++i) {
    while (!Read()) ASSERT_TRUE(engine_.IsConnected()) << i;
    ASSERT_EQ(std::string(line_), std::to_string(i) + std::string(600, 'x') + "\n");
  }
}

TEST_F(LineReaderTest, ALostConnectionFailsEveryLaterSendAndRead) {
  ScriptedServer server;
  ConnectTo(server, Reply::Raw("200 cut off in the mid").ThenClose());
  // The text has no CR LF, so it is not handed out as a line even when the connection ends.
  EXPECT_FALSE(Read());
  while (engine_.IsConnected()) EXPECT_FALSE(Read());
  EXPECT_EQ(engine_.Send("GROUP a\r\n", true), -1);
  EXPECT_FALSE(Read());
  EXPECT_EQ(Log(), "");  // a send on no connection is not logged
}

TEST_F(LineReaderTest, StatusLinesAreLoggedAndSuccessesSetOff) {
  ScriptedServer server;
  ConnectTo(server, Reply::Raw("205 hello\r\n480 login\r\n999 odd\r\n1000 no\r\ndata line\r\n211 1 2 3 g\r\n200 ok\r\n"));
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(Read());
  // Five of the seven lines are logged; "1000 no" and "data line" do not start with a three-digit
  // code. An empty line goes before 205 and 200, but not before 211.
  EXPECT_EQ(Log(), "\n205 hello\n480 login\n999 odd\n211 1 2 3 g\n\n200 ok\n");
}

TEST_F(LineReaderTest, ReplyCodesReadLikeALeadingNumber) {
  EXPECT_EQ(ReplyCode("211 5 1 5 g\n", 0), 211);
  EXPECT_EQ(ReplyCode("  340 go\n", 0), 340);
  // The second argument is the result when the text does not start with a number; leading blanks
  // do not count against it.
  EXPECT_EQ(ReplyCode("Subject: x\n", 17), 17);
  EXPECT_EQ(ReplyCode("", 205), 205);
}
