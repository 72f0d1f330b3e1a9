// parchlet-sync body when the body can't be had: the line on stderr and
// the exit code.
#include <gtest/gtest.h>

#include "tests/support/ScriptedServer.h"
#include "tests/tools/ToolHome.h"

namespace {

using Reply = ScriptedReply;

class SyncBodyFaultTest : public ToolHomeTest {};

TEST_F(SyncBodyFaultTest, AnArticleTheServerRenumberedAndNoLongerHasIsReported) {
  const std::string header = "Subject: Second\nFrom: a@example\nMessage-ID: <a2@x>\n";
  ScriptedServer server({
      {"GROUP misc.test", Reply::Line("211 1 2 2 misc.test")},
      {"HEAD 1", Reply::Line("423 no such article")},
      {"HEAD 2", Reply::Text("221 2 <a2@x> head\n" + header + ".")},
      {"BODY 2", Reply::Text("222 2 <other@x> body\nSomebody else's body\n.")},
      {"BODY <a2@x>", Reply::Line("430 no such article")},
  });
  SyncOk({"add-server", server.ServerName()});
  SyncOk({"subscribe", server.ServerName(), "misc.test"});
  SyncOk({"headers"});
  const std::string article = NewsPath("misc.test/a2@x");
  ASSERT_EQ(disk::Read(article), header);

  ToolResult result = Sync({"body", "misc.test", "a2@x"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "parchlet-sync: The server no longer has article <a2@x> under number 2; "
                        "its body could not be fetched\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(disk::Read(article), header);
  EXPECT_EQ(disk::Xattr(article, "PARCH:location"), std::string("remote\0", 7));
  const std::vector<std::string> commands = server.Commands();
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(commands.end() - 2, commands.end()),
            (std::vector<std::string>{"BODY 2", "BODY <a2@x>"}));
}

}  // namespace
