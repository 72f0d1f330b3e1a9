// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted server is what the engine's protocol tests stand on, so its
// own behaviour is checked here with a plain client.
#include "tests/support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/NntpTestClient.h"

namespace {

using Reply = ScriptedServer::Reply;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

// Runs a ScriptedServer on a local port and talks to it with NntpTestClient, checking both what
// the client reads and what the server noted down. A test hands the server a list of pattern and
// reply rules, may then set greetings or a command limit, and connects after that, so the script
// is complete before the first byte is exchanged. Replies are built as values that can be cut into
// pieces, delayed, left out or ended by a close. Commands, raw bytes and posted articles are read
// back from the server afterwards, for the whole server or by connection number, counted from
// zero.
TEST(ScriptedServer, AnswersByFirstMatchingRuleAndRecordsCommands) {
  ScriptedServer server({
      {"GROUP test.a", Reply::Line("211 2 1 2 test.a")},
      {"HEAD 1", Reply::Line("221 first"), 1},
      {"HEAD 1", Reply::Line("221 again")},
      {"HEAD *", Reply::Line("423 no such article")},
  });
  server.SetGreeting(Reply::Line("201 hello"));
  NntpTestClient client;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
  EXPECT_EQ("201 hello", client.Greeting());
  EXPECT_EQ("211 2 1 2 test.a", client.Command("GROUP test.a"));
  EXPECT_EQ("221 first", client.Command("HEAD 1"));
  EXPECT_EQ("221 again", client.Command("HEAD 1"));
  EXPECT_EQ("423 no such article", client.Command("HEAD 7"));
  EXPECT_EQ("500 command not recognized", client.Command("QUIT"));
  EXPECT_EQ((Lines{"GROUP test.a", "HEAD 1", "HEAD 1", "HEAD 7", "QUIT"}), server.Commands());
  EXPECT_EQ("GROUP test.a\r\nHEAD 1\r\nHEAD 1\r\nHEAD 7\r\nQUIT\r\n", server.Received(0));
  EXPECT_EQ("127.0.0.1:" + std::to_string(server.port()), server.ServerName());
}

TEST(ScriptedServer, TextRepliesGoOutWithCrLf) {
  // The script gives bare newlines and the client still finds proper line ends. The doubled dot is
  // sent as written and undone by the client's ReadBlock, so "..dot" is read as ".dot", and the
  // lone "." ends the block.
  ScriptedServer server({{"LIST", Reply::Text("215 list\nalt.test 3 1 y\n..dot 1 1 y\n.")}});
  NntpTestClient client;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
  EXPECT_EQ("215 list", client.Command("LIST"));
  EXPECT_EQ((Lines{"alt.test 3 1 y", ".dot 1 1 y"}), client.ReadBlock().value_or(Lines{"none"}));
  // Line ends that are already CRLF are not doubled, and a missing last one is added.
  EXPECT_EQ("215 a\r\nb\r\n", Reply::Text("215 a\r\nb").Bytes());
}

TEST(ScriptedServer, SplitReplyArrivesComplete) {
  ScriptedReply reply = Reply::Text("221 1 <a@b> head\nSubject: x\n.");
  reply.InPiecesOf(5, 10ms);
  // With CRLF line ends the reply has 18 + 12 + 3 = 33 bytes, so pieces of five make seven of
  // them.
  EXPECT_GT(reply.Pieces().size(), 5u);
  EXPECT_EQ("221 1", reply.Pieces().front());
  ScriptedReply cut = Reply::Line("200 hello");
  // The numbers are byte offsets from the start of the reply, not piece lengths: bytes 0 to 2, 3
  // to 5, and 6 to the end with its CRLF.
  cut.SplitAt({3, 6});
  EXPECT_EQ((Lines{"200", " he", "llo\r\n"}), cut.Pieces());

  ScriptedServer server({{"HEAD 1", reply}});
  server.SetGreeting(cut);
  NntpTestClient client;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
  EXPECT_EQ("200 hello", client.Greeting());
  EXPECT_EQ("221 1 <a@b> head", client.Command("HEAD 1"));
  EXPECT_EQ(Lines{"Subject: x"}, client.ReadBlock().value_or(Lines{}));
}

TEST(ScriptedServer, SilenceLeavesTheClientWaiting) {
  ScriptedServer server({{"BODY 1", Reply::Silence()}, {"DATE", Reply::Line("111 now")}});
  // The short time-out is what ends the wait for the silent reply below; Command then returns an
  // empty string.
  NntpTestClient client(200ms);
  ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
  EXPECT_EQ("", client.Command("BODY 1"));
  EXPECT_EQ("111 now", client.Command("DATE")) << "the connection stays open";
}

TEST(ScriptedServer, ClosesMidReply) {
  // The reply stops in the middle of a line, so the client gets a whole status line and then an
  // unfinished one. ReadLine must give nullopt for the fragment and not hand out "first li" as a
  // line.
  ScriptedServer server({{"BODY 1", Reply::Raw("222 1 <a@b> body\r\nfirst li").ThenClose()}});
  NntpTestClient client;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
  EXPECT_EQ("222 1 <a@b> body", client.Command("BODY 1"));
  EXPECT_EQ(std::nullopt, client.ReadLine());
  EXPECT_TRUE(server.WaitForClosed(1));
}

TEST(ScriptedServer, GreetingCanCloseOrStaySilent) {
  ScriptedServer server;
  // The index selects the connection the greeting is for. Connections 0 and 1 get their own, and
  // connection 2 falls back to the default greeting.
  server.SetGreeting(0, Reply::Close());
  server.SetGreeting(1, Reply::Silence());
  NntpTestClient client(200ms);
  // Connect includes reading the greeting, so it fails both when the server closes at once and
  // when it says nothing until the client's time-out. The same client can connect again after
  // either failure.
  EXPECT_FALSE(client.Connect("127.0.0.1", server.port()));
  EXPECT_FALSE(client.Connect("127.0.0.1", server.port()));
  EXPECT_TRUE(client.Connect("127.0.0.1", server.port()));
  EXPECT_EQ("200 scripted news server ready", client.Greeting());
}

TEST(ScriptedServer, ClosesAfterSoManyCommands) {
  ScriptedServer server({{"*", Reply::Line("200 ok")}});
  server.CloseAfterCommands(2);
  NntpTestClient client;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
  EXPECT_EQ("200 ok", client.Command("ONE"));
  EXPECT_EQ("200 ok", client.Command("TWO"));
  // The third command meets a closed connection: it gets no reply and is missing from the server's
  // record as well.
  EXPECT_EQ("", client.Command("THREE"));
  EXPECT_EQ((Lines{"ONE", "TWO"}), server.Commands());
}

TEST(ScriptedServer, ServesConnectionsOneAfterTheOther) {
  ScriptedServer server({{"MODE READER", Reply::Line("200 reader")}});
  server.SetGreeting(1, Reply::Line("201 second"));
  for (const char* greeting : {"200 scripted news server ready", "201 second"}) {
    // The client lives for one pass of the loop, so the first connection has ended before the
    // second begins, and WaitForClosed(2) below can be met.
    NntpTestClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
    EXPECT_EQ(greeting, client.Greeting());
    EXPECT_EQ("200 reader", client.Command("MODE READER"));
  }
  EXPECT_TRUE(server.WaitForClosed(2));
  EXPECT_EQ(2u, server.Connections());
  EXPECT_EQ(Lines{"MODE READER"}, server.Commands(0));
  EXPECT_EQ(Lines{"MODE READER"}, server.Commands(1));
  // Asking for a connection that was never made gives an empty list.
  EXPECT_TRUE(server.Commands(5).empty());
}

TEST(ScriptedServer, RecordsThePostedArticleByteForByte) {
  ScriptedServer server({
      {"POST", Reply::Line("340 send it"), 1},
      {"POST", Reply::Line("340 send it").ThenAfterArticle(Reply::Line("441 refused"))},
  });
  NntpTestClient client;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
  // The article has a doubled dot, blank lines and the final dot line. The server must record it
  // as sent, without undoing the doubling or dropping the terminator.
  const std::string article = "Subject: x\r\n\r\n..dot\r\nbody\r\n\r\n.\r\n";
  EXPECT_EQ("340 send it", client.Command("POST"));
  ASSERT_TRUE(client.Send(article));
  // The first POST rule names no reply for after the article, so the server's default answer
  // comes. The second rule sets one with ThenAfterArticle.
  EXPECT_EQ("240 article posted", client.ReadLine().value_or(""));
  EXPECT_EQ("340 send it", client.Command("POST"));
  // An empty article and the next command go out in one send. The server has to end the article
  // after ".\r\n" and treat the rest as a command, which the 500 reply and the recorded DATE
  // confirm.
  ASSERT_TRUE(client.Send(".\r\nDATE\r\n"));
  EXPECT_EQ("441 refused", client.ReadLine().value_or(""));
  EXPECT_EQ("500 command not recognized", client.ReadLine().value_or(""));
  EXPECT_EQ((Lines{article, ".\r\n"}), server.Articles());
  EXPECT_EQ((Lines{"POST", "POST", "DATE"}), server.Commands());
}

TEST(ScriptedServer, StopsWhileAClientStillHoldsAConnection) {
  // Declared outside the block so that the server is destroyed first, while this connection is
  // still open.
  NntpTestClient client;
  {
    ScriptedServer server({{"BODY 1", Reply::Line("222 body").After(60s)}});
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(client.Send("BODY 1\r\n"));
    // Without this wait the server could be destroyed before it has read the command, and the stop
    // during the 60 second delay would go untested.
    ASSERT_TRUE(server.WaitForCommands(1));
  }
  EXPECT_EQ(std::nullopt, client.ReadLine());
}

}  // namespace
