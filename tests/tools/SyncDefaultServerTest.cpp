// SPDX-License-Identifier: GPL-3.0-or-later
// NNTPSERVER, as tin and slrn read it: the server of add-server and
// get-list without a HOST while none is added yet, said on stderr.
#include <gtest/gtest.h>

#include <cstdlib>

#include "store/ServerFile.h"
#include "tests/support/ScriptedServer.h"
#include "tests/tools/ToolHome.h"

namespace {

using Reply = ScriptedReply;

class SyncDefaultServerTest : public ToolHomeTest {
 protected:
  ~SyncDefaultServerTest() override { unsetenv("NNTPSERVER"); }

  static std::string Using(const std::string& server) {
    return "parchlet-sync: no HOST given: using " + server + " from NNTPSERVER\n";
  }
  // What an exit code 2 of `command` says first.
  static std::string Refused(const std::string& command, const std::string& why) {
    return "parchlet-sync: " + why + "\nusage: parchlet-sync " + command;
  }
};

TEST_F(SyncDefaultServerTest, UnsetAHostIsNeeded) {
  for (const char* command : {"add-server", "get-list"}) {
    SCOPED_TRACE(command);
    ToolResult result = Sync({command});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind(Refused(command, std::string(command) + " needs a HOST (or NNTPSERVER set to one)"), 0),
              0u)
        << result.err;
  }
  setenv("NNTPSERVER", "", 1);
  EXPECT_EQ(Sync({"add-server"}).exitCode, 2);
  EXPECT_EQ(SyncOk({"servers"}), "");
}

TEST_F(SyncDefaultServerTest, AddServerTakesTheHostAndPortItNames) {
  setenv("NNTPSERVER", "news.example.net:1119", 1);
  ToolResult result = Sync({"add-server"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, Using("news.example.net:1119"));
  EXPECT_EQ(SyncOk({"servers"}), "news.example.net:1119\n");
  // Named again: listed already, and so still the one to use.
  result = Sync({"add-server"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err,
            Using("news.example.net:1119") + "parchlet-sync: server \"news.example.net:1119\" is listed already\n");
  // A server named on the command line goes first.
  SyncOk({"add-server", "other.example.net"});
  setenv("NNTPSERVER", "third.example.net", 1);
  result = Sync({"add-server"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err.rfind(Refused("add-server", "add-server needs a HOST: NNTPSERVER names third.example.net, "
                                                   "which is not added, and others are"),
                             0),
            0u)
      << result.err;
}

TEST_F(SyncDefaultServerTest, GetListAddsTheServerAndFetchesItsList) {
  ScriptedServer server({{"LIST", Reply::Text("215 list\nalt.test 5 1 y\ncomp.lang.c 9 1 y\n.")}});
  setenv("NNTPSERVER", server.ServerName().c_str(), 1);
  ToolResult result = Sync({"get-list"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, Using(server.ServerName()));
  EXPECT_EQ(SyncOk({"servers"}), server.ServerName() + "\n");
  EXPECT_EQ(SyncOk({"groups", server.ServerName()}), "alt.test\ncomp.lang.c\n");
  // Once it is added, it is still the one to use.
  EXPECT_EQ(Sync({"get-list"}).err, Using(server.ServerName()));
  unsetenv("NNTPSERVER");
  result = Sync({"get-list"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err.rfind(Refused("get-list", "get-list needs a HOST: one of the servers \"servers\" lists"), 0), 0u)
      << result.err;
}

TEST_F(SyncDefaultServerTest, ATlsSchemeMakesATlsServer) {
  setenv("NNTPSERVER", "snews://secure.example.net", 1);
  EXPECT_EQ(Sync({"add-server"}).err, Using("secure.example.net"));
  EXPECT_EQ(ServerFile(BDirectory(ServerPath().c_str()), "secure.example.net").Security(), ServerSecurity::kTls);
}

}  // namespace
