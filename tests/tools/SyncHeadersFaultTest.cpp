// parchlet-sync headers when the server goes away in the middle of a
// group: the run says so and fails, and the next run goes on from there.
#include <gtest/gtest.h>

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
  SyncOk({"subscribe", server.ServerName(), "comp.lang.c"});

  ToolResult first = Sync({"headers"});
  EXPECT_EQ(first.exitCode, 1);
  EXPECT_EQ(first.err,
            "parchlet-sync: Headers of comp.lang.c stopped after article 3 of 10: the connection was lost; "
            "the next fetch goes on from there\n");
  EXPECT_EQ(Articles("comp.lang.c"), 3u);

  SyncOk({"headers"});
  EXPECT_EQ(Articles("comp.lang.c"), 10u);
  // The server offers no overview lines: HEAD from where the first run stopped.
  Lines resumed{"MODE READER", "CAPABILITIES", "CAPABILITIES", "LIST OVERVIEW.FMT", "GROUP comp.lang.c"};
  for (int n = 4; n <= 10; ++n) resumed.push_back("HEAD " + std::to_string(n));
  EXPECT_EQ(server.Commands(1), resumed);
}

}  // namespace
