// SPDX-License-Identifier: GPL-3.0-or-later
// TLS or STARTTLS chosen for a server, against the scripted server (which speaks
// no TLS): a server that doesn't offer it or refuses it is an error, and
// nothing else, the login least of all, is sent in clear.
#include <gtest/gtest.h>

#include "store/NewsDirs.h"
#include "store/ServerFile.h"
#include "tests/nntp/EngineHarness.h"
#include "tests/support/ScriptedServer.h"

using Reply = ScriptedReply;
using Lines = std::vector<std::string>;

namespace {

struct StartTlsCase {
  const char* name;
  const char* capabilities;  // the reply to CAPABILITIES
  const char* startTls;      // the reply to STARTTLS; nullptr: no rule
  Lines commands;
  const char* alert;
};

void PrintTo(const StartTlsCase& c, std::ostream* out) { *out << c.name; }

class StartTlsRefusalTest : public EngineTest, public ::testing::WithParamInterface<StartTlsCase> {};

}  // namespace

TEST_P(StartTlsRefusalTest, EndsTheConnectionWithoutALoginInClear) {
  const StartTlsCase& c = GetParam();
  ScriptedServer server;
  server.SetGreeting(Reply::Line("205 login please"));
  server.On("CAPABILITIES", Reply::Text(c.capabilities));
  if (c.startTls) server.On("STARTTLS", Reply::Line(c.startTls));
  server.SetDefaultReply(Reply::Line("281 welcome"));
  StoreLogin(server.ServerName(), "reader", "s3cret");
  ASSERT_EQ(B_OK, ServerFile(alldirs->Servers(), server.ServerName()).SetSecurity(ServerSecurity::kStartTls));

  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));
  ASSERT_TRUE(server.WaitForCommands(c.commands.size()));
  EXPECT_EQ(server.Commands(), c.commands);
  std::string alert = c.alert;
  alert.replace(alert.find("127.0.0.1:PORT"), 14, server.ServerName());
  EXPECT_EQ(alerts_.Texts(), Lines{alert});
  EXPECT_FALSE(engine_.IsConnected());
  EXPECT_EQ(Log().find("s3cret"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, StartTlsRefusalTest,
    ::testing::Values(
        StartTlsCase{"NotOffered", "101 Capability list:\nVERSION 2\nREADER\nAUTHINFO USER\n.", nullptr,
                     {"CAPABILITIES"},
                     "Server 127.0.0.1:PORT does not offer STARTTLS, so nothing was sent in clear"},
        StartTlsCase{"NoCapabilities", "500 What?", nullptr, {"CAPABILITIES"},
                     "Server 127.0.0.1:PORT does not offer STARTTLS, so nothing was sent in clear"},
        StartTlsCase{"OfferedButRefused", "101 Capability list:\nVERSION 2\nSTARTTLS\n.",
                     "580 Can not initiate TLS negotiation", {"CAPABILITIES", "STARTTLS"},
                     "Server 127.0.0.1:PORT refused STARTTLS: 580 Can not initiate TLS negotiation"}),
    [](const auto& info) { return std::string(info.param.name); });

// TLS chosen for a server that speaks in clear on that port.
TEST_F(EngineTest, ATlsServerThatAnswersInClearIsRefusedWithNothingToTrust) {
  ScriptedServer server;
  server.SetGreeting(Reply::Line("200 news ready"));
  StoreLogin(server.ServerName(), "reader", "s3cret");
  ASSERT_EQ(B_OK, ServerFile(alldirs->Servers(), server.ServerName()).SetSecurity(ServerSecurity::kTls));

  ASSERT_TRUE(RunBatch({Connect(server.ServerName())}));
  ASSERT_EQ(alerts_.Texts().size(), 1u);
  const std::string alert = alerts_.Texts()[0];
  EXPECT_EQ(alert.rfind("Can not connect securely to server " + server.ServerName() +
                            ": the secure connection could not be set up",
                        0),
            0u)
      << alert;
  EXPECT_EQ(alert.find("trust"), std::string::npos) << alert;
  EXPECT_FALSE(engine_.IsConnected());
  EXPECT_TRUE(server.Commands().empty());
}
