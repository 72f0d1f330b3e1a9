// SPDX-License-Identifier: GPL-3.0-or-later
// ARTICLE <message-id> for a news: link, against the scripted server: the
// whole article comes back to the owner, or why it did not.
#include <gtest/gtest.h>

#include "nntp/Requests.h"
#include "tests/nntp/HandlerFixture.h"

namespace {

// Fetches articles by message-id and checks what the owner is told each time. Fetch runs one
// request as a batch, the handler's messages gather in reports_, and Retrieved picks out the
// single ARTICLE_RETRIEVED among them, which carries the article or a reason field. Alerts are
// counted apart from that: a refusal by the server raises none, while an id that can't be sent or
// a failed connection raises one.
class ArticleByIdTest : public HandlerTest {
 protected:
  bool Fetch(const std::string& id) { return RunBatch(requests::ArticleById(server_.ServerName(), id)); }
  // The one ARTICLE_RETRIEVED report.
  BMessage Retrieved() const {
    std::vector<BMessage> found;
    for (const BMessage& report : reports_)
      if (report.what == ARTICLE_RETRIEVED) found.push_back(report);
    // ASSERT_EQ works only in functions returning void, so a wrong count is noted here and an
    // empty message returned, which spares the caller a read of found[0] that isn't there.
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? BMessage() : found[0];
  }

  ScriptedServer server_;
};

TEST_F(ArticleByIdTest, TheWholeArticleGoesToTheOwnerAndNothingIsStored) {
  server_.On("ARTICLE <a/b@example.net>",
             Reply::Text("220 0 <a/b@example.net> article\nFrom: a@b\nSubject: s\n\n..dot\nbody\n."));
  ASSERT_TRUE(Fetch("a/b@example.net"));
  BMessage done = Retrieved();
  EXPECT_EQ(done.GetString(field::kMessageId), "a/b@example.net");
  EXPECT_EQ(done.GetString(field::kServer), server_.ServerName());
  // On the wire a line starting with a dot has it doubled, so "..dot" arrives as ".dot". The lone
  // dot at the end marks the end of the reply and is no part of the article.
  EXPECT_EQ(done.GetString(field::kArticle, "<none>"), "From: a@b\nSubject: s\n\n.dot\nbody\n");
  EXPECT_FALSE(done.HasField(field::kWhy));
  EXPECT_EQ(ReaderCommands(server_), (Lines{"ARTICLE <a/b@example.net>"}));
  EXPECT_EQ(Statuses().back(), "Idle");
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(ArticleByIdTest, ARefusalSaysTheServersWordsWithoutAnAlert) {
  server_.On("ARTICLE <gone@example.net>", Reply::Line("430 no such article"));
  ASSERT_TRUE(Fetch("gone@example.net"));
  BMessage done = Retrieved();
  EXPECT_FALSE(done.HasField(field::kArticle));
  EXPECT_EQ(done.GetString(field::kWhy), "server " + server_.ServerName() + " said: 430 no such article");
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(ArticleByIdTest, AnArticleCutOffByALostConnectionIsNotGiven) {
  // The reply closes without the final lone dot, so what came in must be dropped and not passed on
  // as a whole article.
  server_.On("ARTICLE <cut@example.net>",
             Reply::Raw("220 0 <cut@example.net>\r\nFrom: a@b\r\n\r\nhalf").ThenClose());
  ASSERT_TRUE(Fetch("cut@example.net"));
  BMessage done = Retrieved();
  EXPECT_FALSE(done.HasField(field::kArticle));
  EXPECT_NE(done.GetString(field::kWhy).find("was lost while article <cut@example.net> came in"), std::string::npos)
      << done.GetString(field::kWhy);
}

TEST_F(ArticleByIdTest, AMessageIdThatWouldEndTheCommandIsNeverSent) {
  // A line break would start a second command, a space would split the argument, and angle
  // brackets are added when the command is built, so an id must not bring its own.
  for (const char* id : {"a\r\nQUIT@example.net", "a b@example.net", "<a@example.net>", ""}) {
    // Cleared on each pass so that the counts of one report and one alert hold for this id alone.
    reports_.clear();
    alerts_.Clear();
    ASSERT_TRUE(Fetch(id));
    EXPECT_FALSE(Retrieved().HasField(field::kArticle)) << id;
    EXPECT_EQ(alerts_.Texts().size(), 1u) << id;
  }
  EXPECT_EQ(ReaderCommands(server_), Lines{});
}

TEST_F(ArticleByIdTest, AFailedConnectionIsAlertedOnceAndStillAnswered) {
  ScriptedServer closed;
  closed.SetGreeting(Reply::Line("502 go away"));
  ASSERT_TRUE(RunBatch(requests::ArticleById(closed.ServerName(), "x@example.net")));
  BMessage done = Retrieved();
  EXPECT_FALSE(done.HasField(field::kArticle));
  EXPECT_EQ(done.GetString(field::kWhy, "<none>"), "");
  EXPECT_EQ(alerts_.Texts().size(), 1u);
}

}  // namespace
