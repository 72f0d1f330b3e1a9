// SPDX-License-Identifier: GPL-3.0-or-later
// Connecting and logging in, against the scripted server: the login codes
// of the old exchange and of RFC 4643, MODE READER, and a login the server
// asks for later with 480.
#include <gtest/gtest.h>

#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/ServerFile.h"

#include "tests/nntp/EngineHarness.h"
#include "tests/support/ScriptedServer.h"

using Reply = ScriptedReply;
using Lines = std::vector<std::string>;

namespace {

// One row of the login table: what the server says at each stage, and what the engine must then
// send and show. An empty string differs from nullptr here: the rule is still set and the server
// replies with an empty line, which NoAnswerToUser needs.
struct LoginCase {
  const char* name;
  const char* greeting;
  const char* afterUser;  // nullptr: the rule is left out
  const char* afterPass;
  Lines commands;         // what the server must have received
  const char* alert;      // nullptr: none
};

// gtest finds this by the argument's type, so it has to stay in the namespace of LoginCase. A
// failing row is then printed by its name.
void PrintTo(const LoginCase& c, std::ostream* out) { *out << c.name; }

class LoginTest : public EngineTest, public ::testing::WithParamInterface<LoginCase> {};

}  // namespace

// The greeting and the two AUTHINFO replies steer each run. CAPABILITIES has no rule, so the
// server turns it down with a 500 and the engine goes on with MODE READER.
TEST_P(LoginTest, FollowsTheServersCodes) {
  const LoginCase& c = GetParam();
  ScriptedServer server;
  server.SetGreeting(Reply::Line(c.greeting));
  if (c.afterUser) server.On("AUTHINFO USER *", Reply::Line(c.afterUser));
  if (c.afterPass) server.On("AUTHINFO PASS *", Reply::Line(c.afterPass));
  server.On("MODE READER", Reply::Line("200 reader mode"));
  // Stored for every row, also those greeted with 200 or 201: there the expected commands hold no
  // AUTHINFO, so having a login on file is not enough to send it.
  StoreLogin(server.ServerName(), "reader", "s3cret");

  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));
  // Waits for the expected number of commands first, then compares the whole list, so a row also
  // fails on a command too many among those received or on a changed order.
  ASSERT_TRUE(server.WaitForCommands(c.commands.size()));
  EXPECT_EQ(server.Commands(), c.commands);
  // The else belongs to this if even without braces, because gtest's macros guard against a
  // dangling else. front() is evaluated only when the expectation fails, that is, when there is a
  // text to show.
  if (c.alert)
    EXPECT_EQ(alerts_.Texts(), Lines{c.alert});
  else
    EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
}

// OldCodesLogIn, for example: 205 brings out the name, 350 the password, and 250 lets CAPABILITIES
// and MODE READER follow. A 250 or 281 straight after the name ends the login early with a notice,
// yet the session goes on. In the rows with a refusal the list stops at the last AUTHINFO line, as
// nothing may be sent after it. The row names become test names, so they must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, LoginTest,
    ::testing::Values(
        LoginCase{"PlainGreetingSendsNoLogin", "200 news ready", nullptr, nullptr, {"CAPABILITIES", "MODE READER"},
                  nullptr},
        LoginCase{"NoPostingGreetingSendsNoLogin", "201 news ready, no posting", nullptr, nullptr,
                  {"CAPABILITIES", "MODE READER"}, nullptr},
        LoginCase{"OldCodesLogIn", "205 login please", "350 more", "250 ok",
                  {"AUTHINFO USER reader", "AUTHINFO PASS s3cret", "CAPABILITIES", "MODE READER"}, nullptr},
        LoginCase{"RfcCodesLogIn", "205 login please", "381 password required", "281 welcome",
                  {"AUTHINFO USER reader", "AUTHINFO PASS s3cret", "CAPABILITIES", "MODE READER"}, nullptr},
        LoginCase{"NameAloneAccepted", "205 login please", "250 ok", nullptr,
                  {"AUTHINFO USER reader", "CAPABILITIES", "MODE READER"},
                  "Authorisation was already ok with login only, no password sent"},
        LoginCase{"RfcNameAloneAccepted", "205 login please", "281 ok", nullptr,
                  {"AUTHINFO USER reader", "CAPABILITIES", "MODE READER"},
                  "Authorisation was already ok with login only, no password sent"},
        LoginCase{"OldRejection", "205 login please", "350 more", "452 no",
                  {"AUTHINFO USER reader", "AUTHINFO PASS s3cret"}, "The server refused the login: 452 no"},
        LoginCase{"RfcRejection", "205 login please", "381 more", "481 no",
                  {"AUTHINFO USER reader", "AUTHINFO PASS s3cret"}, "The server refused the login: 481 no"},
        LoginCase{"RfcRejectionOfTheName", "205 login please", "481 no", nullptr,
                  {"AUTHINFO USER reader"}, "The server refused the login name: 481 no"},
        LoginCase{"OutOfSequenceAfterUser", "205 login please", "482 out of sequence", nullptr,
                  {"AUTHINFO USER reader"}, "The server refused the login name: 482 out of sequence"},
        LoginCase{"EncryptionRequired", "205 login please", "483 Encryption required", nullptr,
                  {"AUTHINFO USER reader"}, "The server refused the login name: 483 Encryption required"},
        LoginCase{"UnsupportedAfterUser", "205 login please", "502 no such thing", nullptr,
                  {"AUTHINFO USER reader"}, "The server refused the login name: 502 no such thing"},
        LoginCase{"ErrorAfterPassword", "205 login please", "350 more", "502 go away",
                  {"AUTHINFO USER reader", "AUTHINFO PASS s3cret"}, "The server refused the login: 502 go away"},
        LoginCase{"NoAnswerToUser", "205 login please", "", nullptr, {"AUTHINFO USER reader"},
                  "The server did not answer the login name"}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// No StoreLogin here, so there is no file to read a login from. The alert ends in the number of
// the error, and not even an empty AUTHINFO USER goes out.
TEST_F(EngineTest, AGreetingThatAsksForALoginNeedsTheServerFile) {
  ScriptedServer server;
  server.SetGreeting(Reply::Line("205 login please"));
  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));
  EXPECT_EQ(alerts_.Texts(), Lines{"Can not open server settings file for reading password: " +
                                   std::to_string(B_ENTRY_NOT_FOUND)});
  EXPECT_TRUE(server.Commands().empty());
}

TEST_F(EngineTest, ANoAnswerToTheUserNameIsReportedAsSuch) {
  ScriptedServer server;
  server.SetGreeting(Reply::Line("205 login please"));
  // The server hangs up instead of replying. The user gets the same text as for the empty reply
  // line in NoAnswerToUser.
  server.On("AUTHINFO USER *", Reply::Close());
  StoreLogin(server.ServerName(), "reader", "pw");
  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));
  EXPECT_EQ(alerts_.Texts(), Lines{"The server did not answer the login name"});
}

TEST_F(EngineTest, AServerFileWithoutALoginSendsAnEmptyName) {
  ScriptedServer server;
  server.SetGreeting(Reply::Line("205 login please"));
  server.On("AUTHINFO USER *", Reply::Line("481 who?"));
  BDirectory servers = alldirs->Servers();
  // Creates the server file without any attributes, so it can be opened but holds neither name nor
  // password. It must exist before the batch runs, or the missing file would be reported instead.
  BFile file(&servers, server.ServerName().c_str(), B_READ_WRITE | B_CREATE_FILE);
  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));
  // Compares the raw bytes: the space after USER stays although no name follows it. The 481 ends
  // the exchange, so this is all the server receives.
  EXPECT_EQ(server.Received(0), "AUTHINFO USER \r\n");
}

TEST_F(EngineTest, LongLoginsReachTheServerWhole) {
  // 40 and 25 characters, which make command lines of 54 and 39 characters before the line end. A
  // login cut short anywhere on its way from the attributes to the socket would show in the
  // comparison.
  const std::string login(40, 'l'), password = "a-password-of-25-chars!!!";
  ScriptedServer server;
  server.SetGreeting(Reply::Line("205 login please"));
  server.On("AUTHINFO USER *", Reply::Line("381 more"));
  server.On("AUTHINFO PASS *", Reply::Line("281 ok"));
  server.On("MODE READER", Reply::Line("200 reader"));
  StoreLogin(server.ServerName(), login, password);
  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));
  EXPECT_EQ(server.Commands(),
            (Lines{"AUTHINFO USER " + login, "AUTHINFO PASS " + password, "CAPABILITIES", "MODE READER"}));
}

// The log and the status reports are compared whole, so a login or password turning up in either
// fails the test, as does a change in the wording around the placeholders.
TEST_F(EngineTest, TheLoginAppearsNowhereButOnTheWire) {
  ScriptedServer server;
  server.SetGreeting(Reply::Line("205 login please"));
  server.On("AUTHINFO USER *", Reply::Line("350 more"));
  server.On("AUTHINFO PASS *", Reply::Line("250 ok"));
  server.On("MODE READER", Reply::Line("200 reader"));
  StoreLogin(server.ServerName(), "jdoe", "hunter2-secret");
  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));

  // CAPABILITIES and MODE READER stand together ahead of both replies because they are sent in one
  // go, before the first answer is read. The 500 answers CAPABILITIES, for which this server has
  // no rule.
  EXPECT_EQ(Log(),
            "\n205 login please\n"
            "AUTHINFO USER <login>\n"
            "350 more\n"
            "AUTHINFO PASS <password>\n"
            "250 ok\n"
            "CAPABILITIES\r\nMODE READER\r\n"
            "500 command not recognized\n"
            "\n200 reader\n");
  EXPECT_EQ(Statuses(), (Lines{"Connecting to server " + server.ServerName(), "Sending USER <login>",
                               "Sending PASS <password>"}));
  // Completions are all reports other than SET_STATUS; connecting and logging in must produce
  // none.
  EXPECT_TRUE(Completions().empty());
}

TEST_F(EngineTest, ReaderModeIsAskedForAndARefusalIsIgnored) {
  ScriptedServer server;
  server.On("MODE READER", Reply::Line("502 no modes here"));
  server.On("GROUP *", Reply::Line("211 0 0 0 a"));
  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));
  // The connection is still there to use.
  EXPECT_EQ(Ask("GROUP a"), "211 0 0 0 a");
  EXPECT_TRUE(alerts_.Texts().empty());
}

// The rules with a count of 1 serve once, then the next rule for the same command takes over: the
// first try gets 480, the repeat gets the real answer. The AUTHINFO rules have no count because
// the login is gone through twice.
TEST_F(EngineTest, A480LogsInWithTheStoredLoginAndSendsTheCommandAgain) {
  ScriptedServer server;
  server.On("MODE READER", Reply::Line("480 authentication required"), 1);
  server.On("MODE READER", Reply::Line("200 reader"));
  server.On("AUTHINFO USER *", Reply::Line("381 more"));
  server.On("AUTHINFO PASS *", Reply::Line("281 ok"));
  server.On("GROUP a", Reply::Line("480 authentication required"), 1);
  server.On("GROUP a", Reply::Line("211 3 1 3 a"));
  StoreLogin(server.ServerName(), "reader", "pw");
  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));
  // The login may change what the server offers: it is asked again.
  EXPECT_EQ(server.Commands(), (Lines{"CAPABILITIES", "MODE READER", "AUTHINFO USER reader", "AUTHINFO PASS pw",
                                      "MODE READER", "CAPABILITIES"}));

  EXPECT_EQ(Ask("GROUP a"), "211 3 1 3 a");
  // Six commands from connecting, then four more: GROUP a, the name, the password, and GROUP a
  // again. A 480 leads to a login even though this connection has already logged in once.
  EXPECT_EQ(server.Commands().size(), 10u);
  EXPECT_TRUE(alerts_.Texts().empty());
}

// Without a server file there is nothing to log in with, so the 480 itself is the reply the caller
// gets, and GROUP a is sent only once.
TEST_F(EngineTest, A480WithoutAStoredLoginIsHandedToTheCaller) {
  ScriptedServer server;
  server.On("MODE READER", Reply::Line("200 reader"));
  server.On("GROUP a", Reply::Line("480 authentication required"));
  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));
  EXPECT_EQ(Ask("GROUP a"), "480 authentication required");
  EXPECT_EQ(server.Commands(), (Lines{"CAPABILITIES", "MODE READER", "GROUP a"}));
}

// Seven messages give six alerts, in the order posted: each CONNECT fails in its own way and the
// closing DISCONNECT adds nothing. That the batch reaches its end shows that no failure stops the
// engine.
TEST_F(EngineTest, ConnectFailuresAreAlertedAndTheBatchGoesOn) {
  ScriptedServer closing;
  closing.SetGreeting(Reply::Close());
  BMessage noServer(CONNECT);
  const std::string refused = "127.0.0.1:1";  // nothing listens on port 1

  // A server's name is also the name of its file in the servers directory, where "a/b", ".." and
  // an empty name can't stand for a file of their own.
  ASSERT_TRUE(RunBatch({noServer, Connect(refused), Connect(closing.ServerName()), Connect("a/b"),
                        Connect(".."), Connect(""), BMessage(DISCONNECT)}));
  EXPECT_EQ(alerts_.Texts(), (Lines{"Internal: ConnectTo(): Didn't find server name in message CONNECT",
                                    "Can not connect to server 127.0.0.1:1: connection refused",
                                    "Didn't find welcome message",
                                    "Not a usable server name: \"a/b\"",
                                    "Not a usable server name: \"..\"", "Not a usable server name: \"\""}));
  EXPECT_FALSE(engine_.IsConnected());
}

// The user learns which server failed and why, once.
TEST_F(EngineTest, AConnectionThatCanNotBeMadeNamesTheServerAndTheReasonOnce) {
  struct Row {
    std::string server;
    std::string alert;
  };
  // One row each for a port that refuses, a name that does not resolve (.invalid is reserved for
  // that) and a port that is not a number.
  const Row rows[] = {
      {"127.0.0.1:1", "Can not connect to server 127.0.0.1:1: connection refused"},
      {"no-such-host.invalid", "Can not connect to server no-such-host.invalid: no such host"},
      {"news.example:http", "Can not connect to server news.example:http: not a host name with a port"},
  };
  GroupFolder group(alldirs->News(), "misc.test");
  ASSERT_EQ(group.Create(), B_OK);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.server);
    // The recorder lives as long as the test, so without this the second row would also see the
    // first row's alert.
    alerts_.Clear();
    BMessage headers(GET_HEADERS), list(GET_GROUPLIST);
    headers.AddString(field::kGroup, "misc.test");
    list.AddString(field::kServer, row.server);
    // The two requests after the failed CONNECT have no connection to work on either. They must
    // stay silent, or the user would be told the same thing up to three times.
    ASSERT_TRUE(RunBatch({Connect(row.server), headers, list, BMessage(DISCONNECT)}));
    EXPECT_EQ(alerts_.Texts(), Lines{row.alert});
  }
}

// A setting this version does not know (edited by hand, or written by a
// later version) is no plain connection: the login would go in clear
// where TLS may be meant.
TEST_F(EngineTest, AServerWithAnUnknownSecuritySettingIsNotReached) {
  ScriptedServer server;
  StoreLogin(server.ServerName(), "reader", "secret");
  BDirectory servers = alldirs->Servers();
  BFile file(&servers, server.ServerName().c_str(), B_READ_WRITE);
  // Seven bytes: the six characters of "TLS1.3" and the terminating zero, as the text attributes
  // in StoreLogin are written too.
  ASSERT_EQ(file.WriteAttr(ServerFile::kAttrSecurity, B_STRING_TYPE, 0, "TLS1.3", 7), 7);
  BMessage list(GET_GROUPLIST);
  list.AddString(field::kServer, server.ServerName());
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), list, BMessage(DISCONNECT)}));
  EXPECT_EQ(alerts_.Texts(), Lines{"Server " + server.ServerName() +
                                   " is set to connect by \"TLS1.3\", which Parchlet does not know, and is not "
                                   "reached in clear: choose its connection again in Preferences"});
  // Stricter than finding no commands: the server must not even have been connected to.
  EXPECT_EQ(server.Connections(), 0u);
}

// A 480 in the greeting counts as a refusal like the others, although the same code after a
// command starts a login. The group list request that follows must not add an alert of its own.
TEST_F(EngineTest, ARefusingGreetingIsShownInTheServersWordsAndNothingIsSent) {
  for (const char* greeting : {"400 load at 17.00, try later", "502 you may not read here", "480 log in first"}) {
    SCOPED_TRACE(greeting);
    alerts_.Clear();
    ScriptedServer server;
    server.SetGreeting(Reply::Line(greeting));
    BMessage list(GET_GROUPLIST);
    list.AddString(field::kServer, server.ServerName());
    ASSERT_TRUE(RunBatch({Connect(server.ServerName()), list, BMessage(DISCONNECT)}));
    EXPECT_EQ(alerts_.Texts(), Lines{std::string("The server refused the connection: ") + greeting});
    EXPECT_TRUE(server.Commands().empty());
  }
}

TEST_F(EngineTest, ANewConnectDropsTheOldConnection) {
  ScriptedServer first, second;
  ASSERT_TRUE(RunBatch({Connect(first.ServerName()), Connect(second.ServerName())}));
  // The server notices the close in its own time, so this waits for it. The second connection is
  // checked before the DISCONNECT, while it must still be open.
  EXPECT_TRUE(first.WaitForClosed(1));
  EXPECT_EQ(second.ClosedConnections(), 0u);
  ASSERT_TRUE(RunBatch({BMessage(DISCONNECT)}));
  EXPECT_TRUE(second.WaitForClosed(1));
  EXPECT_EQ(second.Commands(), (Lines{"CAPABILITIES", "MODE READER"}));  // and no QUIT
}

// SET_STATUS is a code the engine reports to its owner; posted to the engine itself it must have
// no more effect than the unknown 9999. An empty reports_ means neither a status nor a completion
// came back.
TEST_F(EngineTest, UnknownCodesAndADisconnectWithoutConnectionChangeNothing) {
  ASSERT_TRUE(RunBatch({BMessage(9999), BMessage(DISCONNECT), BMessage(SET_STATUS)}));
  EXPECT_TRUE(alerts_.Texts().empty());
  EXPECT_TRUE(reports_.empty());
}
