// SPDX-License-Identifier: GPL-3.0-or-later
// Taking back one's own article, or putting a new one in its place.
#include "compose/OwnArticle.h"

#include <gtest/gtest.h>

#include "compose/AnsweredArticle.h"
#include "prefs/Identities.h"
#include "prefs/Identity.h"
#include "prefs/Subscriptions.h"
#include "tests/prefs/NewsHome.h"

namespace {

// Checks how an article is recognised as the user's own and turned into a draft that cancels or
// replaces it. Article() stores a text in the subscribed group and loads it back, and the result
// goes to IsOwn, Cancel or Supersede. Two tests also save the draft through OutgoingArticle, which
// needs the subscription and preferences made in SetUp().
class OwnArticleTest : public NewsHomeTest {
 protected:
  void SetUp() override {
    NewsHomeTest::SetUp();
    prefs::Subscribe("news", "comp.lang.c");
    prefs::SavePreferences({"Ann Example", "", "ann@example.net"});
  }
  AnsweredArticle Article(const std::string& content) {
    // The id is the same on every call, so a later article overwrites the earlier file.
    disk::Write(NewsPath("comp.lang.c/1@example"), content);
    return AnsweredArticle::Load("comp.lang.c", "1@example");
  }
};

TEST_F(OwnArticleTest, OwnIsTheIdentitysAddressInAnyCase) {
  // The address alone decides, whether it stands in angle brackets or before a name in
  // parentheses. An article without From belongs to nobody.
  EXPECT_TRUE(own_article::IsOwn(Article("From: =?UTF-8?Q?Ann?= <Ann@Example.NET>\n\nx\n")));
  EXPECT_TRUE(own_article::IsOwn(Article("From: ann@example.net (Ann)\n\nx\n")));
  EXPECT_FALSE(own_article::IsOwn(Article("From: Ann <ann@example.org>\n\nx\n")));
  EXPECT_FALSE(own_article::IsOwn(Article("Subject: no From\n\nx\n")));
}

// Written under another identity: its own, and taken back or replaced
// under it, so that the From matches.
TEST_F(OwnArticleTest, AnArticleOfAnotherIdentityIsOwnAndAnsweredUnderIt) {
  prefs::Identity work{"Ann at work", "", "ann@work.example"};
  work.label = "work";
  prefs::SaveIdentity(work);
  AnsweredArticle article = Article("From: Ann <ann@work.example>\nNewsgroups: comp.lang.c\n\nx\n");
  EXPECT_TRUE(own_article::IsOwn(article));
  EXPECT_EQ(own_article::Cancel(article, "comp.lang.c").identity, std::optional<std::string>("work"));
  EXPECT_EQ(own_article::Supersede(article, "comp.lang.c").identity, std::optional<std::string>("work"));
  // Saving shows that the identity chosen in the draft reaches the From line.
  std::string saved = disk::Read(OutboxPath(OutgoingArticle(own_article::Cancel(article, "comp.lang.c")).Save()));
  EXPECT_EQ(saved.rfind("From: Ann at work <ann@work.example>\n", 0), 0u) << saved;
  // The default identity is named by an empty text, not left open, so a group pattern cannot put
  // another address in the From.
  EXPECT_EQ(own_article::Cancel(Article("From: ann@example.net\n\nx\n"), "comp.lang.c").identity,
            std::optional<std::string>(""));
}

TEST_F(OwnArticleTest, ACancelNamesTheArticleForItsGroups) {
  ArticleDraft draft = own_article::Cancel(Article("From: ann@example.net\nNewsgroups: comp.lang.c, alt.test\n\nx\n"),
                                           "comp.lang.c");
  EXPECT_EQ(draft.newsgroups, "comp.lang.c,alt.test");
  EXPECT_EQ(draft.subject, "cmsg cancel <1@example>");
  EXPECT_EQ(draft.extraHeaders, std::vector<std::string>{"Control: cancel <1@example>"});
  EXPECT_FALSE(draft.IsFollowup());
  std::string saved = disk::Read(OutboxPath(OutgoingArticle(draft).Save()));
  EXPECT_NE(saved.find("\nControl: cancel <1@example>\n"), std::string::npos) << saved;
}

TEST_F(OwnArticleTest, ACancelAndANewVersionGoAsFarAsTheArticleWent) {
  // Distribution is copied behind the control field, and the comparison covers that order.
  AnsweredArticle article = Article("From: ann@example.net\nNewsgroups: comp.lang.c\nDistribution: de\n\nx\n");
  EXPECT_EQ(own_article::Cancel(article, "comp.lang.c").extraHeaders,
            (std::vector<std::string>{"Control: cancel <1@example>", "Distribution: de"}));
  EXPECT_EQ(own_article::Supersede(article, "comp.lang.c").extraHeaders,
            (std::vector<std::string>{"Supersedes: <1@example>", "Distribution: de"}));
  // Names the folder the article was read in, whose server serves when its groups give none.
  EXPECT_EQ(own_article::Cancel(article, "comp.lang.c").fromGroup, "comp.lang.c");
}

TEST_F(OwnArticleTest, ASupersedingArticleStartsFromTheTextWithoutItsSignature) {
  // The article has no Newsgroups field, so the group passed in is used. The encoded subject comes
  // back as plain UTF-8, and the body ends before the "-- " line.
  ArticleDraft draft = own_article::Supersede(
      Article("From: ann@example.net\nSubject: =?UTF-8?Q?Caf=C3=A9?=\n\nFirst try.\n-- \nAnn\n"), "comp.lang.c");
  EXPECT_EQ(draft.newsgroups, "comp.lang.c");
  EXPECT_EQ(draft.subject, "Café");
  EXPECT_EQ(draft.body, "First try.\n");
  EXPECT_EQ(draft.extraHeaders, std::vector<std::string>{"Supersedes: <1@example>"});
}

}  // namespace
