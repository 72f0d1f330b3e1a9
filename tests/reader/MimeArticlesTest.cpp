// SPDX-License-Identifier: GPL-3.0-or-later
// Real-world articles fetched by the engine, from the scripted server and
// from a private INN 2: what the store keeps of them, the list's cells and
// the article view's text.
#include <gtest/gtest.h>

#include "kit/storage/Entry.h"
#include "reader/ArticleSummary.h"
#include "reader/ArticleText.h"
#include "store/NewsFile.h"
#include "tests/nntp/HandlerFixture.h"
#include "tests/support/InnServer.h"
#include "tests/support/MimeArticles.h"
#include "tests/support/TestTime.h"

namespace {

using mime_articles::Article;

constexpr char kMimeGroup[] = "misc.mime";

class MimeArticlesTest : public HandlerTest {
 protected:
  // The table's cells and views are as they read in UTC.
  ScopedTimeZone utc_{"UTC"};

  // Headers first, then every body; the list's lines cells are checked
  // in between: known from the start when the headers came from overview
  // lines, which count them, and empty otherwise.
  void FetchAll(const std::string& server, const std::vector<Article>& articles, bool fromOverview = false) {
    Subscribe(kMimeGroup, server, 0);
    ASSERT_TRUE(RunBatch({Connect(server), WithGroup(GET_HEADERS, kMimeGroup)}));
    std::vector<BMessage> bodies;
    for (const Article& article : articles) {
      SCOPED_TRACE(article.name);
      NewsFile file(Path(article).c_str(), B_READ_ONLY);
      ASSERT_EQ(file.InitCheck(), B_OK);
      EXPECT_EQ(ArticleSummary(Record(article)).LinesCell(), fromOverview ? std::to_string(article.BodyLines()) : "");
      bodies.push_back(GetBodyOf(kMimeGroup, file.MsgNumber().value_or(0), article.Id()));
    }
    bodies.push_back(BMessage(DISCONNECT));
    ASSERT_TRUE(RunBatch(bodies));
    EXPECT_TRUE(alerts_.Texts().empty());
  }

  // `added`: the header lines the server adds that the view shows.
  void ExpectRead(const Article& article, const std::string& added = "") {
    SCOPED_TRACE(article.name);
    const std::string path = Path(article);
    EXPECT_EQ(Text(path, NewsFile::kAttrSubject), article.subject);
    EXPECT_EQ(Text(path, NewsFile::kAttrFrom), article.from);
    NewsFile file(path.c_str(), B_READ_ONLY);
    NewsFile::Times times = file.ReadTimes();
    EXPECT_EQ(times.date, article.time);
    ASSERT_TRUE(times.fetched);
    ArticleRecord record = Record(article);
    ArticleSummary summary(record);
    EXPECT_EQ(summary.DateCell(mime_articles::kSeenAt), article.dateCell);
    EXPECT_EQ(summary.LinesCell(), std::to_string(article.BodyLines()));
    EXPECT_EQ(summary.sortTime, article.time.value_or(*times.fetched));
    std::string view = article.View();
    view.insert(view.find("\n\n") + 1, added);
    EXPECT_EQ(article_text::Of(&file), view);
  }

  std::string Path(const Article& article) const { return ArticlePath(kMimeGroup, article.Id()); }
  ArticleRecord Record(const Article& article) const {
    return ArticleSummary::Read(BEntry(Path(article).c_str()));
  }
};

TEST_F(MimeArticlesTest, FromTheScriptedServerTheyReadAsWritten) {
  std::vector<Article> articles = mime_articles::All();
  ScriptedServer server;
  const std::string count = std::to_string(articles.size());
  server.On(std::string("GROUP ") + kMimeGroup, Reply::Line("211 " + count + " 1 " + count + " " + kMimeGroup));
  for (size_t i = 0; i < articles.size(); ++i) {
    const std::string number = std::to_string(i + 1), id = articles[i].Id();
    server.On("HEAD " + number, Head(int32(i + 1), id, articles[i].head));
    server.On("ARTICLE <" + id + ">",
              Reply::Text("220 " + number + " <" + id + "> article\n" + articles[i].head + "\n" + articles[i].body + "."));
  }
  FetchAll(server.ServerName(), articles);
  for (const Article& article : articles) {
    ExpectRead(article);
    // The file keeps the header lines as the server sent them.
    EXPECT_EQ(disk::Read(Path(article)).substr(0, article.head.size()), article.head) << article.name;
  }
}

// Posted through INN's own posting path and fetched back; INN adds fields
// of its own, and refuses raw 8-bit bytes in header fields.
TEST_F(MimeArticlesTest, FromInnTheyReadAsWritten) {
  if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  InnServer inn;
  ASSERT_EQ(inn.Start({.groups = {kMimeGroup}}), B_OK) << inn.Error();
  std::vector<Article> articles;
  for (const Article& article : mime_articles::All()) {
    if (!article.posts) continue;
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = article.head.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(article.head.substr(at, end - at));
    auto value = [&](size_t i) { return lines[i].substr(lines[i].find(": ") + 2); };
    InnArticle post{.newsgroups = kMimeGroup, .messageId = "<" + article.Id() + ">", .subject = value(1),
                    .from = value(0), .date = value(2), .extraHeaders = {lines.begin() + 3, lines.end()},
                    .body = article.body};
    ASSERT_EQ(inn.Post(post), B_OK) << article.name << ": " << inn.Error();
    articles.push_back(article);
  }
  FetchAll(inn.ServerName(), articles, true);
  for (const Article& article : articles) {
    // The organisation the test INN is configured with, and the group.
    ExpectRead(article, std::string("Organization: Parchlet tests\nNewsgroups: ") + kMimeGroup + "\n");
    std::string subjectLine = article.head.substr(article.head.find("Subject: "));
    subjectLine = subjectLine.substr(0, subjectLine.find('\n') + 1);
    EXPECT_NE(disk::Read(Path(article)).find(subjectLine), std::string::npos) << article.name;
  }
}

}  // namespace
