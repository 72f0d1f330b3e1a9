// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-sync refuses what the windows ask about: an address that is no
// address, and removing stored articles without being told to.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

// Checks that the tool turns down doubtful input with an exit code and leaves what is stored
// untouched. Each test first sets up a good state, then runs the refused command and looks at the
// identity, the group folders or their attributes again.
class SyncPromptsTest : public ToolHomeTest {};

TEST_F(SyncPromptsTest, IdentityRefusesAnAddressThatIsNoAddress) {
  SyncOk({"identity", "Ann", "ann@example.net"});
  // Empty, without an "@", and with nothing after the "@".
  for (const char* email : {"", "ann.example.net", "ann@"}) {
    ToolResult result = Sync({"identity", "Ann", email});
    EXPECT_EQ(result.exitCode, 1) << email;
    EXPECT_EQ(result.err, std::string("parchlet-sync: The e-mail address \"") + email +
                              "\" does not look like an address (name@example.net)\n");
  }
  // The address from the first call still stands after three refusals.
  EXPECT_EQ(SyncOk({"identity"}), "Name: Ann\nOrganization: \nEmail: ann@example.net\n");
}

TEST_F(SyncPromptsTest, UnsubscribingAGroupWithArticlesNeedsForce) {
  SyncOk({"add-server", "news"});
  SyncOk({"subscribe", "--force", "news", "comp.lang.c"});
  SyncOk({"subscribe", "--force", "news", "alt.empty"});
  disk::Write(NewsPath("comp.lang.c/1@example"), "Subject: x\n");
  disk::Write(NewsPath("comp.lang.c/2@example"), "Subject: y\n");

  ToolResult refused = Sync({"unsubscribe", "comp.lang.c"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err,
            "parchlet-sync: comp.lang.c holds 2 stored articles; unsubscribe --force comp.lang.c deletes them "
            "with the group\n");
  // The refusal must come before the first file is deleted.
  EXPECT_TRUE(fs::exists(NewsPath("comp.lang.c/1@example")));

  SyncOk({"unsubscribe", "alt.empty"});  // nothing stored, nothing to ask
  SyncOk({"unsubscribe", "--force", "comp.lang.c"});
  // With --force the folder goes along with its articles.
  EXPECT_FALSE(fs::exists(NewsPath("comp.lang.c")));
  EXPECT_EQ(SyncOk({"subscriptions"}), "");
}

TEST_F(SyncPromptsTest, SubscribeNotesTheBacklogAndRefusesANonsenseOne) {
  SyncOk({"add-server", "news"});
  SyncOk({"subscribe", "--force", "--backlog", "all", "news", "a.all"});
  SyncOk({"subscribe", "--force", "--backlog", "200", "news", "a.some"});
  SyncOk({"subscribe", "--force", "news", "a.default"});
  // Gives the raw bytes, or nothing when the attribute was never written.
  auto backlog = [&](const char* group) { return disk::Xattr(NewsPath(group), "PARCH:Backlog"); };
  EXPECT_EQ(backlog("a.all"), std::string(4, '\0'));
  // 200 is 0xc8, lowest byte first. The length is given because the text holds zero bytes.
  EXPECT_EQ(backlog("a.some"), std::string("\xc8\0\0\0", 4));
  EXPECT_FALSE(backlog("a.default"));
  // "12x" must not pass as 12: the whole word has to be a number.
  for (const char* word : {"0", "-3", "ten", "12x"}) {
    ToolResult result = Sync({"subscribe", "--force", "--backlog", word, "news", "a.bad"});
    EXPECT_EQ(result.exitCode, 2) << word;
    // The word is checked before the group's folder is made.
    EXPECT_FALSE(fs::exists(NewsPath("a.bad"))) << word;
  }
}

}  // namespace
