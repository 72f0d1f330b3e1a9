// SPDX-License-Identifier: GPL-3.0-or-later
// When COMPRESS DEFLATE is asked for, against the scripted server (which
// never compresses): only after MODE READER and a stored login, only when
// CAPABILITIES lists it, and a refusal leaves the connection working in
// clear. The list goes out with MODE READER; it is asked again after it
// unless the server said it is a reader already.
#include <gtest/gtest.h>

#include "store/KnownCapabilities.h"
#include "store/NewsDirs.h"
#include "store/ServerFile.h"
#include "tests/nntp/EngineHarness.h"
#include "tests/support/ScriptedServer.h"

using Reply = ScriptedReply;
using Lines = std::vector<std::string>;

namespace {

struct CompressCase {
  const char* name;
  bool storedLogin;
  const char* capabilities;
  Lines commands;
  // What a second CAPABILITIES gets, when it differs.
  const char* inReaderMode = nullptr;
  // The server asked for a login in an earlier session.
  bool askedBefore = false;
};

void PrintTo(const CompressCase& c, std::ostream* out) { *out << c.name; }

class CompressNegotiationTest : public EngineTest, public ::testing::WithParamInterface<CompressCase> {};

}  // namespace

TEST_P(CompressNegotiationTest, AsksOnlyWhereItBelongsAndGoesOnWithout) {
  const CompressCase& c = GetParam();
  ScriptedServer server;
  server.SetGreeting(Reply::Line("200 news ready"));
  server.On("MODE READER", Reply::Line("200 reader mode"));
  server.On("AUTHINFO USER *", Reply::Line("381 password please"));
  server.On("AUTHINFO PASS *", Reply::Line("281 welcome"));
  if (c.inReaderMode) {
    server.On("CAPABILITIES", Reply::Text(c.capabilities), 1);
    server.On("CAPABILITIES", Reply::Text(c.inReaderMode));
  } else {
    server.On("CAPABILITIES", Reply::Text(c.capabilities));
  }
  server.On("COMPRESS DEFLATE", Reply::Line("403 Unable to activate compression"));
  server.On("GROUP *", Reply::Line("211 0 0 0 test.a"));
  ServerFile file(alldirs->Servers(), server.ServerName());
  ASSERT_EQ(B_OK, file.Create());
  if (c.storedLogin) StoreLogin(server.ServerName(), "reader", "s3cret");
  if (c.askedBefore) known_capabilities::RememberAsksForLogin(server.ServerName());
  ASSERT_EQ(B_OK, file.SetCompression(true));

  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_EQ(Ask("GROUP test.a"), "211 0 0 0 test.a");
  Lines expected = c.commands;
  expected.push_back("GROUP test.a");
  ASSERT_TRUE(server.WaitForCommands(expected.size()));
  EXPECT_EQ(server.Commands(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, CompressNegotiationTest,
    ::testing::Values(
        CompressCase{"NoCapabilities", false, "500 What?", {"CAPABILITIES", "MODE READER"}},
        CompressCase{"NotListed", false, "101 Capability list:\nVERSION 2\nREADER\nCOMPRESS GZIP\n.",
                     {"CAPABILITIES", "MODE READER"}},
        CompressCase{"Refused", false, "101 Capability list:\nVERSION 2\nREADER\nCOMPRESS DEFLATE\n.",
                     {"CAPABILITIES", "MODE READER", "COMPRESS DEFLATE"}},
        // In clear, the password goes only where the server asked for it.
        CompressCase{"LoginWaitsToBeAsked", true, "101 Capability list:\nVERSION 2\nREADER\nCOMPRESS DEFLATE\n.",
                     {"CAPABILITIES", "MODE READER", "COMPRESS DEFLATE"}},
        CompressCase{"LoginFirstWhereAskedBefore", true,
                     "101 Capability list:\nVERSION 2\nREADER\nCOMPRESS DEFLATE\n.",
                     {"CAPABILITIES", "MODE READER", "AUTHINFO USER reader", "AUTHINFO PASS s3cret",
                      "COMPRESS DEFLATE"},
                     nullptr, true},
        // A feed server that hands readers on: only the reader side's list counts.
        CompressCase{"ModeSwitching", false, "101 Capability list:\nVERSION 2\nMODE-READER\nIHAVE\n.",
                     {"CAPABILITIES", "MODE READER", "CAPABILITIES", "COMPRESS DEFLATE"},
                     "101 Capability list:\nVERSION 2\nREADER\nCOMPRESS DEFLATE\n."},
        CompressCase{"ModeSwitchingWithoutIt", false,
                     "101 Capability list:\nVERSION 2\nMODE-READER\nCOMPRESS DEFLATE\n.",
                     {"CAPABILITIES", "MODE READER", "CAPABILITIES"}, "101 Capability list:\nVERSION 2\nREADER\n."},
        CompressCase{"NeitherMode", false, "101 Capability list:\nVERSION 2\nCOMPRESS DEFLATE\n.",
                     {"CAPABILITIES", "MODE READER", "CAPABILITIES", "COMPRESS DEFLATE"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A server that asked for a login before and refuses it now is read
// without compression; its refusal is said when a command asks again.
TEST_F(EngineTest, ALoginRefusedBeforeCompressionGoesOnWithout) {
  ScriptedServer server;
  server.On("CAPABILITIES", Reply::Text("101 Capability list:\nVERSION 2\nREADER\nCOMPRESS DEFLATE\n."));
  server.On("MODE READER", Reply::Line("200 reader mode"));
  server.On("AUTHINFO USER *", Reply::Line("381 password please"));
  server.On("AUTHINFO PASS *", Reply::Line("481 no"));
  server.On("GROUP *", Reply::Line("211 0 0 0 test.a"));
  StoreLogin(server.ServerName(), "reader", "s3cret");
  known_capabilities::RememberAsksForLogin(server.ServerName());
  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_EQ(Ask("GROUP test.a"), "211 0 0 0 test.a");
  EXPECT_EQ(server.Commands(), (Lines{"CAPABILITIES", "MODE READER", "AUTHINFO USER reader", "AUTHINFO PASS s3cret",
                                      "GROUP test.a"}));
}

namespace {

struct LaterCase {
  const char* name;
  const char* later;  // the list the second session gets
  Lines commands;     // of the second session
};

void PrintTo(const LaterCase& c, std::ostream* out) { *out << c.name; }

class LaterSession : public EngineTest, public ::testing::WithParamInterface<LaterCase> {};

}  // namespace

// What the first session's list said is kept: a reader offering COMPRESS
// DEFLATE is asked for it at once next time, and a list that says
// otherwise then leads the usual way.
TEST_P(LaterSession, OfAReaderAsksForCompressionAtOnce) {
  const LaterCase& c = GetParam();
  ScriptedServer server;
  server.On("MODE READER", Reply::Line("200 reader mode"));
  server.On("CAPABILITIES", Reply::Text("101 Capability list:\nVERSION 2\nREADER\nCOMPRESS DEFLATE\n."), 1);
  server.On("CAPABILITIES", Reply::Text(c.later));
  server.On("COMPRESS DEFLATE", Reply::Line("403 Unable to activate compression"));
  ASSERT_EQ(B_OK, ServerFile(alldirs->Servers(), server.ServerName()).Create());

  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), BMessage(DISCONNECT)}));
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), BMessage(DISCONNECT)}));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_EQ(server.Commands(0), (Lines{"CAPABILITIES", "MODE READER", "COMPRESS DEFLATE"}));
  EXPECT_EQ(server.Commands(1), c.commands);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, LaterSession,
    ::testing::Values(LaterCase{"StillAReader", "101 Capability list:\nVERSION 2\nREADER\nCOMPRESS DEFLATE\n.",
                                {"CAPABILITIES", "COMPRESS DEFLATE"}},
                      LaterCase{"NowModeSwitching", "101 Capability list:\nVERSION 2\nMODE-READER\n.",
                                {"CAPABILITIES", "COMPRESS DEFLATE", "MODE READER", "CAPABILITIES"}},
                      LaterCase{"NoListNow", "500 What?", {"CAPABILITIES", "COMPRESS DEFLATE", "MODE READER", "CAPABILITIES"}}),
    [](const auto& info) { return std::string(info.param.name); });
