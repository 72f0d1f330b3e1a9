// SPDX-License-Identifier: GPL-3.0-or-later
// A window's body batches on one connection: kept after each body for the
// idle time, taken again by the next body, opened anew without a word when
// the server closed it meanwhile, and closed with QUIT when the idle time
// is over. And many bodies of one request, pipelined.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "nntp/Requests.h"
#include "store/KnownCapabilities.h"
#include "store/ServerFile.h"
#include "tests/nntp/HandlerFixture.h"

namespace {

using namespace std::chrono_literals;

const char kGroup[] = "misc.test";

// The bare id, such as "a3@x" for 3. Wire, HeaderLinesOf and Command put the angle brackets round
// it themselves, while Path uses the bare form as the file name.
std::string MessageIdOf(int number) { return "a" + std::to_string(number) + "@x"; }
std::string HeaderLinesOf(int number) { return "From: a@b\nSubject: s" + std::to_string(number) + "\nMessage-ID: <" + MessageIdOf(number) + ">\n"; }
std::string BodyOf(int number) { return "the body of " + MessageIdOf(number) + "\n"; }
// A whole 220 reply: status line, headers, the blank line that ends them, body, and the lone dot
// that ends the text. Lines end in a plain line feed here and the dot has no line end, so it goes
// out through Reply::Text, not as raw bytes.
std::string Wire(int number) {
  return "220 " + std::to_string(number) + " <" + MessageIdOf(number) + "> article\n" + HeaderLinesOf(number) + "\n" +
         BodyOf(number) + ".";
}
Reply Article(int number) { return Reply::Text(Wire(number)); }
// Without the line end, as the server's command lists hold it. A search in the raw received bytes
// has to add "\r\n" itself.
std::string Command(int number) { return "ARTICLE <" + MessageIdOf(number) + ">"; }

// Starts each test with articles 1 to 6 as files that hold headers alone and are marked "remote".
// A fetched body is then visible as a change of both the file's text and its location attribute,
// which is what Stored looks for.
class KeptConnectionTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    server_.On("GROUP misc.test", Reply::Line("211 9 1 9 misc.test"));
    Subscribe(kGroup, server_.ServerName(), 9);
    for (int number = 1; number <= 6; ++number) {
      WriteArticle(Path(number), HeaderLinesOf(number), "unread", "remote");
      // With a message-id on the file the body is asked for by "ARTICLE <id>". Files written
      // without this call, like n7 to n9 below, are asked for by number and need their group
      // selected.
      ASSERT_GE(NewsFile(Path(number).c_str(), B_READ_WRITE).SetMsgID(MessageIdOf(number).c_str()), 0);
    }
  }
  std::string Path(int number) const { return ArticlePath(kGroup, MessageIdOf(number)); }
  // True when the file holds headers, blank line and body exactly and is marked "local" as well.
  // Text without the mark, or the mark without the text, does not count as stored.
  bool Stored(int number) const {
    return disk::Read(Path(number)) == HeaderLinesOf(number) + "\n" + BodyOf(number) &&
           Text(Path(number), "PARCH:location") == "local";
  }
  // What a double-click in a window asks for.
  bool DoubleClick(int number) {
    return RunBatch(requests::Body(server_.ServerName(), kGroup, number, MessageIdOf(number)));
  }
  // The commands of one connection, counted from 0, less those that IsSetUp recognises. What stays
  // includes GROUP, ARTICLE and AUTHINFO, so the expected lists show what the bodies themselves
  // caused.
  Lines CommandsOf(size_t connection) const {
    Lines commands;
    for (const std::string& command : server_.Commands(connection))
      if (!IsSetUp(command)) commands.push_back(command);
    return commands;
  }

  ScriptedServer server_;
};

TEST_F(KeptConnectionTest, BodiesWithinTheIdleTimeShareOneConnection) {
  for (int number = 1; number <= 3; ++number) server_.On(Command(number), Article(number));
  // Each call is a batch of its own that ends before the next begins. One connection in total
  // therefore means it outlived the end of a batch.
  for (int number = 1; number <= 3; ++number) ASSERT_TRUE(DoubleClick(number));
  EXPECT_EQ(server_.Connections(), 1u);
  // By message-id: no group needs selecting.
  EXPECT_EQ(CommandsOf(0), (Lines{Command(1), Command(2), Command(3)}));
  for (int number = 1; number <= 3; ++number) EXPECT_TRUE(Stored(number)) << number;
  // The test finishes within the idle time, so the connection must still be open here.
  EXPECT_EQ(server_.ClosedConnections(), 0u);
  EXPECT_TRUE(alerts_.Texts().empty());
}

// Without a message-id an article is asked for by number, in its group:
// the group is selected once per connection, and again on a new one.
// A known server without compression owes its MODE READER to the first
// command: a connection kept by a batch that sent none serves the next
// batch as it is, reader mode first.
TEST_F(KeptConnectionTest, AConnectionKeptBeforeItsFirstCommandOwesNothing) {
  server_.On("CAPABILITIES", Reply::Text("101 Capability list:\nVERSION 2\nREADER\n."));
  server_.On("MODE READER", Reply::Line("200 reader mode"));
  server_.On(Command(1), Article(1));
  ServerFile file(alldirs->Servers(), server_.ServerName());
  ASSERT_EQ(file.Create(), B_OK);
  ASSERT_EQ(file.SetCompression(false), B_OK);
  known_capabilities::Write(server_.ServerName(), {"VERSION 2", "READER"});
  BMessage keep(DISCONNECT);
  keep.AddBool(requests::kKeepOpen, true);
  ASSERT_TRUE(RunBatch({Connect(server_.ServerName()), keep}));
  ASSERT_TRUE(DoubleClick(1));
  EXPECT_TRUE(Stored(1));
  EXPECT_EQ(server_.Connections(), 1u);
  EXPECT_EQ(server_.Commands(0), (Lines{"CAPABILITIES", "MODE READER", Command(1)}));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
}

// Without a message-id an article is asked for by number, in its group:
// the group is selected once per connection, and again on a new one.
TEST_F(KeptConnectionTest, ArticlesByNumberSelectTheGroupOncePerConnection) {
  // The count of 1 makes this answer good for a single use. It is set before the lasting answer to
  // the same command, so the first ARTICLE 9 meets a closed connection and the repeated one gets
  // the article.
  server_.On("ARTICLE 9", Reply::Close(), 1);
  for (int number = 7; number <= 9; ++number) {
    WriteArticle(ArticlePath(kGroup, "n" + std::to_string(number)), HeaderLinesOf(number), "unread", "remote");
    server_.On("ARTICLE " + std::to_string(number), Article(number));
  }
  for (int number = 7; number <= 9; ++number)
    ASSERT_TRUE(RunBatch(requests::Body(server_.ServerName(), kGroup, number, "n" + std::to_string(number))));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_EQ(CommandsOf(0), (Lines{"GROUP misc.test", "ARTICLE 7", "ARTICLE 8", "ARTICLE 9"}));
  EXPECT_EQ(CommandsOf(1), (Lines{"GROUP misc.test", "ARTICLE 9"}));
  EXPECT_EQ(disk::Read(ArticlePath(kGroup, "n9")), HeaderLinesOf(9) + "\n" + BodyOf(9));
}

// A group the server no longer has keeps only the articles by number from
// coming; those by message-id still do.
TEST_F(KeptConnectionTest, AGroupTheServerRefusesStopsOnlyTheArticlesByNumber) {
  const std::string gone = "misc.gone";
  Subscribe(gone, server_.ServerName(), 9);
  server_.On("GROUP misc.gone", Reply::Line("411 no such group"));
  WriteArticle(ArticlePath(gone, "n7"), HeaderLinesOf(7), "unread", "remote");
  WriteArticle(ArticlePath(gone, MessageIdOf(1)), HeaderLinesOf(1), "unread", "remote");
  ASSERT_GE(NewsFile(ArticlePath(gone, MessageIdOf(1)).c_str(), B_READ_WRITE).SetMsgID(MessageIdOf(1).c_str()), 0);
  server_.On(Command(1), Article(1));
  ASSERT_TRUE(RunBatch(requests::Bodies({{server_.ServerName(), gone, {{7, "n7"}, {1, MessageIdOf(1)}}}})));
  EXPECT_EQ(alerts_.Texts(), Lines{"Server " + server_.ServerName() + " has no group misc.gone: 411 no such group"});
  EXPECT_EQ(CommandsOf(0), (Lines{"GROUP misc.gone", Command(1)}));
  EXPECT_EQ(disk::Read(ArticlePath(gone, "n7")), HeaderLinesOf(7));
  EXPECT_EQ(disk::Read(ArticlePath(gone, MessageIdOf(1))), HeaderLinesOf(1) + "\n" + BodyOf(1));
}

struct DeadCase {
  const char* name;
  // How the first connection ends: after the first body, or at the
  // second body's command (then the body waits on the server's side).
  bool closedAfterFirst;
  Reply first;
  // The first answer to the second body's command. Where the old connection is already closed by
  // then, that command first reaches the server on the new connection, so those cases give the
  // good article here.
  Reply second;
};

class KeptConnectionDead : public KeptConnectionTest, public ::testing::WithParamInterface<DeadCase> {};

TEST_P(KeptConnectionDead, IsOpenedAgainWithoutAWordAndTheBodyAskedForOnTheNewOne) {
  const DeadCase& c = GetParam();
  server_.On(Command(1), c.first);
  // Used once, and set ahead of the lasting answer below. In the cases that end at the next
  // command, this one ends the old connection and the repeated command on the new one gets the
  // article.
  server_.On(Command(2), c.second, 1);
  server_.On(Command(2), Article(2));
  ASSERT_TRUE(DoubleClick(1));
  if (c.closedAfterFirst) {
    // Makes sure the close has happened before the second body is asked for. Without the wait the
    // command could still go out on the old connection, and the case would test something else.
    ASSERT_TRUE(server_.WaitForClosed(1));
  }
  ASSERT_TRUE(DoubleClick(2));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_TRUE(Stored(1));
  EXPECT_TRUE(Stored(2));
  // Exactly two: the dead connection and the one opened in its place.
  EXPECT_EQ(server_.Connections(), 2u);
  EXPECT_EQ(CommandsOf(1), Lines{Command(2)});
}

// Two ways to end, a silent close and a 400 line followed by a close, each at two moments:
// straight after the first body, and in reply to the second command. In the second moment the
// engine learns of the end only after it has sent the command.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptConnectionDead,
    ::testing::Values(
        DeadCase{"ClosedAfterTheBody", true, Article(1).ThenClose(), Article(2)},
        DeadCase{"SaidGoodbyeAfterTheBody", true,
                 Reply::Raw(ScriptedReply::Text(Wire(1)).Bytes() + "400 idle for too long\r\n").ThenClose(),
                 Article(2)},
        DeadCase{"ClosedAtTheNextCommand", false, Article(1), Reply::Close()},
        DeadCase{"SaidGoodbyeAtTheNextCommand", false, Article(1), Reply::Line("400 idle for too long").ThenClose()}),
    [](const ::testing::TestParamInfo<DeadCase>& info) { return std::string(info.param.name); });

class KeptConnectionReopenFails : public KeptConnectionTest, public ::testing::WithParamInterface<DeadCase> {};

// The kept connection dies as above, but the server turns the new one away in its greeting. The
// second body can then not be had, and this must be told once, not once for the loss and again for
// the refusal.
TEST_P(KeptConnectionReopenFails, IsAlertedOnce) {
  const DeadCase& c = GetParam();
  server_.On(Command(1), c.first);
  server_.On(Command(2), c.second);
  // Connections count from 0, so this greeting is for the second one; the first is greeted as
  // usual.
  server_.SetGreeting(1, Reply::Line("502 no more connections"));
  ASSERT_TRUE(DoubleClick(1));
  if (c.closedAfterFirst) {
    ASSERT_TRUE(server_.WaitForClosed(1));
  }
  // True although the body is not fetched: the result tells that the batch ran to its end, and the
  // checks below tell what became of the article.
  ASSERT_TRUE(DoubleClick(2));
  EXPECT_EQ(alerts_.Texts(), Lines{"The server refused the connection: 502 no more connections"});
  EXPECT_EQ(disk::Read(Path(2)), HeaderLinesOf(2));
  EXPECT_EQ(Text(Path(2), "PARCH:location"), "remote");
  // The refused connection is not tried a third time.
  EXPECT_EQ(server_.Connections(), 2u);
  // One report for each body asked for, the failed one included, so whoever counts reports must
  // not take BODY_RETRIEVED as proof that the text is there.
  EXPECT_EQ(std::count_if(reports_.begin(), reports_.end(),
                          [](const BMessage& report) { return report.what == BODY_RETRIEVED; }),
            2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptConnectionReopenFails,
    ::testing::Values(DeadCase{"ClosedAfterTheBody", true, Article(1).ThenClose(), Article(2)},
                      DeadCase{"ClosedAtTheNextCommand", false, Article(1), Reply::Close()}),
    [](const ::testing::TestParamInfo<DeadCase>& info) { return std::string(info.param.name); });

TEST_F(KeptConnectionTest, AfterTheIdleTimeTheConnectionEndsWithQuit) {
  // Shortened so that the idle time runs out while the test waits in WaitForClosed.
  engine_.SetIdleTime(200 * 1000);
  server_.On(Command(1), Article(1));
  server_.On(Command(2), Article(2));
  server_.On("QUIT", Reply::Line("205 bye").ThenClose());
  ASSERT_TRUE(DoubleClick(1));
  ASSERT_TRUE(server_.WaitForClosed(1));
  // Taken from the unfiltered list, since the point is the very last thing said on the connection.
  EXPECT_EQ(server_.Commands(0).back(), "QUIT");
  ASSERT_TRUE(DoubleClick(2));
  EXPECT_TRUE(Stored(2));
  EXPECT_EQ(server_.Connections(), 2u);
  EXPECT_TRUE(alerts_.Texts().empty());
}

// The first server's idle time has not run out here. It is the connect to a different server that
// makes the engine give up the kept connection, and it must do so with QUIT instead of just
// dropping it.
TEST_F(KeptConnectionTest, AnotherServerEndsTheKeptConnectionWithQuit) {
  ScriptedServer other;
  server_.On(Command(1), Article(1));
  ASSERT_TRUE(DoubleClick(1));
  ASSERT_TRUE(RunBatch({Connect(other.ServerName()), BMessage(DISCONNECT)}));
  ASSERT_TRUE(server_.WaitForClosed(1));
  EXPECT_EQ(server_.Commands(0).back(), "QUIT");
  EXPECT_EQ(other.Connections(), 1u);
}

// Many bodies of one request go out together; a refused one is told of in
// the server's words and the others are stored.
TEST_F(KeptConnectionTest, ManyBodiesArePipelinedAndARefusalInTheMiddleSkipsOnlyItself) {
  auto gate = std::make_shared<ReplyGate>();
  server_.On(Command(1), Article(1).HeldBy(gate));
  server_.On(Command(3), Reply::Line("430 no such article"));
  // Asked for once more by number: the server has it under none.
  server_.On("ARTICLE 3", Reply::Line("423 no such article number"));
  for (int number = 2; number <= 6; ++number) server_.On(Command(number), Article(number));
  std::vector<requests::Article> articles;
  for (int number = 1; number <= 6; ++number) articles.push_back({number, MessageIdOf(number)});
  std::future<void> end = engine_.ExpectEnd();
  for (const BMessage& message : requests::Bodies({{server_.ServerName(), kGroup, articles}}))
    engine_.PostMessage(message);
  engine_.PostMessage(TestEngine::kBatchEnd);
  // Every command is on the server's side while the first reply waits.
  bool allSent = false;
  for (int wait = 0; wait < 100 && !allSent; ++wait) {
    allSent = server_.Received(0).find(Command(6) + "\r\n") != std::string::npos;
    if (!allSent) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(allSent);
  gate->Open();
  ASSERT_EQ(end.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  for (BMessage& report : owner_.Take()) reports_.push_back(report);
  EXPECT_EQ(alerts_.Texts(), Lines{"The server refused the body of article 3: 430 no such article"});
  for (int number : {1, 2, 4, 5, 6}) EXPECT_TRUE(Stored(number)) << number;
  EXPECT_EQ(disk::Read(Path(3)), HeaderLinesOf(3));
  EXPECT_EQ(CommandsOf(0), (Lines{Command(1), Command(2), Command(3), Command(4), Command(5), Command(6),
                                  "GROUP misc.test", "ARTICLE 3"}));
  EXPECT_EQ(std::count_if(reports_.begin(), reports_.end(),
                          [](const BMessage& report) { return report.what == BODY_RETRIEVED; }),
            6);
  // The engine was done with the connection.
  EXPECT_TRUE(server_.WaitForClosed(1));
}

// A server that wants a login for articles says so to each command in
// flight; after the login those go out again, in order.
TEST_F(KeptConnectionTest, ALoginAskedForInThePipelineSendsTheRefusedOnesAgain) {
  StoreLogin(server_.ServerName(), "reader", "secret");
  server_.On("AUTHINFO USER reader", Reply::Line("381 password"));
  server_.On("AUTHINFO PASS secret", Reply::Line("281 welcome"));
  // Articles 1 and 2 are each refused once and then served by the lasting answers below. Article 3
  // is served at its first try, although its command follows two refused ones.
  server_.On(Command(1), Reply::Line("480 login first"), 1);
  server_.On(Command(2), Reply::Line("480 login first"), 1);
  for (int number = 1; number <= 3; ++number) server_.On(Command(number), Article(number));
  std::vector<requests::Article> articles;
  for (int number = 1; number <= 3; ++number) articles.push_back({number, MessageIdOf(number)});
  ASSERT_TRUE(RunBatch(requests::Bodies({{server_.ServerName(), kGroup, articles}})));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  for (int number = 1; number <= 3; ++number) EXPECT_TRUE(Stored(number)) << number;
  // All three commands are out before the first 480 is read. The login waits until the reply to 3
  // is in, since its own replies would otherwise be mixed up with those still due. After it 1 and
  // 2 go out again, and 3 does not.
  EXPECT_EQ(CommandsOf(0), (Lines{Command(1), Command(2), Command(3), "AUTHINFO USER reader", "AUTHINFO PASS secret",
                                  Command(1), Command(2)}));
}

}  // namespace
