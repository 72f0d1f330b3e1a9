// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-sync headers when the server goes away in the middle of a
// group: the run says so and fails, and the next run goes on from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/ScriptedServer.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

using Reply = ScriptedReply;
using Lines = std::vector<std::string>;

class SyncHeadersFaultTest : public ToolHomeTest {
 protected:
  size_t Articles(const std::string& group) const {
    size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(NewsPath(group)))
      count += entry.is_regular_file() ? 1 : 0;
    return count;
  }
};

std::string Head(int number) {
  std::string id = "art" + std::to_string(number) + "@example";
  return "221 " + std::to_string(number) + " <" + id + "> head\nSubject: article " + std::to_string(number) +
         "\nMessage-ID: <" + id + ">\n.";
}

TEST_F(SyncHeadersFaultTest, AConnectionClosedMidFetchFailsTheRunAndTheNextRunGoesOn) {
  ScriptedServer server({{"GROUP comp.lang.c", Reply::Line("211 10 1 10 comp.lang.c")},
                         {"HEAD 4", Reply::Raw("221 4 <art4@example> head\r\nSubject: cut").ThenClose(), 1}});
  for (int n = 1; n <= 10; ++n) server.On("HEAD " + std::to_string(n), Reply::Text(Head(n)));
  SyncOk({"add-server", server.ServerName()});
  SyncOk({"subscribe", "--force", server.ServerName(), "comp.lang.c"});

  ToolResult first = Sync({"headers"});
  EXPECT_EQ(first.exitCode, 1);
  EXPECT_EQ(first.err,
            "parchlet-sync: Headers of comp.lang.c stopped after article 3 of 10: the connection was lost; "
            "the next fetch goes on from there\n");
  EXPECT_EQ(Articles("comp.lang.c"), 3u);

  SyncOk({"headers"});
  EXPECT_EQ(Articles("comp.lang.c"), 10u);
  // The server offers no overview lines: HEAD from where the first run stopped.
  Lines resumed{"CAPABILITIES", "MODE READER", "CAPABILITIES", "LIST OVERVIEW.FMT", "GROUP comp.lang.c"};
  for (int n = 4; n <= 10; ++n) resumed.push_back("HEAD " + std::to_string(n));
  EXPECT_EQ(server.Commands(1), resumed);
}

// A server that wants a login while none is stored: said once, the run
// fails, and nothing is taken for fetched.
TEST_F(SyncHeadersFaultTest, ALoginAskedForWithNoneStoredFailsTheRunAndFetchesNothing) {
  for (bool atGroup : {true, false}) {
    SCOPED_TRACE(atGroup ? "at GROUP" : "at HEAD 1");
    ScriptedServer server({{"GROUP comp.lang.c", Reply::Line(atGroup ? "480 authentication required"
                                                                     : "211 3 1 3 comp.lang.c")},
                           {"HEAD 1", Reply::Line("480 authentication required")}});
    for (int n = 2; n <= 3; ++n) server.On("HEAD " + std::to_string(n), Reply::Text(Head(n)));
    SyncOk({"add-server", server.ServerName()});
    SyncOk({"subscribe", "--force", "--backlog", "all", server.ServerName(), "comp.lang.c"});
    ToolResult run = Sync({"headers"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("480 authentication required"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(Articles("comp.lang.c"), 0u);
    SyncOk({"unsubscribe", "--force", "comp.lang.c"});
    SyncOk({"remove-server", server.ServerName()});
  }
}

}  // namespace
