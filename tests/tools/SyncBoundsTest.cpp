// parchlet-sync against a server that never ends a reply: the run ends
// with the limit's line on stderr, and its memory stays small.
#include <gtest/gtest.h>

#include "tests/support/ScriptedServer.h"
#include "tests/tools/ToolHome.h"

namespace {

using Reply = ScriptedReply;

// Far above what the tool needs, far below what an unbounded reply takes.
constexpr long kPeakKiB = 64 * 1024;

class SyncBoundsTest : public ToolHomeTest {
 protected:
  void AddAndSubscribe(const ScriptedServer& server) {
    SyncOk({"add-server", server.ServerName()});
    SyncOk({"subscribe", "--force", server.ServerName(), "misc.test"});
  }
};

TEST_F(SyncBoundsTest, AHeadWithoutEndOrALineWithoutEndEndsTheRunInBoundedMemory) {
  struct Row {
    const char* what;
    Reply reply;
    std::string reason;
  };
  const Row rows[] = {
      {"lines without end", Reply::Raw("221 1 <a@x> head\r\n").ThenForever("X-Filler: " + std::string(500, 'x') + "\r\n"),
       "the header of article 1 from server SERVER passed the limit of 1 MiB; it was skipped"},
      {"a line without end", Reply::Raw("221 1 <a@x> head\r\nSubject: ").ThenForever(std::string(64 * 1024, 's')),
       "server SERVER sent a line longer than 1 MiB; it was skipped"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScriptedServer server({{"GROUP misc.test", Reply::Line("211 1 1 1 misc.test")}, {"HEAD 1", row.reply}});
    AddAndSubscribe(server);
    ToolResult result = Sync({"headers"});
    std::string reason = row.reason;
    reason.replace(reason.find("SERVER"), 6, server.ServerName());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "parchlet-sync: Headers of misc.test stopped after article 1 of 1: " + reason +
                              "; the next fetch goes on from there\n");
    EXPECT_LT(result.peakKiB, kPeakKiB);
    SyncOk({"unsubscribe", "misc.test"});
    SyncOk({"remove-server", server.ServerName()});
  }
}

}  // namespace
