// SPDX-License-Identifier: GPL-3.0-or-later
// The score rules: every field and match a rule can name against one
// article as a fetch stores it (encoded words decoded, accents folded),
// how several rules add up, which groups a section names, and the lines
// that can't be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/support/Clock.h"
#include "store/NewArticle.h"
#include "store/score/GroupScorer.h"
#include "store/score/RuleText.h"
#include "store/score/ScoreRules.h"

namespace {

// Parses rule text into ScoreRules, binds the rules to one group and one moment in a GroupScorer,
// and lets NewArticle score a header with it. The checks read the result back from the article
// (Score, Killed), from the scorer (watched, rule count, fingerprint) or from the parser's list of
// problems. The group and the clock are fixed constants, so ages and end dates come out the same
// on each run. A scorer is handed over by pointer and has to outlive the construction of the
// article that uses it.
constexpr char kGroup[] = "misc.test";
// 31 December 2026, 12:00 UTC: ten days after the article's Date.
constexpr int64 kNow = 1798718400;

// The article as HEAD brings it; the overview gives the same fields and
// its size.
const std::string kHeader =
    "Path: news.example!not-for-mail\n"
    "From: =?ISO-8859-1?Q?Fran=E7ois_L=E9ger?= <francois@example.net>\n"
    "Newsgroups: misc.test,comp.misc\n"
    "Subject: =?UTF-8?Q?Caf=C3=A9_cr=C3=A8me?= and  more\n"
    "Date: Mon, 21 Dec 2026 10:00:00 +0000\n"
    "Message-ID: <art1@example.net>\n"
    "References: <root@example.net>\n <parent@example.net>\n"
    "Lines: 42\n"
    "Xref: news.example misc.test:7 comp.misc:3\n"
    "Organization: =?UTF-8?Q?M=C3=BCller?= GmbH\n";

// The checks here are EXPECT because an ASSERT can't be used in a function that returns a value.
// The message calls front() on the problems, which is fine as GoogleTest builds it only on
// failure, when the list has an entry. Passing nullopt for bytes stands for an article whose size
// isn't known.
int32 ScoreOf(const std::string& rules, std::optional<int32> bytes = 2048, const std::string& header = kHeader) {
  ScoreRules parsed = ScoreRules::Parse(rules);
  EXPECT_TRUE(parsed.Problems().empty()) << rules << ": " << parsed.Problems().front().reason;
  GroupScorer scorer(parsed, kGroup, kNow);
  return NewArticle(kGroup, 7, "art1@example.net", header, kNow, &scorer, bytes).Score();
}

struct Case {
  // One rule line without a section above it, so it applies whatever the group is.
  const char* rule;
  // The rule's own change when it matches, 0 when it doesn't.
  int32 score;
};

TEST(ScoreRulesTest, EachFieldAndMatchAgainstOneArticle) {
  const Case cases[] = {
      // Folded: case and accents aside, in the decoded words.
      {"+10 Subject contains cafe", 10},
      {"+10 Subject contains CAFÉ CRÈME", 10},
      {"+10 Subject contains creme and more", 10},  // blanks in a row read as one
      {"+10 Subject contains tea", 0},
      {"+10 Subject is café crème and more", 10},
      {"+10 Subject is cafe", 0},
      {"+10 Subject word creme", 10},
      {"+10 Subject word crem", 0},
      {"+10 Subject word \"cafe creme\"", 10},
      // Regular expressions see the decoded text, without regard to case.
      {"+10 Subject regex ^CAFÉ\\s+cr", 10},
      {"+10 Subject regex ^cafe", 0},
      {"+10 Subject regex more$", 10},
      // Negation.
      {"+10 Subject !contains money", 10},
      {"+10 Subject !contains cafe", 0},
      {"+10 Subject !regex ^caf", 0},
      // The author, decoded.
      {"+10 From contains françois", 10},
      {"+10 From word leger", 10},
      {"+10 From contains <francois@example.net>", 10},
      {"+10 From word francois@example.net", 10},
      {"+10 From word cois@example.net", 0},
      // Identities and threads.
      {"+10 Message-ID is <art1@example.net>", 10},
      {"+10 Message-ID contains art2@", 0},
      {"+10 References contains <root@example.net>", 10},
      {"+10 References contains <parent@example.net>", 10},
      {"+10 Thread contains <root@example.net>", 10},
      {"+10 Thread contains <art1@example.net>", 10},
      {"+10 Thread contains <other@example.net>", 0},
      {"+10 Xref contains comp.misc:", 10},
      {"+10 Xref !contains alt.", 10},
      // Numbers: the line count, the size, the Date's age in days.
      {"+10 Lines > 40", 10},
      {"+10 Lines < 40", 0},
      {"+10 Lines is 42", 10},
      {"+10 Lines !> 40", 0},
      {"+10 Bytes > 1000", 10},
      {"+10 Bytes < 1000", 0},
      {"+10 Age > 7", 10},
      {"+10 Age < 7", 0},
      {"+10 Age is 10", 10},
      // Any other field, decoded; a missing one is empty.
      {"+10 Organization contains muller gmbh", 10},
      {"+10 organization is \"müller gmbh\"", 10},
      {"+10 X-Missing !contains x", 10},
      {"+10 X-Missing contains x", 0},
      {"+10 X-Missing is \"\"", 10},
      // Field names without regard to case.
      {"+10 SUBJECT contains cafe", 10},
      // Until the end of its day, in UTC.
      {"+10 Subject contains cafe until 2026-12-31", 10},
      {"+10 Subject contains cafe until 2026-12-30", 0},
      {"+10 Subject contains \"until 2026-12-30\"", 0},
  };
  // EXPECT lets the loop go on after a failure, and the rule in the message tells which row it
  // was.
  for (const Case& c : cases) EXPECT_EQ(ScoreOf(c.rule), c.score) << c.rule;
}

// A number rule has three outcomes: true, false and unknown. Negation turns only the first two
// round, so an unknown number leaves the score alone either way.
TEST(ScoreRulesTest, AnUnknownNumberMatchesNoRuleEvenNegated) {
  // A HEAD gives no size; a Date nobody can read gives no age.
  EXPECT_EQ(ScoreOf("+10 Bytes > 1000", std::nullopt), 0);
  // Treating the missing size as 0 would make "not above 1000" true and give 10 here.
  EXPECT_EQ(ScoreOf("+10 Bytes !> 1000", std::nullopt), 0);
  // The two rules are opposites, so a known age would match one of them. Their scores differ, so a
  // wrong total tells which one did: 10 the plain rule, 20 the negated one, 30 both.
  EXPECT_EQ(ScoreOf("+10 Age > 1\n+20 Age !> 1", 2048, "Date: someday\nSubject: x\n"), 0);
  std::string noLines = "Subject: x\n";
  EXPECT_EQ(ScoreOf("+10 Lines < 100\n+20 Lines !< 100", 2048, noLines), 0);
}

// Plain changes are summed, but once an = rule matches, its value is the result whatever the sum
// was.
TEST(ScoreRulesTest, ChangesAddUpAndTheLastMatchingSetWins) {
  // 10 - 3 = 7; the rule for tea doesn't match and adds nothing.
  EXPECT_EQ(ScoreOf("+10 Subject contains cafe\n-3 From contains leger\n+100 Subject contains tea"), 7);
  // All three rules match, yet neither the +10 before the = rule nor the +100 after it counts.
  EXPECT_EQ(ScoreOf("+10 Subject contains cafe\n=-50 From contains leger\n+100 Lines > 1"), -50);
  // Both = rules match, here and in the next check; only their order differs, and the later line
  // decides each time.
  EXPECT_EQ(ScoreOf("=1000 Thread contains <root@example.net>\n=-9999 From word francois@example.net"), -9999);
  EXPECT_EQ(ScoreOf("=-9999 From word francois@example.net\n=1000 Thread contains <root@example.net>"), 1000);
  // An = rule that doesn't match has no effect on the sum.
  EXPECT_EQ(ScoreOf("=5 Subject contains tea\n+1 Subject contains cafe"), 1);
  // Sums stop at the ends of the attribute's range.
  EXPECT_EQ(ScoreOf("+2147483647 Lines > 1\n+2147483647 Lines > 2"), INT32_MAX);
}

// Both levels are inclusive: -100 is killed at a kill level of -100, and 50 is watched at a watch
// level of 50 while 49 is not.
TEST(ScoreRulesTest, KilledAndWatchedByTheLevels) {
  ScoreRules rules = ScoreRules::Parse("kill-level -100\nwatch-level 50\n[*]\n-100 Subject contains cafe\n");
  ASSERT_TRUE(rules.Problems().empty());
  GroupScorer scorer(rules, kGroup, kNow);
  NewArticle killed(kGroup, 7, "art1@example.net", kHeader, kNow, &scorer);
  EXPECT_EQ(killed.Score(), -100);
  EXPECT_TRUE(killed.Killed());
  EXPECT_TRUE(scorer.IsWatched(50));
  EXPECT_FALSE(scorer.IsWatched(49));
  // The same scorer serves a second article. No rule matches it, so its score of 0 stays above the
  // kill level.
  EXPECT_FALSE(NewArticle(kGroup, 8, "b@x", "Subject: tea\n", kNow, &scorer).Killed());
}

// A pattern that would backtrack for ages gives up and matches nothing.
TEST(ScoreRulesTest, ARunawayExpressionEndsAsNoMatch) {
  // The "!" at the end keeps $ from matching after the letters, so a backtracking engine would try
  // a huge number of ways to split the 40 letters among the repeated groups before it could say
  // no.
  std::string header = "Subject: " + std::string(40, 'a') + "!\n";
  EXPECT_EQ(ScoreOf("+10 Subject regex ^(a|a?)+$", 2048, header), 0);
  // An ordinary pattern on the same subject still matches, so it is the expression and not the
  // text that yields nothing.
  EXPECT_EQ(ScoreOf("+10 Subject regex ^a+!$", 2048, header), 10);
}

TEST(ScoreRulesTest, SectionsNameTheirGroupsByPattern) {
  // The first rule stands above any section and counts for all groups. Within a section the
  // patterns are taken in order and the last one that fits decides: comp.lang.c fits *, is shut
  // out by !comp.*, and is let in again by its own name.
  ScoreRules rules = ScoreRules::Parse(
      "+1 Subject contains a\n"
      "[comp.lang.*, alt.test]\n"
      "+10 Subject contains a\n"
      "[*, !comp.*, comp.lang.c]\n"
      "+100 Subject contains a\n"
      "[misc.?est]\n"
      "+1000 Subject contains a\n");
  ASSERT_TRUE(rules.Problems().empty());
  // The counts add up per section. misc.test gets the rule at the top, the one under [*, ...] and
  // the one under [misc.?est], which makes 3; misc.tests has a letter too many for the last and
  // gets 2. comp.misc is shut out by !comp.* and keeps only the rule at the top.
  const struct {
    const char* group;
    size_t rules;
  } cases[] = {{"comp.lang.c", 3}, {"comp.lang.java", 2}, {"alt.test", 3}, {"comp.misc", 1},
               {"misc.test", 3},   {"misc.tests", 2},     {"alt.test.x", 2}};
  for (const auto& c : cases) EXPECT_EQ(rules.RulesFor(c.group, kNow).size(), c.rules) << c.group;
}

// A bad line costs only itself, but a bad section line also takes the rules below it, up to the
// next section that can be read.
TEST(ScoreRulesTest, LinesThatCantBeReadAreToldAndTheRestApply) {
  const std::string text =
      "# a comment\n"
      "kill-level -500\n"
      "watch-level high\n"
      "\n"
      "[misc.*]\n"
      "+10 Subject contains cafe\n"
      "10 Subject contains cafe\n"
      "+10\n"
      "+10 Subject\n"
      "+10 Subject matches cafe\n"
      "+10 Subject contains\n"
      "+10 Subject regex (cafe\n"
      "+10 Lines contains 4\n"
      "+10 Subject > 4\n"
      "+10 Lines > many\n"
      "+10 Subject contains cafe until 2026-02-30\n"
      "+10 Sub:ject contains cafe\n"
      "+99999999999 Subject contains cafe\n"
      "kill-level -9\n"
      "[misc.test\n"
      "+1000 Subject contains cafe\n"
      "[ , ]\n"
      "+1000 Subject contains cafe\n"
      "[misc.test]\n"
      "-3 From contains leger\n";
  ScoreRules rules = ScoreRules::Parse(text);
  const std::vector<std::pair<int32, std::string>> expected{
      {3, "watch-level needs a whole number, not \"high\""},
      {7, "a rule starts with its score (+N, -N or =N), not \"10\""},
      {8, "a header name is needed after the score"},
      {9, "a match is needed after Subject (contains, is, word, regex, < or >; ! in front turns it round)"},
      {10, "unknown match \"matches\" (contains, is, word, regex, < or >; ! in front turns it round)"},
      {11, "no text to match after \"contains\""},
      {12, "the regular expression does not compile: missing closing parenthesis at character 6"},
      {13, "Lines is a number: compare it with <, > or is"},
      {14, "< and > compare numbers: Lines, Bytes or Age, not Subject"},
      {15, "\"many\" is no whole number"},
      {16, "\"2026-02-30\" is no date (YYYY-MM-DD) to end the rule with"},
      {17, "\"Sub:ject\" is no header name"},
      {18, "a rule starts with its score (+N, -N or =N), not \"+99999999999\" (a whole number from -2147483647 to "
           "2147483647)"},
      {19, "kill-level goes above the first section"},
      {20, "a section line ends with \"]\"; its rules are left out"},
      {22, "the section names no group; its rules are left out"},
  };
  std::vector<std::pair<int32, std::string>> seen;
  for (const ScoreRules::Problem& problem : rules.Problems()) seen.push_back({problem.line, problem.reason});
  // Comparing the whole list also fixes the order of the problems and fails on one too many.
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(rules.KillLevel(), -500);
  EXPECT_EQ(rules.WatchLevel(), ScoreRules::kDefaultWatchLevel);
  // The rules that were read still score; those under a broken section
  // reach no group.
  GroupScorer scorer(rules, kGroup, kNow);
  EXPECT_EQ(scorer.RuleCount(), 2u);
  EXPECT_EQ(NewArticle(kGroup, 7, "art1@example.net", kHeader, kNow, &scorer).Score(), 7);
}

TEST(ScoreRulesTest, AKillLevelNotBelowTheWatchLevelIsRefused) {
  ScoreRules rules = ScoreRules::Parse("kill-level 10\nwatch-level 10\n");
  // Since both levels are inclusive, equal levels would make a score of 10 killed and watched at
  // once. The clash is reported once, at the second of the two lines, and both levels go back to
  // their defaults.
  ASSERT_EQ(rules.Problems().size(), 1u);
  EXPECT_EQ(rules.Problems()[0].line, 2);
  EXPECT_EQ(rules.KillLevel(), ScoreRules::kDefaultKillLevel);
  EXPECT_EQ(rules.WatchLevel(), ScoreRules::kDefaultWatchLevel);
}

// What the window writes reads back as what it meant.
TEST(ScoreRulesTest, TheWindowsRuleLinesReadBack) {
  // The first ID in References names the thread. When there are no References, or no ID can be
  // read from them, the article's own ID is put in angle brackets and starts the thread.
  EXPECT_EQ(rule_text::ThreadOf("c@x", "<a@x> <b@x>"), "<a@x>");
  EXPECT_EQ(rule_text::ThreadOf("c@x", std::nullopt), "<c@x>");
  EXPECT_EQ(rule_text::ThreadOf("c@x", "broken"), "<c@x>");
  EXPECT_EQ(rule_text::ThreadRule("<a@x>", -9999), "=-9999 Thread contains <a@x>");
  EXPECT_EQ(rule_text::AuthorRule("ann@example.net", -9999), "=-9999 From word ann@example.net");
  const std::string odd = "Re: \"quoted\" until 2026-01-01";
  // The pattern holds quotes and words that look like an end date, so the written line must quote
  // it in such a way that the parser takes only the real date at the end as one.
  std::string line = rule_text::Rule("-5", "Subject", "is", odd, "2027-01-01");
  std::variant<ScoreRule, std::string> rule = ScoreRules::ParseRule(line, 1);
  // std::get in the message would throw on a good rule, but it runs only when the variant holds
  // the reason as a string.
  ASSERT_TRUE(std::holds_alternative<ScoreRule>(rule)) << std::get<std::string>(rule);
  EXPECT_EQ(std::get<ScoreRule>(rule).pattern, odd);
  EXPECT_TRUE(std::get<ScoreRule>(rule).until.has_value());
  EXPECT_EQ(ScoreOf(rule_text::Rule("+3", "Subject", "contains", "Café crème", "")), 3);
}

// The same rules give the same fingerprint; any change to what applies
// gives another.
TEST(ScoreRulesTest, TheFingerprintFollowsWhatApplies) {
  // The ScoreRules temporary lives until the end of the full expression, so it is still there when
  // Fingerprint() is called.
  auto print = [](const std::string& text, int64 now = kNow) {
    return GroupScorer(ScoreRules::Parse(text), kGroup, now).Fingerprint();
  };
  const std::string base = "+1 Subject contains a\n";
  EXPECT_EQ(print(base), print("# comment\n\n" + base));
  EXPECT_NE(print(base), print("+2 Subject contains a\n"));
  // The levels are part of the fingerprint, not only the rules.
  EXPECT_NE(print(base), print("kill-level -5\n" + base));
  // Rules for other groups are left out, so editing them doesn't change this group's fingerprint.
  EXPECT_EQ(print(base), print(base + "[other.group]\n+5 Subject contains b\n"));
  const std::string expiring = base + "+5 Subject contains b until 2026-12-31\n";
  // 86400 seconds later it is 1 January 2027 and the second rule has ended. The text is unchanged
  // but the fingerprint isn't, and it now equals that of the first rule alone.
  EXPECT_NE(print(expiring, kNow), print(expiring, kNow + 86400));
  EXPECT_EQ(print(expiring, kNow + 86400), print(base));
  EXPECT_EQ(GroupScorer().Fingerprint(), print(""));
}

}  // namespace
