// SPDX-License-Identifier: GPL-3.0-or-later
// Names with control characters in them, from a server or typed: refused
// where they come in, and shown escaped on a terminal where older versions
// let them in.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ScriptedServer.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

using Reply = ScriptedReply;

class SyncNamesTest : public ToolHomeTest {};

TEST_F(SyncNamesTest, TypedNamesWithControlCharactersAreRefused) {
  SyncOk({"add-server", "news"});
  struct Row {
    std::vector<std::string> words;
    std::string err;
  };
  const Row rows[] = {
      {{"add-server", "news\x1b[2J.example"}, "Not a usable server name: \"news\\x1b[2J.example\""},
      {{"add-server", "news.example\nother"}, "Not a usable server name: \"news.example\\x0aother\""},
      {{"subscribe", "--force", "news", "alt.\x1b]0;owned\x07"}, "Not a usable group name: \"alt.\\x1b]0;owned\\x07\""},
      {{"subscribe", "--force", "news", "alt.a\rb"}, "Not a usable group name: \"alt.a\\x0db\""},
      {{"subscribe", "--force", "news", "alt.\xc2\x9b" "31m"}, "Not a usable group name: \"alt.\\xc2\\x9b31m\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.err);
    ToolResult result = Sync(row.words);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "parchlet-sync: " + row.err + "\n");
  }
  EXPECT_EQ(SyncOk({"servers"}), "news\n");
  EXPECT_EQ(SyncOk({"subscriptions"}), "");
}

TEST_F(SyncNamesTest, AListLeavesOutNamesWithControlCharacters) {
  ScriptedServer server({{"LIST", Reply::Text("215 list\nalt.ok 1 1 y\nalt.\x1b[31mred 1 1 y\nalt.bell\x07 1 1 y\n"
                                               "alt.del\x7f 1 1 y\ncomp.ok 1 1 y\n.")}});
  SyncOk({"add-server", server.ServerName()});
  SyncOk({"get-list", server.ServerName()});
  EXPECT_EQ(SyncOk({"groups", server.ServerName()}), "alt.ok\ncomp.ok\n");
}

// Stored by an earlier version: shown, but escaped, on a terminal; a pipe
// still gets the bytes as they are.
TEST_F(SyncNamesTest, OnATerminalControlCharactersAreShownEscaped) {
  SyncOk({"add-server", "news"});
  disk::Write(ServerPath("news"), "alt.\x1b]0;owned\x07\ncomp.\xc2\x9b" "2J\n");
  const std::string group = "old.\x1b[2J";
  fs::create_directory(NewsPath(group));
  disk::SetXattr(NewsPath(group), "PARCH:Server", std::string("news\0", 5));
  EXPECT_EQ(RunOnTerminal({"groups", "news"}, Home()), "alt.\\x1b]0;owned\\x07\ncomp.\\xc2\\x9b2J\n");
  EXPECT_EQ(RunOnTerminal({"subscriptions"}, Home()), "old.\\x1b[2J\n");
  EXPECT_EQ(SyncOk({"subscriptions"}), group + "\n");
}

}  // namespace
