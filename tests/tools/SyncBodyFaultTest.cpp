// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-sync body when the body can't be had: the line on stderr and
// the exit code.
#include <gtest/gtest.h>

#include "tests/support/ScriptedServer.h"
#include "tests/tools/ToolHome.h"

namespace {

using Reply = ScriptedReply;

// Scripts a server that hands out an article's header but refuses its body, then checks the report
// and what stays on disk. The headers run has to come before body, since it creates the article
// file that body is asked to fill.
class SyncBodyFaultTest : public ToolHomeTest {};

TEST_F(SyncBodyFaultTest, AnArticleTheServerNoLongerHasIsReportedInItsWords) {
  const std::string header = "Subject: Second\nFrom: a@example\nMessage-ID: <a2@x>\n";
  ScriptedServer server({
      {"GROUP misc.test", Reply::Line("211 1 2 2 misc.test")},
      {"HEAD 1", Reply::Line("423 no such article")},
      {"HEAD 2", Reply::Text("221 2 <a2@x> head\n" + header + ".")},
      {"ARTICLE <a2@x>", Reply::Line("430 no such article")},
      // Asked for by number once the message-id is not found.
      {"ARTICLE 2", Reply::Line("423 no such article number")},
  });
  SyncOk({"add-server", server.ServerName()});
  SyncOk({"subscribe", "--force", server.ServerName(), "misc.test"});
  SyncOk({"headers"});
  const std::string article = NewsPath("misc.test/a2@x");
  ASSERT_EQ(disk::Read(article), header);

  ToolResult result = Sync({"body", "misc.test", "a2@x"});
  EXPECT_EQ(result.exitCode, 1);
  // The message quotes the first refusal, 430 for the message-id, not the 423 that the retry by
  // number got.
  EXPECT_EQ(result.err, "parchlet-sync: The server refused the body of article 2: 430 no such article\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(disk::Read(article), header);
  // Still marked remote after the failure. The explicit length 7 keeps the null that ends the
  // stored value.
  EXPECT_EQ(disk::Xattr(article, "PARCH:location"), std::string("remote\0", 7));
  // Held in a local so that both iterators below belong to the same vector.
  const std::vector<std::string> commands = server.Commands();
  EXPECT_EQ(std::vector<std::string>(commands.end() - 3, commands.end()),
            (std::vector<std::string>{"ARTICLE <a2@x>", "GROUP misc.test", "ARTICLE 2"}));
}

}  // namespace
