// SPDX-License-Identifier: GPL-3.0-or-later
// score from the command line: checking the rules file, scoring stored
// groups again, and the header fetch applying the rules as the window's
// does.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "kit/messaging/SupportDefs.h"
#include "tests/support/ScriptedServer.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

using Reply = ScriptedReply;

// Checks how score rules reach stored articles, by reading the attributes of the files after each
// command. Head builds the reply to HEAD for one article, with its closing "." line, and SetUp
// scripts three of them and subscribes the group without fetching. A test decides by its order of
// calls what it covers: rules written before headers are applied as articles are stored, rules
// written after it need the score command. Score and State then read back the number and the read
// state.
std::string Head(int number, const std::string& id, const std::string& subject, const std::string& from) {
  return "221 " + std::to_string(number) + " <" + id + "> head\nSubject: " + subject + "\nFrom: " + from +
         "\nMessage-ID: <" + id + ">\n.";
}

class SyncScoreTest : public ToolHomeTest {
 protected:
  void SetUp() override {
    server_.On("GROUP misc.test", Reply::Line("211 3 1 3 misc.test"));
    server_.On("HEAD 1", Reply::Text(Head(1, "one@x", "Hello there", "Ann <ann@example.net>")));
    server_.On("HEAD 2", Reply::Text(Head(2, "two@x", "Buy watches", "Spam <spam@example.net>")));
    server_.On("HEAD 3", Reply::Text(Head(3, "three@x", "Re: Hello there", "Bob <bob@example.net>")));
    SyncOk({"add-server", server_.ServerName()});
    SyncOk({"subscribe", "--force", "--backlog", "all", server_.ServerName(), "misc.test"});
  }
  // A later call has to replace the earlier rules: the check test goes from a broken file to one
  // with a single good rule this way.
  void WriteRules(const std::string& text) const { disk::Write(SettingsPath("score"), text); }
  std::optional<int32> Score(const std::string& name) const {
    std::optional<std::string> value = disk::Xattr(NewsPath("misc.test/" + name), "PARCH:score");
    // The score is stored as the four raw bytes of an int32. A missing attribute and one of
    // another size both give nullopt, so a test can tell "never scored" from a score of 0.
    if (!value || value->size() != 4) return std::nullopt;
    int32 score;
    std::memcpy(&score, value->data(), 4);
    return score;
  }
  std::optional<std::string> State(const std::string& name) const {
    return disk::Xattr(NewsPath("misc.test/" + name), "NEWS:state");
  }

  ScriptedServer server_;
};

TEST_F(SyncScoreTest, HeadersScoreAsTheyAreStored) {
  // The section [misc.*] covers misc.test. "hello" matches "Hello there" and "Re: Hello there", so
  // case does not matter and one@x and three@x get 5; the sender of two@x gives it -9999.
  WriteRules("[misc.*]\n+5 Subject contains hello\n=-9999 From word spam@example.net\n");
  SyncOk({"headers"});
  EXPECT_EQ(Score("one@x"), 5);
  EXPECT_EQ(Score("three@x"), 5);
  EXPECT_EQ(Score("two@x"), -9999);
  // A killed article is stored all the same, but as read. The length is given because the
  // attribute ends with a NUL, which a plain literal would lose: 4 letters and the NUL make 5.
  EXPECT_EQ(State("two@x"), std::string("read\0", 5));
  EXPECT_EQ(State("one@x"), std::string("unread\0", 7));
}

TEST_F(SyncScoreTest, ScoreScoresTheStoredArticlesAgain) {
  // Fetched before there is a rules file, so the articles carry no score attribute at all.
  SyncOk({"headers"});
  EXPECT_EQ(Score("one@x"), std::nullopt);
  WriteRules("+5 Subject contains hello\n=-9999 From word spam@example.net\n");
  // All three change, from no score to 5, 5 and -9999. These rules stand under no section and
  // still apply to the group.
  EXPECT_EQ(SyncOk({"score", "misc.test"}), "Scored 3 articles of misc.test: 3 changed, 1 killed, 0 watched\n");
  EXPECT_EQ(Score("one@x"), 5);
  EXPECT_EQ(Score("two@x"), -9999);
  EXPECT_EQ(State("two@x"), std::string("read\0", 5));
  // Without a GROUP the subscribed group is scored too. The same rules give the same scores, so 0
  // changed, while killed counts the articles that are killed now and stays 1.
  EXPECT_EQ(SyncOk({"score"}), "Scored 3 articles of misc.test: 0 changed, 1 killed, 0 watched\n");
  // Scoring again neither removes the killed article nor leaves other files in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(NewsPath("misc.test")), fs::directory_iterator()), 3);
}

TEST_F(SyncScoreTest, CheckPrintsEachLineItCantRead) {
  WriteRules("+5 Subject contains hello\n+5 Subject\n[misc.test\n");
  ToolResult result = Sync({"score", "--check"});
  EXPECT_EQ(result.exitCode, 1);
  // The faults are what --check was asked for, so they go to stdout as path:line: message, and
  // stderr stays empty.
  EXPECT_EQ(result.out, SettingsPath("score") +
                            ":2: a match is needed after Subject (contains, is, word, regex, < or >; ! in front turns "
                            "it round)\n" +
                            SettingsPath("score") + ":3: a section line ends with \"]\"; its rules are left out\n");
  EXPECT_EQ(result.err, "");
  WriteRules("+5 Subject contains hello\n");
  EXPECT_EQ(SyncOk({"score", "--check"}), SettingsPath("score") + ": 1 rule, every line read\n");
  // A missing rules file is not an error: it counts as 0 rules.
  fs::remove(SettingsPath("score"));
  EXPECT_EQ(SyncOk({"score", "--check"}), SettingsPath("score") + ": 0 rules, every line read\n");
}

// A fetch with a broken rules file tells it on stderr and fails, but
// fetches, and scores with the lines that could be read.
TEST_F(SyncScoreTest, ABrokenFileIsToldAndTheRestStillScores) {
  WriteRules("+5 Subject contains hello\n+1 Subject almost there\n");
  ToolResult result = Sync({"headers"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "parchlet-sync: The score rules in " + SettingsPath("score") +
                            " have a line that can't be read (the other rules apply): line 2: unknown match "
                            "\"almost\" (contains, is, word, regex, < or >; ! in front turns it round)\n");
  EXPECT_EQ(Score("one@x"), 5);
}

TEST_F(SyncScoreTest, WhatItRefuses) {
  ToolResult unknown = Sync({"score", "no.such.group"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "parchlet-sync: Not a subscribed group: \"no.such.group\"\n");
  // Contradictory words are a usage error with exit code 2; the unknown group above is a failed
  // run with 1.
  ToolResult both = Sync({"score", "--check", "misc.test"});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_EQ(both.err,
            "parchlet-sync: score --check takes no GROUP\nusage: parchlet-sync score [--check] [GROUP...]\n"
            "Try 'parchlet-sync score --help' for more.\n");
}

}  // namespace
