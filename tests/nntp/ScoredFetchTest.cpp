// SPDX-License-Identifier: GPL-3.0-or-later
// Header fetches with score rules: every new header is scored once as it
// is stored, the same whether HEAD or OVER brought it, against the
// scripted server and a private INN 2; a killed article is stored read;
// and an ignored thread kills an answer that arrives in a later fetch.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "kit/support/Clock.h"
#include "store/score/RuleText.h"
#include "store/score/ScoreFile.h"
#include "tests/nntp/HandlerFixture.h"
#include "tests/support/InnServer.h"

namespace {

constexpr char kByOverview[] = "misc.over";
constexpr char kByHead[] = "misc.head";
// Tuesday 26 December 2023, 12:00 UTC: eight days after the articles.
constexpr int64 kNow = 1703592000;

// Rules on the overview's fields only: each scores an overview line as
// it scores the HEAD reply of the same article.
constexpr char kRules[] =
    "[misc.*]\n"
    "+10 Subject contains threads\n"
    "-5 From word ann@example.net\n"
    "+3 Subject word cafe\n"
    "+100 Thread contains <root@example.net>\n"
    "+1 Lines > 10\n"
    "+2 Xref contains misc.other:\n"
    "+40 Age < 30\n"
    "-1 Message-ID contains <a6@\n"
    "+1000 References regex <a2@example\\.net>$\n"
    "=-9999 From contains spammer\n";

struct Article {
  int32 number;
  const char* id;
  const char* subject;
  const char* from;
  const char* references;
  int32 lines;
  int32 score;  // under kRules
};
const Article kArticles[] = {
    {1, "root@example.net", "Threads", "Ann <ann@example.net>", "", 2, 10 - 5 + 100 + 40 + 2},
    {2, "a2@example.net", "Re: Threads", "Bob <bob@example.net>", "<root@example.net>", 3, 10 + 100 + 40 + 2},
    {3, "a3@example.net", "Re: Threads", "Cat <cat@example.net>", "<root@example.net> <a2@example.net>", 12,
     10 + 100 + 1 + 40 + 2 + 1000},
    {4, "a4@example.net", "=?UTF-8?Q?Caf=C3=A9?= talk", "=?ISO-8859-1?Q?L=E9a?= <lea@example.net>", "", 4,
     3 + 40 + 2},
    {5, "a5@example.net", "Cheap watches", "Spammer <spammer@example.net>", "", 1, -9999},
    {6, "a6@example.net", "Late news", "Ann <ann@example.net>", "", 20, -5 + 1 + 40 + 2 - 1},
};
constexpr char kDate[] = "Mon, 18 Dec 2023 09:05:07 +0100";

std::string Xref(const Article& a) { return "news.example misc.other:" + std::to_string(a.number); }

std::string HeadOf(const Article& a) {
  std::string header = "Path: news.example!not-for-mail\nFrom: " + std::string(a.from) +
                       "\nNewsgroups: misc.other\nSubject: " + a.subject + "\nDate: " + kDate + "\nMessage-ID: <" +
                       a.id + ">\n";
  if (*a.references) header += "References: " + std::string(a.references) + "\n";
  return header + "Lines: " + std::to_string(a.lines) + "\nXref: " + Xref(a) + "\nOrganization: Examples\n";
}

std::string OverviewLineOf(const Article& a) {
  return std::to_string(a.number) + "\t" + a.subject + "\t" + a.from + "\t" + kDate + "\t<" + a.id + ">\t" +
         a.references + "\t" + std::to_string(900 + a.number) + "\t" + std::to_string(a.lines) + "\tXref: " + Xref(a);
}

std::string Block(const std::string& status, const Lines& lines) {
  std::string text = status + "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text + ".";
}

class ScoredFetchTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    clock_.emplace(kNow);
  }
  void WriteRules(const std::string& text) const {
    std::string path = ConfigHome() + "/Parchlet/" + ScoreFile::kFileName;
    disk::Write(path + ".new", text);
    std::filesystem::rename(path + ".new", path);
  }
  static void ServeGroup(ScriptedServer& server, const std::string& group, int32 high) {
    server.On("GROUP " + group, Reply::Line("211 " + std::to_string(high) + " 1 " + std::to_string(high) + " " + group));
  }
  // Each article by HEAD; the overview server answers the first range.
  static void ServeHeads(ScriptedServer& server, int32 last) {
    for (const Article& a : kArticles)
      if (a.number <= last) server.On("HEAD " + std::to_string(a.number), Head(a.number, a.id, HeadOf(a)));
  }
  static void ServeOverview(ScriptedServer& server, int32 first, int32 last) {
    server.On("CAPABILITIES", Reply::Text(Block("101 capability list", {"VERSION 2", "READER", "OVER"})));
    server.On("LIST OVERVIEW.FMT", Reply::Text(Block("215 order of fields",
                                                     {"Subject:", "From:", "Date:", "Message-ID:", "References:",
                                                      ":bytes", ":lines", "Xref:full"})));
    Lines lines;
    for (const Article& a : kArticles)
      if (a.number >= first && a.number <= last) lines.push_back(OverviewLineOf(a));
    server.On("OVER " + std::to_string(first) + "-" + std::to_string(first + NNTPLooper::kShortTripFirstChunk - 1),
              Reply::Text(Block("224 overview follows", lines)));
  }
  bool FetchGroup(const ScriptedServer& server, const std::string& group) {
    return RunBatch({Connect(server.ServerName()), WithGroup(GET_HEADERS, group), BMessage(DISCONNECT)});
  }
  std::map<std::string, int32> Scores(const std::string& group) const {
    std::map<std::string, int32> scores;
    for (const std::string& name : Files(group)) scores[name] = Int32(ArticlePath(group, name), "PARCH:score").value_or(0);
    return scores;
  }

  std::optional<TestClock> clock_;
};

TEST_F(ScoredFetchTest, HeadAndOverviewLinesScoreAlike) {
  WriteRules(kRules);
  ScriptedServer heads, overviews;
  ServeGroup(heads, kByHead, 6);
  ServeHeads(heads, 6);
  ServeGroup(overviews, kByOverview, 6);
  ServeOverview(overviews, 1, 6);
  Subscribe(kByHead, heads.ServerName(), 0);
  Subscribe(kByOverview, overviews.ServerName(), 0);
  ASSERT_TRUE(FetchGroup(heads, kByHead));
  ASSERT_TRUE(FetchGroup(overviews, kByOverview));
  ASSERT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_NE(ReaderCommands(overviews).back().find("OVER 1-"), std::string::npos);

  std::map<std::string, int32> expected;
  for (const Article& a : kArticles) expected[a.id] = a.score;
  EXPECT_EQ(Scores(kByHead), expected);
  EXPECT_EQ(Scores(kByOverview), expected);
  for (const Article& a : kArticles) {
    SCOPED_TRACE(a.id);
    const char* state = a.score <= ScoreRules::kDefaultKillLevel ? "read" : "unread";
    EXPECT_EQ(Text(ArticlePath(kByHead, a.id), "NEWS:state"), state);
    EXPECT_EQ(Text(ArticlePath(kByOverview, a.id), "NEWS:state"), state);
    // The size comes with the overview line only.
    EXPECT_EQ(Int32(ArticlePath(kByOverview, a.id), "PARCH:bytes"), 900 + a.number);
    EXPECT_EQ(Int32(ArticlePath(kByHead, a.id), "PARCH:bytes"), std::nullopt);
  }
}

// No rules: nothing is scored, nothing more is written.
TEST_F(ScoredFetchTest, WithoutRulesNoScoreIsWritten) {
  ScriptedServer heads;
  ServeGroup(heads, kByHead, 6);
  ServeHeads(heads, 6);
  Subscribe(kByHead, heads.ServerName(), 0);
  ASSERT_TRUE(FetchGroup(heads, kByHead));
  for (const Article& a : kArticles) {
    EXPECT_EQ(Attr(ArticlePath(kByHead, a.id), "PARCH:score"), std::nullopt) << a.id;
    EXPECT_EQ(Text(ArticlePath(kByHead, a.id), "NEWS:state"), "unread") << a.id;
  }
}

// "Ignore thread" on the first article writes a rule; the answer that
// comes in the next fetch is killed as it is stored.
TEST_F(ScoredFetchTest, AnIgnoredThreadKillsALaterAnswer) {
  for (bool overview : {false, true}) {
    SCOPED_TRACE(overview ? "by OVER" : "by HEAD");
    const std::string group = overview ? kByOverview : kByHead;
    ScriptedServer first;
    ServeGroup(first, group, 2);
    overview ? ServeOverview(first, 1, 2) : ServeHeads(first, 2);
    Subscribe(group, first.ServerName(), 0);
    ASSERT_TRUE(FetchGroup(first, group));
    ASSERT_EQ(Files(group), (Lines{"a2@example.net", "root@example.net"}));

    std::string thread = rule_text::ThreadOf("root@example.net", std::nullopt);
    ASSERT_EQ(ScoreFile::OfSettings().Add(group, {rule_text::ThreadRule(thread, ScoreRules::kDefaultKillLevel)},
                                          "Ignored thread: Threads"),
              B_OK);
    ScriptedServer second;
    ServeGroup(second, group, 4);
    overview ? ServeOverview(second, 3, 4) : ServeHeads(second, 4);
    GroupFolder(alldirs->News(), group).WriteServer(second.ServerName());
    ASSERT_TRUE(FetchGroup(second, group));
    ASSERT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
    const std::string answer = ArticlePath(group, "a3@example.net");
    EXPECT_EQ(Int32(answer, "PARCH:score"), ScoreRules::kDefaultKillLevel);
    EXPECT_EQ(Text(answer, "NEWS:state"), "read");
    const std::string unrelated = ArticlePath(group, "a4@example.net");
    EXPECT_EQ(Int32(unrelated, "PARCH:score"), std::nullopt);
    EXPECT_EQ(Text(unrelated, "NEWS:state"), "unread");
    // Nothing is removed: the killed answer is there to be shown.
    EXPECT_EQ(Files(group).size(), 4u);
  }
}

// A broken rules file is told once, and the fetch goes on with the rules
// that could be read.
TEST_F(ScoredFetchTest, ABrokenRulesFileIsToldOnceAndTheRestScore) {
  WriteRules("+10 Subject contains threads\n+5 Subject like threads\n");
  ScriptedServer heads;
  ServeGroup(heads, kByHead, 2);
  ServeHeads(heads, 2);
  Subscribe(kByHead, heads.ServerName(), 0);
  ASSERT_TRUE(FetchGroup(heads, kByHead));
  ASSERT_TRUE(FetchGroup(heads, kByHead));
  ASSERT_EQ(alerts_.Texts().size(), 1u);
  EXPECT_NE(alerts_.Texts()[0].find("line 2: unknown match \"like\""), std::string::npos) << alerts_.Texts()[0];
  EXPECT_EQ(Int32(ArticlePath(kByHead, "root@example.net"), "PARCH:score"), 10);
}

// INN 2 by OVER and by HEAD: the same articles, crossposted into two
// groups, score alike.
TEST_F(ScoredFetchTest, InnGivesTheSameScoresByOverviewAndByHead) {
  if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  InnServer inn;
  ASSERT_EQ(inn.Start({.groups = {kByOverview, kByHead}}), B_OK) << inn.Error();
  // INN's overview counts the body's lines; its articles say it too here,
  // so that HEAD gives the same count.
  int minute = 0;
  for (const Article& a : kArticles) {
    std::string body;
    for (int32 i = 0; i < a.lines; ++i) body += "Line " + std::to_string(i) + ".\n";
    InnArticle article{.newsgroups = std::string(kByOverview) + "," + kByHead,
                       .messageId = std::string("<") + a.id + ">",
                       .subject = a.subject,
                       .from = a.from,
                       .date = "Mon, 18 Dec 2023 09:0" + std::to_string(minute++) + ":07 +0100",
                       .references = a.references,
                       .extraHeaders = {"Lines: " + std::to_string(a.lines)},
                       .body = body};
    ASSERT_EQ(inn.Post(article), B_OK) << inn.Error();
  }
  // Xref names both groups on INN: the rule on it asks for one of them.
  WriteRules(std::string(kRules) + "+2 Xref contains misc.head:\n");
  Subscribe(kByOverview, inn.ServerName(), 0);
  Subscribe(kByHead, inn.ServerName(), 0);
  ASSERT_TRUE(RunBatch({Connect(inn.ServerName()), WithGroup(GET_HEADERS, kByOverview), BMessage(DISCONNECT)}));
  engine_.SetUseOverview(false);
  ASSERT_TRUE(RunBatch({Connect(inn.ServerName()), WithGroup(GET_HEADERS, kByHead), BMessage(DISCONNECT)}));
  ASSERT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_NE(Log().find("OVER 1-"), std::string::npos);
  std::map<std::string, int32> expected;
  for (const Article& a : kArticles) expected[a.id] = a.score;
  EXPECT_EQ(Scores(kByOverview), expected);
  EXPECT_EQ(Scores(kByHead), expected);
  EXPECT_EQ(Text(ArticlePath(kByHead, "a5@example.net"), "NEWS:state"), "read");
  EXPECT_EQ(Text(ArticlePath(kByOverview, "a5@example.net"), "NEWS:state"), "read");
}

}  // namespace
