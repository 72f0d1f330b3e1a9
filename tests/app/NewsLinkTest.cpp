// SPDX-License-Identifier: GPL-3.0-or-later
// News links as RFC 5538 writes them, and the forms that must be refused
// before any of their parts names a file or goes to a server.
#include "app/NewsLink.h"

#include <gtest/gtest.h>

namespace {

using Kind = NewsLink::Kind;

struct Good {
  const char* text;
  Kind kind;
  const char* server;
  bool tls;
  const char* group;     // the group, or the pattern for kGroups
  const char* messageId;
  int32 number;          // 0: none
};

const Good kGood[] = {
    {"news:comp.lang.c", Kind::kGroup, "", false, "comp.lang.c", "", 0},
    {"NEWS:comp.lang.c", Kind::kGroup, "", false, "comp.lang.c", "", 0},
    {"news:*", Kind::kGroups, "", false, "*", "", 0},
    {"news:example.group.*", Kind::kGroups, "", false, "example.group.*", "", 0},
    {"news:", Kind::kGroups, "", false, "", "", 0},
    {"news:p0624081dc30b8699bf9b@[10.20.30.108]", Kind::kArticle, "", false, "", "p0624081dc30b8699bf9b@[10.20.30.108]", 0},
    {"news:Another-One@example.com", Kind::kArticle, "", false, "", "Another-One@example.com", 0},
    {"news:<Another-One@example.com>", Kind::kArticle, "", false, "", "Another-One@example.com", 0},
    {"news:%3CAnother-One@example.com%3E", Kind::kArticle, "", false, "", "Another-One@example.com", 0},
    {"news:a%25b%2Fc@example.com", Kind::kArticle, "", false, "", "a%b/c@example.com", 0},
    {"news:a/b@example.com", Kind::kArticle, "", false, "", "a/b@example.com", 0},
    {"news://news.server.example/example.group.this", Kind::kGroup, "news.server.example", false, "example.group.this", "", 0},
    {"news://News.Server.Example:119/g", Kind::kGroup, "news.server.example", false, "g", "", 0},
    {"news://news.server.example:1119/g", Kind::kGroup, "news.server.example:1119", false, "g", "", 0},
    {"news://news.server.example/*", Kind::kGroups, "news.server.example", false, "*", "", 0},
    {"news://news.server.example/", Kind::kGroups, "news.server.example", false, "", "", 0},
    {"news://news.server.example", Kind::kGroups, "news.server.example", false, "", "", 0},
    {"news://wild.server.example/example.group.th%3Fse", Kind::kGroups, "wild.server.example", false, "example.group.th?se", "", 0},
    {"news://news.example.com/1234@example.com", Kind::kArticle, "news.example.com", false, "", "1234@example.com", 0},
    {"news://jdoe:secret@news.example.com/g", Kind::kGroup, "news.example.com", false, "g", "", 0},
    {"snews://secure.example/comp.lang.c", Kind::kGroup, "secure.example", true, "comp.lang.c", "", 0},
    {"snews://secure.example:563/g", Kind::kGroup, "secure.example", true, "g", "", 0},
    {"snews://secure.example:119/g", Kind::kGroup, "secure.example:119", true, "g", "", 0},
    {"snews:comp.lang.c", Kind::kGroup, "", true, "comp.lang.c", "", 0},
    {"nntp://news.server.example/example.group.this", Kind::kGroup, "news.server.example", false, "example.group.this", "", 0},
    {"nntp://news.gmane.example/gmane.science.physics/257", Kind::kGroup, "news.gmane.example", false, "gmane.science.physics", "", 257},
    {"nntp://news.gmane.example/gmane.science.physics/", Kind::kGroup, "news.gmane.example", false, "gmane.science.physics", "", 0},
    {"nntp://[::1]:119/test.a", Kind::kGroup, "[::1]", false, "test.a", "", 0},
    {"nntp://[::1]:1119/test.a/7", Kind::kGroup, "[::1]:1119", false, "test.a", "", 7},
    {"nntp://[2001:DB8::1]/test.a", Kind::kGroup, "[2001:db8::1]", false, "test.a", "", 0},
    {"nntp://127.0.0.1:40119/test.a", Kind::kGroup, "127.0.0.1:40119", false, "test.a", "", 0},
};

TEST(NewsLinkTest, ReadsTheFormsOfRfc5538) {
  for (const Good& row : kGood) {
    SCOPED_TRACE(row.text);
    std::string why;
    std::optional<NewsLink> link = NewsLink::Parse(row.text, &why);
    ASSERT_TRUE(link) << why;
    EXPECT_EQ(link->kind, row.kind);
    EXPECT_EQ(link->server, row.server);
    EXPECT_EQ(link->tls, row.tls);
    EXPECT_EQ(row.kind == Kind::kGroups ? link->pattern : link->group, row.group);
    EXPECT_EQ(link->messageId, row.messageId);
    EXPECT_EQ(link->number.value_or(0), row.number);
  }
}

struct Bad {
  const char* text;
  const char* why;  // part of the reason
};

const Bad kBad[] = {
    {"http://example.com/", "not a news link"},
    {"comp.lang.c", "not a news link"},
    {"news:comp lang", "blanks"},
    {"news:comp.lang.c\n", "blanks"},
    {"news:caf\xc3\xa9", "percent-encode"},
    {"news:comp.lang.c?x=1", "\"?\""},
    {"news:comp.lang.c#top", "\"#\""},
    {"news:comp%2", "percent escape"},
    {"news:comp%zz", "percent escape"},
    {"news:..", "newsgroup's name"},
    {"news:.hidden", "newsgroup's name"},
    {"news:a..b", "newsgroup's name"},
    {"news:a%2Fb", "newsgroup's name"},
    {"news:%2E%2E", "newsgroup's name"},
    {"news:a%00b", "newsgroup's name"},
    {"news:a/b", "newsgroup's name"},
    {"news:@example.com", "message-id"},
    {"news:id@", "message-id"},
    {"news:<id@example.com", "message-id"},
    {"news:a%0D%0AQUIT@example.com", "message-id"},
    {"news:a%20b@example.com", "message-id"},
    {"news:a<b@example.com", "message-id"},
    {"news://host:0/g", "port"},
    {"news://host:65536/g", "port"},
    {"news://host:12ab/g", "port"},
    {"news://host/../g", "newsgroup's name"},
    {"news://../g", "host name"},
    {"news://a%2Fb/g", "host name"},
    {"news://user@/g", "no server"},
    {"news://[::1/g", "\"]\""},
    {"news://[zz::1]/g", "IPv6"},
    {"news://[1:2:3:4:5:6:7:8:9]/g", "IPv6"},
    {"news://[::1]x/g", "port"},
    {"nntp:comp.lang.c", "names its server"},
    {"nntp://host/", "no newsgroup"},
    {"nntp://host/g/0", "article number"},
    {"nntp://host/g/x", "article number"},
    {"nntp://host/g/99999999999", "article number"},
    {"nntp://host/g/1/2", "article number"},
    {"nntp://host/g.*", "newsgroup's name"},
};

TEST(NewsLinkTest, RefusesMalformedLinksWithAReason) {
  for (const Bad& row : kBad) {
    SCOPED_TRACE(row.text);
    std::string why;
    EXPECT_FALSE(NewsLink::Parse(row.text, &why));
    EXPECT_NE(why.find(row.why), std::string::npos) << why;
  }
  std::string why;
  // Too long for a server file's name, however it is bracketed.
  EXPECT_FALSE(NewsLink::Parse("nntp://[" + std::string(300, '.') + "::1]/g", &why));
  EXPECT_NE(why.find("IPv6"), std::string::npos) << why;
  EXPECT_FALSE(NewsLink::Parse("news:" + std::string(NewsLink::kMaxLength, 'a'), &why));
  EXPECT_NE(why.find("too long"), std::string::npos) << why;
  // A message-id longer than any server keeps.
  EXPECT_FALSE(NewsLink::Parse("news:" + std::string(250, 'a') + "@example.com", &why));
}

TEST(NewsLinkTest, TellsLinksFromOtherArguments) {
  EXPECT_TRUE(NewsLink::HasNewsScheme("news:x"));
  EXPECT_TRUE(NewsLink::HasNewsScheme("SNEWS://x"));
  EXPECT_TRUE(NewsLink::HasNewsScheme("nntp://x"));
  EXPECT_FALSE(NewsLink::HasNewsScheme("--help"));
  EXPECT_FALSE(NewsLink::HasNewsScheme("newsgroup"));
  EXPECT_FALSE(NewsLink::HasNewsScheme("http://x"));
}

TEST(NewsLinkTest, QuotesALinkWithoutItsControlBytes) {
  EXPECT_EQ(NewsLink::Quoted("news:a\r\nb"), "news:a??b");
  EXPECT_EQ(NewsLink::Quoted(std::string(100, 'x')), std::string(80, 'x') + "...");
  EXPECT_EQ(NewsLink::Quoted("news://jdoe:secret@host/a b"), "news://...@host/a b");
  EXPECT_EQ(NewsLink::Quoted("news://host/a@b c"), "news://host/a@b c");
  EXPECT_EQ(NewsLink::Quoted("news:a@b c"), "news:a@b c");
  EXPECT_EQ(NewsLink::Quoted("news:a//b@c d"), "news:a//b@c d");
}

}  // namespace
