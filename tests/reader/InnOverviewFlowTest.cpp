// SPDX-License-Identifier: GPL-3.0-or-later
// The whole flow against a private INN 2, which offers OVER: headers from
// its overview lines, then a body; the list, the threads and the counts
// come out as they do from HEAD replies of the same articles.
#include <gtest/gtest.h>

#include <map>

#include "kit/storage/Entry.h"
#include "reader/ArticleSummary.h"
#include "reader/ArticleText.h"
#include "reader/GroupCounts.h"
#include "reader/ThreadOrder.h"
#include "store/GroupFolder.h"
#include "store/NewsFile.h"
#include "tests/nntp/HandlerFixture.h"
#include "tests/support/InnServer.h"

namespace {

// Both groups get every article (a crosspost), so their numbers and ids
// agree; one is fetched by overview, the other by HEAD.
constexpr char kByOverview[] = "test.over";
constexpr char kByHead[] = "test.head";

// One line of an arranged thread, named by message-id rather than by position, so that the rows of
// two groups can be compared by value. The defaulted comparison is what lets EXPECT_EQ compare
// vectors of them.
struct Row {
  std::string messageId;
  uint32 depth;
  bool operator==(const Row&) const = default;
};

// Two engines fill one store: the fixture's own, driven by RunBatch, and headEngine_, driven by
// RunOn. The tests read both results back through the same helpers, so a difference between the
// groups comes from the way the headers were fetched.
class InnOverviewFlowTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    headEngine_.SetOwner(&owner_);
    // Owner and overview switch are set before Run(), so the engine has them before it handles its
    // first message.
    headEngine_.SetUseOverview(false);
    headEngine_.Run();
  }
  void TearDown() override {
    // The engine stops before the base class tears down, because it still refers to owner_, which
    // belongs to the base.
    headEngine_.Stop();
    HandlerTest::TearDown();
  }

  // Does for a second engine what RunBatch does for the fixture's. The future is taken before the
  // first message is posted, so the end cannot pass unnoticed, and kBatchEnd goes last to mark it.
  // An engine that hangs gives false after 30 seconds instead of blocking the test run.
  bool RunOn(TestEngine& engine, const std::vector<BMessage>& batch) {
    std::future<void> end = engine.ExpectEnd();
    for (const BMessage& message : batch) engine.PostMessage(message);
    engine.PostMessage(TestEngine::kBatchEnd);
    return end.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  }

  // The records come in the order of Files(group); Threads and the comparison loop depend on that
  // order.
  std::vector<ArticleRecord> Summaries(const std::string& group) {
    std::vector<ArticleRecord> summaries;
    for (const std::string& name : Files(group))
      summaries.push_back(ArticleSummary::Read(BEntry(ArticlePath(group, name).c_str())));
    return summaries;
  }
  // Arrange answers with rows whose article field is an index into the vector it was given. The
  // articles are built in the order of the summaries, so the same index finds the message-id;
  // sorting or filtering one of the two vectors alone would name the wrong articles.
  std::vector<Row> Threads(const std::string& group) {
    std::vector<ArticleRecord> summaries = Summaries(group);
    std::vector<ThreadOrder::Article> articles;
    for (const ArticleRecord& summary : summaries)
      articles.push_back({summary.messageId, summary.references, summary.sortTime, summary.fileName});
    std::vector<Row> rows;
    for (const ThreadOrder::Row& row : ThreadOrder::Arrange(articles))
      rows.push_back({summaries[row.article].messageId, row.depth});
    return rows;
  }

  TestEngine headEngine_;
};

TEST_F(InnOverviewFlowTest, OverviewLinesGiveTheListAndThreadsThatHeadRepliesGive) {
  // A non-empty text is the reason INN cannot run here; the test is then skipped, not failed.
  if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  InnServer inn;
  ASSERT_EQ(inn.Start({.groups = {kByOverview, kByHead}}), B_OK) << inn.Error();
  const std::string both = std::string(kByOverview) + "," + kByHead;
  struct Post {
    const char* id;
    const char* subject;
    const char* references;
  };
  // Two threads, posted interleaved. The last reference is the direct parent: <a2@t> names root
  // and then a1, so it stands two levels deep, while <a3@t>, posted later, names root alone.
  const Post posts[] = {{"<root@t>", "Threads", ""},
                        {"<a1@t>", "Re: Threads", "<root@t>"},
                        {"<other@t>", "=?UTF-8?Q?Caf=C3=A9?= talk", ""},
                        {"<a2@t>", "Re: Threads", "<root@t> <a1@t>"},
                        {"<a3@t>", "Re: Threads", "<root@t>"},
                        {"<x1@t>", "Re: =?UTF-8?Q?Caf=C3=A9?= talk", "<other@t>"}};
  // Gives the posts the times 09:00 to 09:05, so sorting by time has one possible result. The "0"
  // written before the digit keeps the date valid for up to ten posts.
  int minute = 0;
  for (const Post& post : posts) {
    InnArticle article{.newsgroups = both, .messageId = post.id, .subject = post.subject,
                       .from = "=?ISO-8859-1?Q?Fran=E7ois?= <f@example.test>",
                       .date = "Mon, 18 Dec 2023 09:0" + std::to_string(minute++) + ":00 +0100",
                       .references = post.references, .body = "Line one.\nLine two.\n"};
    ASSERT_EQ(inn.Post(article), B_OK) << inn.Error();
  }
  Subscribe(kByOverview, inn.ServerName(), 0);
  Subscribe(kByHead, inn.ServerName(), 0);
  ASSERT_TRUE(RunBatch({Connect(inn.ServerName()), WithGroup(GET_HEADERS, kByOverview), BMessage(DISCONNECT)}));
  ASSERT_TRUE(RunOn(headEngine_, {Connect(inn.ServerName()), WithGroup(GET_HEADERS, kByHead), BMessage(DISCONNECT)}));
  // The text after << is evaluated on failure alone, when there is an alert; front() on an empty
  // list would be undefined.
  ASSERT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  // The overview's own commands went to the server, the first with GROUP.
  EXPECT_NE(Log().find("OVER 1-500"), std::string::npos);

  ASSERT_EQ(Files(kByOverview).size(), 6u);
  EXPECT_EQ(Files(kByOverview), Files(kByHead));
  std::vector<ArticleRecord> byOverview = Summaries(kByOverview), byHead = Summaries(kByHead);
  for (size_t i = 0; i < byHead.size(); ++i) {
    SCOPED_TRACE(byHead[i].fileName);
    EXPECT_EQ(byOverview[i].subject, byHead[i].subject);
    EXPECT_EQ(byOverview[i].author, byHead[i].author);
    EXPECT_EQ(byOverview[i].date, byHead[i].date);
    EXPECT_EQ(byOverview[i].sortTime, byHead[i].sortTime);
    EXPECT_EQ(byOverview[i].messageId, byHead[i].messageId);
    EXPECT_EQ(byOverview[i].references, byHead[i].references);
    EXPECT_EQ(byOverview[i].state, byHead[i].state);
    // The overview counts the body's lines, which INN's articles do not say.
    EXPECT_EQ(byOverview[i].lines, 2);
    const std::string path = ArticlePath(kByOverview, byHead[i].fileName);
    EXPECT_EQ(Int32(path, "NEWS:msgnumber"), Int32(ArticlePath(kByHead, byHead[i].fileName), "NEWS:msgnumber"));
  }
  // Equal subjects would also pass if both ways stored the encoded word as it came, so the decoded
  // text is checked once by itself: =C3=A9 is the two UTF-8 bytes of "é".
  EXPECT_EQ(Text(ArticlePath(kByOverview, "other@t"), "NEWS:subject"), "Café talk");

  // a2 follows a1 at depth 2; a3 then goes back to depth 1 under root, although it was posted
  // after a2. The thread of root comes first, having the earlier first article.
  std::vector<Row> threads{{"root@t", 0}, {"a1@t", 1}, {"a2@t", 2}, {"a3@t", 1}, {"other@t", 0}, {"x1@t", 1}};
  EXPECT_EQ(Threads(kByOverview), threads);
  EXPECT_EQ(Threads(kByHead), threads);
  GroupCounts overCounts = GroupCounts::Of(alldirs->News(), kByOverview);
  GroupCounts headCounts = GroupCounts::Of(alldirs->News(), kByHead);
  EXPECT_EQ(overCounts.all, 6);
  EXPECT_EQ(overCounts.unread, headCounts.unread);
  EXPECT_EQ(overCounts.all, headCounts.all);
  EXPECT_EQ(LastArticle(kByOverview), 6);

  // The body of an article whose header came from the overview.
  NewsFile before(ArticlePath(kByOverview, "a2@t").c_str(), B_READ_ONLY);
  // The number comes from the file, as header retrieval stored it. The fallback 0 is no number a
  // server gives to an article.
  int32 number = before.MsgNumber().value_or(0);
  // Article numbers count within a group, so the group is selected before the body is asked for.
  ASSERT_TRUE(RunBatch({Connect(inn.ServerName()), WithGroup(SELECT_GROUP, kByOverview),
                        GetBodyOf(kByOverview, number, "a2@t"), BMessage(DISCONNECT)}));
  EXPECT_TRUE(alerts_.Texts().empty());
  const std::string path = ArticlePath(kByOverview, "a2@t");
  EXPECT_EQ(Text(path, "PARCH:location"), "local");
  // Opened after the fetch, so the text is read from the file as the fetch left it.
  NewsFile after(path.c_str(), B_READ_ONLY);
  std::string view = article_text::Of(&after);
  EXPECT_NE(view.find("Subject: Re: Threads\n"), std::string::npos) << view;
  EXPECT_NE(view.find("\n\nLine one.\nLine two.\n"), std::string::npos) << view;
  // The arrival of a body must leave the threads as they were.
  EXPECT_EQ(Threads(kByOverview), threads);
}

// A server that wants a login first says what it offers only after it;
// the question about overview lines comes after the login.
TEST_F(InnOverviewFlowTest, AServerThatWantsALoginGivesOverviewLinesAfterIt) {
  if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  InnServer inn;
  ASSERT_EQ(inn.Start({.groups = {kByOverview}, .requireLogin = true}), B_OK) << inn.Error();
  for (int n = 1; n <= 3; ++n)
    ASSERT_EQ(inn.Post({.newsgroups = kByOverview, .messageId = "<l" + std::to_string(n) + "@t>"}), B_OK)
        << inn.Error();
  // The login has to be stored under the server's name before the batch runs, since the batch
  // itself carries no user or password.
  StoreLogin(inn.ServerName(), inn.Options().user, inn.Options().password);
  Subscribe(kByOverview, inn.ServerName(), 0);
  ASSERT_TRUE(RunBatch({Connect(inn.ServerName()), WithGroup(GET_HEADERS, kByOverview), BMessage(DISCONNECT)}));
  EXPECT_TRUE(alerts_.Texts().empty());
  EXPECT_NE(Log().find("OVER 1-500"), std::string::npos) << Log();
  // File names are the message-ids without their angle brackets.
  EXPECT_EQ(Files(kByOverview), (Lines{"l1@t", "l2@t", "l3@t"}));
  EXPECT_EQ(LastArticle(kByOverview), 3);
}

}  // namespace
