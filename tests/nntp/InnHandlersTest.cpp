// SPDX-License-Identifier: GPL-3.0-or-later
// Headers, a body and a post against a real INN 2, started by the test: the
// scripted cases checked against an independent server.
#include <gtest/gtest.h>

#include "tests/nntp/HandlerFixture.h"
#include "tests/support/InnServer.h"

namespace {

// Takes a group through its whole course on a real INN: headers are fetched, a body is added to
// one article, an article is posted from the outbox, and a second fetch picks it up. Every batch
// opens its own connection, so only the files and the stored article number carry over from one to
// the next. Two shorter tests cover a server that demands a login and a group it does not have.
const char kGroup[] = "test.handlers";

class InnHandlersTest : public HandlerTest {
 protected:
  void StartInn(const InnOptions& options) {
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(inn_.Start(options), B_OK) << inn_.Error();
  }
  // The order of the posts decides the numbers: the first article becomes 1 and the reply 2. The
  // slash in the first id and the line starting with two dots are there for the file name and the
  // dot handling checked later.
  void Seed() {
    ASSERT_EQ(inn_.Post({.newsgroups = kGroup, .messageId = "<first/1@inn.test>", .subject = "First",
                         .date = "Mon, 18 Dec 2023 09:05:07 +0100", .body = "one\n..two\n"}),
              B_OK)
        << inn_.Error();
    ASSERT_EQ(inn_.Post({.newsgroups = kGroup, .messageId = "<second@inn.test>", .subject = "Re: First",
                         .references = "<first/1@inn.test>", .body = "reply\n"}),
              B_OK)
        << inn_.Error();
  }
  bool FetchHeaders() {
    return RunBatch({Connect(inn_.ServerName()), WithGroup(GET_HEADERS, kGroup), BMessage(DISCONNECT)});
  }

  InnServer inn_;
};

TEST_F(InnHandlersTest, FetchesHeadersAndABodyAndPosts) {
  StartInn({.groups = {kGroup}});
  Seed();
  Subscribe(kGroup, inn_.ServerName());
  ASSERT_TRUE(FetchHeaders());
  ASSERT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_EQ(Files(kGroup), (Lines{"first_1@inn.test", "second@inn.test"}));
  EXPECT_EQ(LastArticle(kGroup), 2);
  const std::string first = ArticlePath(kGroup, "first_1@inn.test");
  EXPECT_EQ(Text(first, "PARCH:msgid"), "first/1@inn.test");
  EXPECT_EQ(Text(first, "NEWS:subject"), "First");
  EXPECT_EQ(Text(first, "NEWS:date"), "Mon, 18 Dec 2023 09:05:07 +0100");
  EXPECT_EQ(Int32(first, "NEWS:msgnumber"), 1);

  // The article is named by its file, first_1, and not by its id, which has a slash.
  ASSERT_TRUE(RunBatch({Connect(inn_.ServerName()), WithGroup(SELECT_GROUP, kGroup),
                        GetBodyOf(kGroup, 1, "first_1@inn.test"), BMessage(DISCONNECT)}));
  std::string content = disk::Read(first);
  // The empty line parts headers from body. NNTP doubles a dot at the start of a line, so "..two"
  // travels as "...two" and must come back with exactly two dots.
  EXPECT_NE(content.find("\n\none\n..two\n"), std::string::npos) << content;
  EXPECT_EQ(Text(first, "PARCH:location"), "local");

  WriteArticle(OutboxPath("outgoing"),
               "From: Jo <jo@inn.test>\nNewsgroups: test.handlers\nSubject: Posted\n"
               "Message-ID: <posted@inn.test>\n\n.dotted line\nplain\n",
               "pending", nullptr);
  ASSERT_TRUE(RunBatch({Connect(inn_.ServerName()), PostArticle("outgoing"), BMessage(DISCONNECT)}));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_EQ(Text(OutboxPath("outgoing"), "NEWS:state"), "sent");
  std::string posted = inn_.FetchArticle("<posted@inn.test>");
  // The body the server keeps is the one written, not a line more.
  ASSERT_NE(posted.find("\n\n"), std::string::npos) << posted;
  // The 2 skips the line break that ends the last header and the empty line after it.
  EXPECT_EQ(posted.substr(posted.find("\n\n") + 2), ".dotted line\nplain\n") << posted;

  // The next fetch finds only the new article and leaves the read ones be.
  ASSERT_TRUE(FetchHeaders());
  EXPECT_EQ(Files(kGroup), (Lines{"first_1@inn.test", "posted@inn.test", "second@inn.test"}));
  // Still "local": the second fetch did not replace the article and its body with bare headers.
  EXPECT_EQ(Text(first, "PARCH:location"), "local");
  EXPECT_EQ(LastArticle(kGroup), 3);
}

TEST_F(InnHandlersTest, AServerThatDemandsALoginGetsTheStoredOne) {
  StartInn({.groups = {kGroup}, .requireLogin = true, .user = "reader", .password = "pw"});
  Seed();
  // The login has to be stored before the fetch, as nobody is there to type one in.
  StoreLogin(inn_.ServerName(), "reader", "pw");
  Subscribe(kGroup, inn_.ServerName());
  ASSERT_TRUE(FetchHeaders());
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_EQ(Files(kGroup), (Lines{"first_1@inn.test", "second@inn.test"}));
}

TEST_F(InnHandlersTest, ARefusedGroupIsShownWithTheServersWords) {
  StartInn({.groups = {kGroup}});
  Subscribe("no.such.group", inn_.ServerName(), 7);
  ASSERT_TRUE(RunBatch({Connect(inn_.ServerName()), WithGroup(GET_HEADERS, "no.such.group")}));
  ASSERT_EQ(alerts_.Texts().size(), 1u);
  const std::string said = "Server " + inn_.ServerName() + " has no group no.such.group: 411 ";
  // Only the start is compared, because the words after 411 are INN's own.
  EXPECT_EQ(alerts_.Texts()[0].substr(0, said.size()), said) << alerts_.Texts()[0];
  EXPECT_EQ(LastArticle("no.such.group"), 7);
}

}  // namespace
