// SPDX-License-Identifier: GPL-3.0-or-later
// Threading: which article goes under which, in what order, and that every
// article is placed exactly once whatever its references say.
#include "reader/ThreadOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

using Articles = std::vector<ThreadOrder::Article>;
using Lines = std::vector<std::string>;

// Each row as its message-id behind one dot per level: "a", ".b", "..c".
// Articles that share an id are told apart by a "#n" after it.
Lines Shown(const Articles& articles, bool bySubject = false) {
  Lines lines;
  for (const ThreadOrder::Row& row : ThreadOrder::Arrange(articles, bySubject)) {
    std::string id(articles[row.article].messageId);
    size_t same = std::count_if(articles.begin(), articles.begin() + long(row.article),
                                [&](const ThreadOrder::Article& a) { return a.messageId == id; });
    if (std::count_if(articles.begin(), articles.end(), [&](const auto& a) { return a.messageId == id; }) > 1)
      id += "#" + std::to_string(same + 1);
    lines.push_back(std::string(row.depth, '.') + id);
  }
  return lines;
}

// An article is written as id, parent id, date and file name. Where date and name are left out
// they are the same for all, and the order of the folder decides. With dates, a thread counts by
// its earliest article: b dated 20 with an answer dated 5 comes before a dated 10.
struct Case {
  const char* name;
  Articles articles;  // in the order of the folder
  Lines rows;
};

// Found by GoogleTest through the argument's namespace; a failure then shows the case's name and
// not its raw contents.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ThreadOrderCases : public ::testing::TestWithParam<Case> {};

// Comparing the whole outline checks order, depth and completeness at once. In a circle the
// article met first becomes the root: a naming b and b naming a gives "a", ".b", and the other
// folder order gives "b", ".a". When d, which answers a, stands before that circle, the root is
// still a, and d comes before b as it does in the folder.
TEST_P(ThreadOrderCases, PlacesEveryArticleOnce) { EXPECT_EQ(Shown(GetParam().articles), GetParam().rows); }

INSTANTIATE_TEST_SUITE_P(
    Threads, ThreadOrderCases,
    ::testing::Values(
        Case{"NoReferencesEachAThread", {{"a", ""}, {"b", ""}}, {"a", "b"}},
        Case{"AnswerUnderItsArticle", {{"a", ""}, {"b", "a"}}, {"a", ".b"}},
        Case{"AnswerFirstShowsTheWholeThreadAtItsPlace", {{"b", "a"}, {"c", ""}, {"a", ""}}, {"a", ".b", "c"}},
        Case{"AnswersKeepTheFolderOrder", {{"a", ""}, {"c", "a"}, {"b", "a"}}, {"a", ".c", ".b"}},
        Case{"AnswerToAnAnswerTwoLevelsDown", {{"a", ""}, {"b", "a"}, {"c", "b"}}, {"a", ".b", "..c"}},
        Case{"DepthFirst", {{"a", ""}, {"b", "a"}, {"c", "a"}, {"d", "b"}}, {"a", ".b", "..d", ".c"}},
        Case{"ParentNotInTheFolderIsARoot", {{"b", "gone"}, {"a", ""}}, {"b", "a"}},
        Case{"TwoArticlesNamingEachOther", {{"a", "b"}, {"b", "a"}}, {"a", ".b"}},
        Case{"NamingEachOtherTheOtherWayRound", {{"b", "a"}, {"a", "b"}}, {"b", ".a"}},
        Case{"ThreeInACircle", {{"a", "c"}, {"b", "a"}, {"c", "b"}}, {"a", ".b", "..c"}},
        Case{"CircleReachedFromOutside", {{"d", "a"}, {"a", "b"}, {"b", "a"}}, {"a", ".d", ".b"}},
        Case{"AnArticleNamingItselfIsARoot", {{"a", "a"}}, {"a"}},
        Case{"SameIdTwiceEachNamingIt", {{"m", "m"}, {"m", "m"}}, {"m#1", ".m#2"}},
        Case{"AnswerGoesUnderTheLastArticleOfAnId", {{"m", ""}, {"m", ""}, {"c", "m"}}, {"m#1", "m#2", ".c"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The parent is not there: the nearest article of the References field
// that is takes its place, a root only when none is.
INSTANTIATE_TEST_SUITE_P(
    Gaps, ThreadOrderCases,
    ::testing::Values(
        Case{"ParentMissingUnderItsGrandparent", {{"a", ""}, {"c", "a b"}}, {"a", ".c"}},
        Case{"TheNearestStoredAncestorWins", {{"a", ""}, {"b", "a"}, {"d", "a b c"}}, {"a", ".b", "..d"}},
        Case{"TheParentWinsOverItsAncestors", {{"a", ""}, {"b", "a"}, {"c", "a b"}}, {"a", ".b", "..c"}},
        Case{"NoAncestorStoredARoot", {{"c", "x y"}, {"a", ""}}, {"c", "a"}},
        Case{"ItselfIsSkippedForAnAncestor", {{"a", ""}, {"b", "a b"}}, {"a", ".b"}},
        Case{"AnswersOfAMissingArticleAreSiblings", {{"a", ""}, {"c", "a b"}, {"d", "a b"}}, {"a", ".c", ".d"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Folder order says nothing: threads come by their earliest date, answers
// to one article oldest first, one time by name.
INSTANTIATE_TEST_SUITE_P(
    ByDate, ThreadOrderCases,
    ::testing::Values(
        Case{"ThreadsByTheirEarliestDate", {{"b", "", 20}, {"a", "", 10}, {"c", "b", 5}}, {"b", ".c", "a"}},
        Case{"AnswersNewestLast", {{"a", "", 1}, {"late", "a", 30}, {"early", "a", 20}}, {"a", ".early", ".late"}},
        Case{"OneTimeByName", {{"a", "", 1, "2"}, {"b", "", 1, "1"}}, {"b", "a"}},
        Case{"AnswerDatedBeforeItsArticle", {{"a", "", 10}, {"b", "a", 5}, {"c", "", 7}}, {"a", ".b", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Threads by subject as well: an answer whose reader dropped its
// References goes under the article it answers by name. Each article:
// id, references, time, file name, subject.
class SubjectThreadCases : public ::testing::TestWithParam<Case> {};

TEST_P(SubjectThreadCases, AnswersWithoutReferencesGoUnderTheirSubject) {
  EXPECT_EQ(Shown(GetParam().articles, true), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Subjects, SubjectThreadCases,
    ::testing::Values(
        Case{"ReUnderTheOriginal", {{"a", "", 1, "", "Topic"}, {"b", "", 2, "", "Re: Topic"}}, {"a", ".b"}},
        Case{"AnyNumberOfPrefixesInAnyCase",
             {{"a", "", 1, "", "Topic"}, {"b", "", 2, "", "RE: aw: Sv:Re :  Topic"}, {"c", "", 3, "", "AW: Topic"}},
             {"a", ".b", ".c"}},
        Case{"BlanksDoNotCount", {{"a", "", 1, "", "The  topic "}, {"b", "", 2, "", "Re:\tThe topic"}}, {"a", ".b"}},
        Case{"NoColonNoPrefix",
             {{"a", "", 1, "", "Topic"}, {"b", "", 2, "", "Re Topic"}, {"c", "", 3, "", "Revisited: Topic"}},
             {"a", "b", "c"}},
        Case{"OtherPrefixesAreNotAnswers", {{"a", "", 1, "", "Topic"}, {"b", "", 2, "", "Fwd: Topic"}}, {"a", "b"}},
        Case{"TheRestMustBeTheSame", {{"a", "", 1, "", "Topic"}, {"b", "", 2, "", "Re: topic"}}, {"a", "b"}},
        Case{"TheEarliestOriginal",
             {{"late", "", 30, "", "Topic"}, {"b", "", 20, "", "Re: Topic"}, {"early", "", 10, "", "Topic"}},
             {"early", ".b", "late"}},
        Case{"AnOriginalLaterThanItsAnswer", {{"b", "", 1, "", "Re: Topic"}, {"a", "", 2, "", "Topic"}}, {"a", ".b"}},
        Case{"NoOriginalTheEarliestAnswerBeforeIt",
             {{"b2", "", 2, "", "Re: Topic"}, {"b1", "", 1, "", "Re: Topic"}, {"b3", "", 3, "", "Re: Re: Topic"}},
             {"b1", ".b2", ".b3"}},
        Case{"ReferencesDecide",
             {{"a", "", 1, "", "Topic"}, {"x", "", 2, "", "Other"}, {"b", "x", 3, "", "Re: Topic"}},
             {"a", "x", ".b"}},
        Case{"ReferencesToNothingStoredStillDecide",
             {{"a", "", 1, "", "Topic"}, {"b", "gone", 2, "", "Re: Topic"}}, {"a", "b"}},
        Case{"BesideTheAnswersWithReferences",
             {{"a", "", 1, "", "Topic"}, {"c", "a", 2, "", "Re: Topic"}, {"d", "", 3, "", "Re: Topic"}},
             {"a", ".c", ".d"}},
        Case{"NeverUnderItsOwnAnswer", {{"b", "", 1, "", "Re: Topic"}, {"a", "b", 2, "", "Topic"}}, {"b", ".a"}},
        Case{"APrefixAloneIsNoSubject", {{"a", "", 1, "", "Re:"}, {"b", "", 2, "", "Re:"}}, {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThreadOrder, BySubjectOnlyWhenAsked) {
  Articles articles{{"a", "", 1, "", "Topic"}, {"b", "", 2, "", "Re: Topic"}};
  EXPECT_EQ(Shown(articles), (Lines{"a", "b"}));
  EXPECT_EQ(Shown(articles, true), (Lines{"a", ".b"}));
}

// The prefixes are matched letter by letter, never through the locale's
// case rules (under a Turkish locale "I" and "i" are no pair).
TEST(ThreadOrder, TheBaseOfASubjectInAnyLocale) {
  struct Row {
    const char* subject;
    const char* base;
    bool prefixed;
  };
  const Row rows[] = {
      {"Re: Re: x", "x", true},        {"Sv:Aw:RE :  x  y ", "x y", true}, {"Reply: x", "Reply: x", false},
      {"AW: WG: x", "WG: x", true},    {"re:", "", true},                  {"  plain  ", "plain", false},
      {"RE: \xc4\xb0stanbul", "\xc4\xb0stanbul", true},                  {"Re: FAQ: Linux", "FAQ: Linux", true},
  };
  std::string before = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "tr_TR.UTF-8", "tr_TR.ISO-8859-9", "de_DE.UTF-8"}) {
    if (!std::setlocale(LC_ALL, locale)) continue;
    for (const Row& row : rows) {
      bool prefixed = !row.prefixed;
      EXPECT_EQ(ThreadOrder::BaseSubject(row.subject, &prefixed), row.base) << locale << ": " << row.subject;
      EXPECT_EQ(prefixed, row.prefixed) << locale << ": " << row.subject;
    }
  }
  std::setlocale(LC_ALL, before.c_str());
}

TEST(ThreadOrder, AnEmptyFolderGivesNoRows) { EXPECT_TRUE(ThreadOrder::Arrange({}).empty()); }

// Only a has an answer here. The flag must stay false both for b, which is itself an answer, and
// for c, which stands alone.
TEST(ThreadOrder, RowsWithAnswersSayTheyHaveThem) {
  std::vector<ThreadOrder::Row> rows = ThreadOrder::Arrange({{"a", ""}, {"b", "a"}, {"c", ""}});
  // Asserted, not expected, because the lines below index the rows.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].hasAnswers);
  EXPECT_FALSE(rows[1].hasAnswers);
  EXPECT_FALSE(rows[2].hasAnswers);
}

TEST(ThreadOrder, AVeryLongChainIsPlacedWithoutExhaustingTheStack) {
  constexpr size_t kLength = 200000;
  std::vector<std::string> ids;
  for (size_t i = 0; i < kLength; ++i) ids.push_back("id" + std::to_string(i));
  Articles chain;
  for (size_t i = 0; i < kLength; ++i) chain.push_back({ids[i], i == 0 ? std::string_view() : ids[i - 1]});
  std::vector<ThreadOrder::Row> rows = ThreadOrder::Arrange(chain);
  ASSERT_EQ(rows.size(), kLength);
  EXPECT_EQ(rows.back().depth, kLength - 1);
}

// Every other article of a thread ten deep missing (the first fetch of a
// group takes only the newest, expiry takes the oldest): the ones stored
// still stand one under the other, in the order they answer each other.
TEST(ThreadOrder, ATenLevelThreadWithEveryOtherArticleMissingStaysOneThread) {
  // The texts the articles' views point at.
  std::vector<std::string> ids, references{""};
  for (int level = 0; level < 10; ++level) {
    ids.push_back("l" + std::to_string(level) + "@x");
    references.push_back(references.back() + (references.back().empty() ? "" : " ") + ids.back());
  }
  Articles stored;
  for (int level = 0; level < 10; level += 2) stored.push_back({ids[size_t(level)], references[size_t(level)], level});
  EXPECT_EQ(Shown(stored), (Lines{"l0@x", ".l2@x", "..l4@x", "...l6@x", "....l8@x"}));
  // And with the root gone too, the first stored heads the thread.
  stored.erase(stored.begin());
  EXPECT_EQ(Shown(stored), (Lines{"l2@x", ".l4@x", "..l6@x", "...l8@x"}));
}

// Random folders full of duplicates, cycles and missing parents: every
// article comes exactly once and the rows form a proper outline.
TEST(ThreadOrder, AnyReferencesGiveEachArticleOnceInAnOutline) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 200; ++round) {
    size_t count = 1 + random() % 40;
    std::deque<std::string> texts;
    Articles articles;
    for (size_t i = 0; i < count; ++i) {
      const std::string& id = texts.emplace_back("m" + std::to_string(random() % (count / 2 + 1)));
      std::string& references = texts.emplace_back();
      for (size_t n = random() % 4; n > 0; --n)
        references += (references.empty() ? "m" : " m") + std::to_string(random() % (count + 2));
      static const char* const kSubjects[] = {"T", "Re: T", "Re: Re: T", "U", "Aw: U"};
      articles.push_back({id, references, int64(random() % 5), "", kSubjects[random() % 5]});
    }
    std::vector<ThreadOrder::Row> rows = ThreadOrder::Arrange(articles, round % 2 == 0);
    std::vector<size_t> placed;
    for (const auto& row : rows) placed.push_back(row.article);
    std::sort(placed.begin(), placed.end());
    std::vector<size_t> all(count);
    for (size_t i = 0; i < count; ++i) all[i] = i;
    ASSERT_EQ(placed, all) << "round " << round;
    ASSERT_EQ(rows.front().depth, 0u);
    for (size_t i = 1; i < rows.size(); ++i) ASSERT_LE(rows[i].depth, rows[i - 1].depth + 1) << "round " << round;
  }
}

}  // namespace
