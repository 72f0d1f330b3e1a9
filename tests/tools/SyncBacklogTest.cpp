// SPDX-License-Identifier: GPL-3.0-or-later
// How far back parchlet-sync fetches: the backlog chosen at subscribe, and
// headers --older N for a group already read, against the scripted server.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/ScriptedServer.h"
#include "tests/tools/ToolHome.h"

namespace {

using Lines = std::vector<std::string>;
using Reply = ScriptedReply;

// Runs parchlet-sync against a scripted group of ten articles and learns from the server's command
// log which headers it asked for, and in what order. Group() scripts the replies and Heads() cuts
// the log down to article numbers. The log grows over a whole test, so later expectations include
// the earlier fetches.
class SyncBacklogTest : public ToolHomeTest {
 protected:
  // A group of articles 1..10, each HEAD answered.
  static std::vector<ScriptedServer::Rule> Group() {
    std::vector<ScriptedServer::Rule> rules{{"GROUP g.test", Reply::Line("211 10 1 10 g.test")}};
    for (int n = 1; n <= 10; ++n) {
      std::string id = std::to_string(n) + "@example";
      rules.push_back({"HEAD " + std::to_string(n),
                       Reply::Text("221 " + std::to_string(n) + " <" + id + "> head\nSubject: s" + std::to_string(n) +
                                   "\nFrom: a@example\nMessage-ID: <" + id + ">\n.")});
    }
    return rules;
  }
  static Lines Heads(const ScriptedServer& server) {
    Lines heads;
    for (const std::string& command : server.Commands())
      if (command.rfind("HEAD ", 0) == 0) heads.push_back(command.substr(5));
    return heads;
  }
};

TEST_F(SyncBacklogTest, TheChosenBacklogThenOlderHeadersDownToTheFirst) {
  ScriptedServer server(Group());
  SyncOk({"add-server", server.ServerName()});
  SyncOk({"subscribe", "--force", "--backlog", "3", server.ServerName(), "g.test"});
  SyncOk({"headers"});
  EXPECT_EQ(Heads(server), (Lines{"8", "9", "10"}));
  SyncOk({"headers", "--older", "4", "g.test"});
  // The older block ends just below the lowest number already read but is fetched upwards: with 8
  // read, 4 more means 4, 5, 6, 7.
  EXPECT_EQ(Heads(server), (Lines{"8", "9", "10", "4", "5", "6", "7"}));
  SyncOk({"headers", "--older", "100", "g.test"});
  EXPECT_EQ(Heads(server).size(), 10u);
  // Only 1, 2 and 3 are left below 4, so a count of 100 stops at the group's first article and 3
  // is asked for last.
  EXPECT_EQ(Heads(server).back(), "3");
}

TEST_F(SyncBacklogTest, OlderHeadersNeedAGroupAndACount) {
  SyncOk({"add-server", "news"});
  for (std::vector<std::string> words : {std::vector<std::string>{"headers", "--older", "4"},
                                         {"headers", "--older", "all", "g.test"},
                                         {"headers", "--older", "x", "g.test"},
                                         {"headers", "g.test"}})
    EXPECT_EQ(Sync(words).exitCode, 2) << words.back();
  ToolResult unknown = Sync({"headers", "--older", "4", "no.such"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "parchlet-sync: Not a subscribed group: \"no.such\"\n");
}

}  // namespace
