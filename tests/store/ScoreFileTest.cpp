// SPDX-License-Identifier: GPL-3.0-or-later
// The score file of the settings folder: read again when it changes, its
// broken lines alerted once per version, rules added by the window in the
// group's section with the rest of the file kept; and rescoring a stored
// group with it.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <atomic>
#include <filesystem>

#include "kit/support/Clock.h"
#include "store/GroupFolder.h"
#include "store/NewArticle.h"
#include "store/NewsFile.h"
#include "store/score/GroupRescore.h"
#include "store/score/ScoreFile.h"
#include "tests/prefs/NewsHome.h"

namespace {

namespace fs = std::filesystem;
// Covers the score rules in two layers: ScoreFile, which loads, caches and extends the rule file
// and alerts about its faults, and GroupRescore, which applies the rules to articles already
// stored. Tests write a rule file, ask File() for rules or a scorer, and then look at alerts, file
// text or article attributes. File() returns a new ScoreFile on each call, so the cached rules and
// the memory of alerts given have to outlast a single object.
constexpr char kGroup[] = "misc.test";
// 31 December 2026, 12:00 UTC.
constexpr int64 kNow = 1798718400;

class ScoreFileTest : public NewsHomeTest {
 protected:
  std::string RulesPath() const { return SettingsPath(ScoreFile::kFileName); }
  // Written aside and renamed, as an editor saves.
  void WriteRules(const std::string& text) const {
    disk::Write(RulesPath() + ".new", text);
    fs::rename(RulesPath() + ".new", RulesPath());
  }
  static ScoreFile File() { return ScoreFile::OfSettings(); }
};

TEST_F(ScoreFileTest, NoFileIsNoRulesAndNoAlert) {
  std::shared_ptr<const ScoreRules> rules = File().Rules();
  EXPECT_EQ(rules->RuleCount(), 0u);
  EXPECT_EQ(rules->KillLevel(), ScoreRules::kDefaultKillLevel);
  EXPECT_TRUE(alerts_.Texts().empty());
  EXPECT_EQ(File().ScorerFor(kGroup)->RuleCount(), 0u);
}

TEST_F(ScoreFileTest, TheFileIsReadAgainWhenItChanges) {
  WriteRules("+1 Subject contains a\n");
  EXPECT_EQ(File().Rules()->RuleCount(), 1u);
  std::shared_ptr<const ScoreRules> same = File().Rules();
  // The same pointer means the unchanged file was not parsed again. Holding the first pointer
  // keeps its object alive, so a new one can't turn up at the same address.
  EXPECT_EQ(File().Rules(), same);
  WriteRules("+1 Subject contains a\n+2 Subject contains b\n");
  EXPECT_EQ(File().Rules()->RuleCount(), 2u);
  fs::remove(RulesPath());
  // Removing the file is a change as well; the cached rules must not live on.
  EXPECT_EQ(File().Rules()->RuleCount(), 0u);
}

TEST_F(ScoreFileTest, BrokenLinesAreAlertedOncePerVersionAndTheRestApply) {
  WriteRules("+1 Subject contains a\n+2 Subject resembles b\n[misc.test\n+3 From contains c\n");
  std::shared_ptr<const ScoreRules> rules = File().Rules();
  EXPECT_EQ(rules->RuleCount(), 2u);
  // One alert gathers the faults of a version, each with its line number, instead of one alert for
  // each line.
  EXPECT_EQ(alerts_.Texts(),
            (std::vector<std::string>{
                "The score rules in " + RulesPath() +
                " have 2 lines that can't be read (the other rules apply): "
                "line 2: unknown match \"resembles\" (contains, is, word, regex, < or >; ! in front turns it round). "
                "Line 3: a section line ends with \"]\"; its rules are left out"}));
  // The same file again says nothing: every fetch and window reads it.
  File().Rules();
  File().ScorerFor(kGroup);
  EXPECT_EQ(alerts_.Texts().size(), 1u);
  // A version without faults says nothing. The broken one after it is alerted again, so the
  // silence belongs to a version and not to the file for good.
  WriteRules("+1 Subject contains a\n");
  File().Rules();
  EXPECT_EQ(alerts_.Texts().size(), 1u);
  WriteRules("+1 Subject\n");
  File().Rules();
  ASSERT_EQ(alerts_.Texts().size(), 2u);
  EXPECT_NE(alerts_.Texts()[1].find("line 1: a match is needed after Subject"), std::string::npos);
}

TEST_F(ScoreFileTest, AFileThatCantBeReadIsAlertedAndScoresNothing) {
  // A directory in place of the file exists but can't be read as one, which tells this case from a
  // missing file. Unlike permission bits, it also fails for a privileged user.
  fs::create_directory(RulesPath());
  EXPECT_EQ(File().Rules()->RuleCount(), 0u);
  ASSERT_EQ(alerts_.Texts().size(), 1u);
  EXPECT_EQ(alerts_.Texts()[0], "The score rules in " + RulesPath() +
                                    " can't be read (Is a directory); no article is scored until it can");
  File().Rules();
  EXPECT_EQ(alerts_.Texts().size(), 1u);
}

TEST_F(ScoreFileTest, RulesAreAddedUnderTheirGroupAndTheRestStays) {
  const std::string mine = "# my own rules\nkill-level -500\n\n[*]\n-10 Subject contains spam\n";
  WriteRules(mine);
  ASSERT_EQ(File().Add(kGroup, {"=1000 Thread contains <a@x>"}, "Watched thread: A"), B_OK);
  // The section exists by now, so the rule goes below the first one without a second header. The
  // empty note writes no "#" line.
  ASSERT_EQ(File().Add(kGroup, {"=-500 From word b@x"}, ""), B_OK);
  // A group without a section gets one at the end, after a blank line, and rules given together
  // stay in order.
  ASSERT_EQ(File().Add("comp.misc", {"+5 Lines > 10", "+6 Lines > 20"}, ""), B_OK);
  EXPECT_EQ(disk::Read(RulesPath()), mine +
                                         "\n[misc.test]\n"
                                         "# Watched thread: A\n"
                                         "=1000 Thread contains <a@x>\n"
                                         "=-500 From word b@x\n"
                                         "\n[comp.misc]\n"
                                         "+5 Lines > 10\n"
                                         "+6 Lines > 20\n");
  std::shared_ptr<const ScoreRules> rules = File().Rules();
  EXPECT_TRUE(rules->Problems().empty());
  // The two rules added for misc.test and the one under [*]; those of comp.misc don't apply.
  EXPECT_EQ(rules->RulesFor(kGroup, kNow).size(), 3u);
  // No file yet: it is made.
  fs::remove(RulesPath());
  ASSERT_EQ(File().Add(kGroup, {"+1 Subject contains a"}, ""), B_OK);
  // In a new file the section starts on the first line, without the blank line that otherwise
  // parts it from earlier text.
  EXPECT_EQ(disk::Read(RulesPath()), "[misc.test]\n+1 Subject contains a\n");
}

// A score file kept elsewhere and linked in stays linked; its target
// gets the rule.
TEST_F(ScoreFileTest, ALinkedFileKeepsItsLink) {
  const std::string elsewhere = Home() + "/dotfiles-score";
  disk::Write(elsewhere, "+1 Subject contains a\n");
  fs::create_symlink(elsewhere, RulesPath());
  ASSERT_EQ(File().Add(kGroup, {"+2 Subject contains b"}, ""), B_OK);
  // Renaming a new file onto this path would replace the link by a plain file and leave the target
  // without the rule.
  EXPECT_TRUE(fs::is_symlink(RulesPath()));
  EXPECT_EQ(disk::Read(elsewhere), "+1 Subject contains a\n\n[misc.test]\n+2 Subject contains b\n");
}

class GroupRescoreTest : public ScoreFileTest {
 protected:
  void SetUp() override {
    // The base fixture has to run first, as the steps below use its paths and alldirs.
    ScoreFileTest::SetUp();
    clock_.emplace(kNow);
    fs::create_directory(NewsPath(kGroup));
    GroupFolder(alldirs->News(), kGroup).WriteServer("news.example");
  }
  // Stored as a fetch stores it, before any rule was written.
  std::string StoreArticle(int32 number, const std::string& subject, const std::string& from,
                           const std::string& references = "") {
    // The ID serves as Message-ID, file name and return value, so article 1 is "a1@x" both in a
    // rule and on disk.
    std::string id = "a" + std::to_string(number) + "@x";
    // The line count is ten times the number: a rule on more than 35 lines meets article 4 with 40
    // but not article 3 with 30.
    std::string header = "Subject: " + subject + "\nFrom: " + from + "\nMessage-ID: <" + id +
                         ">\nDate: Mon, 21 Dec 2026 10:00:00 +0000\nLines: " + std::to_string(number * 10) + "\n";
    if (!references.empty()) header += "References: " + references + "\n";
    BDirectory folder(NewsPath(kGroup).c_str());
    // EXPECT and not ASSERT, because a fatal check can only stand in a function that returns void.
    EXPECT_EQ(NewArticle(kGroup, number, id, header, kNow).Store(folder, id), B_OK);
    return id;
  }
  // The inner parentheses make a std::string first; kGroup + "/" would be a sum of two pointers
  // and not compile.
  NewsFile Article(const std::string& name) const { return NewsFile(NewsPath(kGroup + ("/" + name)).c_str(), B_READ_WRITE); }
  // Takes the rules as they are at this moment, so a test calls it again after it has changed the
  // file.
  GroupRescore Rescore() const { return GroupRescore(alldirs->News(), kGroup, File().ScorerFor(kGroup)); }

  std::optional<TestClock> clock_;
};

TEST_F(GroupRescoreTest, StoredArticlesAreScoredAgainAndTheKilledOnesRead) {
  std::string root = StoreArticle(1, "A question", "Ann <ann@example.net>");
  std::string answer = StoreArticle(2, "Re: A question", "Bob <bob@example.net>", "<a1@x>");
  std::string other = StoreArticle(3, "Something else", "Cat <cat@example.net>");
  std::string loud = StoreArticle(4, "BUY NOW", "Dan <dan@example.net>");
  Article(other).SetState(ArticleState::kRead);
  // The thread rule meets article 1 by its own ID and article 2 by its References, so both get
  // -9999. Article 3 gets 1000 for "else" and article 4 gets -20 for its 40 lines.
  WriteRules("[misc.*]\n=-9999 Thread contains <a1@x>\n+1000 Subject contains else\n-20 Lines > 35\n");
  GroupRescore rescore = Rescore();
  EXPECT_FALSE(rescore.IsCurrent());
  std::vector<std::pair<size_t, size_t>> progress;
  GroupRescore::Result result = rescore.Run([&](size_t done, size_t total) { progress.push_back({done, total}); });
  EXPECT_EQ(result.status, B_OK);
  EXPECT_EQ(result.articles, 4u);
  // Article 3 counts too: being read already does not keep it from being scored.
  EXPECT_EQ(result.changed, 4u);
  EXPECT_EQ(result.killed, 2u);
  EXPECT_EQ(result.watched, 1u);
  // Progress is reported once before the first article, so a window can show the total at once,
  // and ends with the full count.
  EXPECT_EQ(progress.front(), (std::pair<size_t, size_t>{0, 4}));
  EXPECT_EQ(progress.back(), (std::pair<size_t, size_t>{4, 4}));
  EXPECT_EQ(Article(root).Score(), -9999);
  EXPECT_EQ(Article(answer).Score(), -9999);
  EXPECT_EQ(Article(other).Score(), 1000);
  EXPECT_EQ(Article(loud).Score(), -20);
  EXPECT_EQ(Article(root).State(), ArticleState::kRead);
  EXPECT_EQ(Article(answer).State(), ArticleState::kRead);
  // A negative score alone does not kill: -20 leaves the article unread, while -9999 marks it
  // read.
  EXPECT_EQ(Article(loud).State(), ArticleState::kUnread);
  EXPECT_EQ(GroupRescore::Summary(kGroup, result), "Scored 4 articles of misc.test: 4 changed, 2 killed, 1 watched");
  EXPECT_TRUE(rescore.IsCurrent());
  // Nothing more to do the second time; nothing was removed.
  EXPECT_EQ(Rescore().Run().changed, 0u);
  // Killed articles are only marked, never deleted, and scoring leaves no extra file in the
  // folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(NewsPath(kGroup)), fs::directory_iterator()), 4);
}

// Rules taken back leave the article's state as it was: a killed article
// was read, and is shown again as read.
TEST_F(GroupRescoreTest, ARuleTakenBackTakesItsScoreAway) {
  std::string name = StoreArticle(1, "A question", "Ann <ann@example.net>");
  WriteRules("=-9999 From word ann@example.net\n");
  Rescore().Run();
  ASSERT_EQ(Article(name).State(), ArticleState::kRead);
  WriteRules("");
  // Being current depends on the rules: the finished run before no longer counts once they change.
  EXPECT_FALSE(Rescore().IsCurrent());
  EXPECT_EQ(Rescore().Run().changed, 1u);
  // The attribute has to be gone, not set to 0. The size of 0 only asks whether it exists, and the
  // raw call needs the "user." prefix that the other helpers leave out.
  EXPECT_EQ(getxattr(NewsPath(kGroup + ("/" + name)).c_str(), "user.PARCH:score", nullptr, 0), -1);
  EXPECT_EQ(Article(name).State(), ArticleState::kRead);
}

// Once the body came, the file holds the whole header: a rule on a field
// the overview does not give applies then.
TEST_F(GroupRescoreTest, AFullHeaderScoresOnEveryField) {
  std::string name = StoreArticle(1, "A question", "Ann <ann@example.net>");
  WriteRules("+7 Organization contains example\n");
  Rescore().Run();
  // The stored header has no Organization line yet, so the rule finds nothing and the score stays
  // 0.
  EXPECT_EQ(Article(name).Score(), 0);
  std::string whole = "Subject: A question\nFrom: Ann <ann@example.net>\nMessage-ID: <a1@x>\n"
                      "Organization: Example Ltd\n\nThe body.\n";
  // Written in place, keeping the attributes, as a body fetch leaves it.
  NewsFile file = Article(name);
  // Emptied first so that no end of the old header can remain behind the new text.
  file.SetSize(0);
  file.Write(whole.data(), whole.size());
  // The rules are the same as before, so the run must read the article again and not skip it; the
  // score goes from 0 to 7.
  Rescore().Run();
  EXPECT_EQ(Article(name).Score(), 7);
}

TEST_F(GroupRescoreTest, AStoppedRunIsNotCurrent) {
  StoreArticle(1, "A question", "Ann <ann@example.net>");
  WriteRules("+1 Subject contains question\n");
  // Set before the run starts, so it ends before the first article and the counts stay 0.
  std::atomic<bool> stop{true};
  GroupRescore::Result result = Rescore().Run({}, &stop);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.articles, 0u);
  // A stopped run must not pass for a finished one, or the articles it left out would stay
  // unscored.
  EXPECT_FALSE(Rescore().IsCurrent());
}

TEST_F(GroupRescoreTest, NoGroupIsRefused) {
  GroupRescore rescore(alldirs->News(), "no.such.group", File().ScorerFor("no.such.group"));
  EXPECT_EQ(rescore.Run().status, B_BAD_VALUE);
  // A name that leads out of the news folder is refused with the same status as a group that does
  // not exist.
  EXPECT_EQ(GroupRescore(alldirs->News(), "../out", File().ScorerFor("x")).Run().status, B_BAD_VALUE);
}

}  // namespace
