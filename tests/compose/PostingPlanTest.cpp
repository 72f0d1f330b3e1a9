// SPDX-License-Identifier: GPL-3.0-or-later
// The groups an article goes to, checked against the stored group lists:
// subscribed, listed by a server (the first by name), or unknown; not for
// posting, closed or moderated as the list's flag says.
#include "compose/PostingPlan.h"

#include <gtest/gtest.h>

#include "compose/OutgoingArticle.h"
#include "prefs/Identity.h"
#include "prefs/Subscriptions.h"
#include "store/GroupFlags.h"
#include "store/ServerFile.h"
#include "tests/prefs/NewsHome.h"

namespace {

constexpr const char* kUnknown = " is in no stored group list: check its name, or fetch the group list of its server first";
constexpr const char* kModerated = " moderated: the article goes to the moderator first and appears once approved";

class PostingPlanTest : public NewsHomeTest {
 protected:
  void SetUp() override {
    NewsHomeTest::SetUp();
    prefs::Subscribe("news.example.net", "comp.lang.c");
    List("b.example.net", {"alt.test", "misc.test", "comp.moderated"}, {});
    List("a.example.net", {"alt.test", "comp.lang.c", "comp.moderated", "local.closed", "junk.gone"},
         {{"comp.moderated", "m"}, {"local.closed", "n"}, {"junk.gone", "x"}});
    prefs::SavePreferences({"Ann Example", "", "ann@example.net"});
  }
  static ArticleDraft Article(const std::string& newsgroups) {
    ArticleDraft draft;
    draft.newsgroups = newsgroups;
    draft.subject = "Hello";
    draft.body = "Text.\n";
    return draft;
  }
  static void List(const std::string& server, const std::vector<std::string>& names, const group_flags::Flags& flags) {
    ASSERT_EQ(ServerFile(alldirs->Servers(), server).WriteGroupList(names), B_OK);
    ASSERT_EQ(group_flags::Write(server, flags), B_OK);
  }
};

TEST_F(PostingPlanTest, EachGroupIsSubscribedListedOrUnknown) {
  struct Row {
    const char* newsgroups;
    const char* server;
    std::string refusal;
    std::string note;
  };
  const Row rows[] = {
      {"comp.lang.c", "news.example.net", "", ""},
      // Not subscribed: the first server by name whose list names it.
      {"alt.test", "a.example.net", "", ""},
      {"misc.test", "b.example.net", "", ""},
      // A subscribed group says the server, wherever it stands.
      {"misc.test, comp.lang.c", "news.example.net", "", ""},
      {"comp.moderated", "a.example.net", "", std::string("comp.moderated is") + kModerated},
      {"comp.moderated,alt.test", "a.example.net", "", std::string("comp.moderated is") + kModerated},
      {"local.closed", "a.example.net",
       "The group local.closed takes no articles from here: a.example.net lists it as not for posting", ""},
      {"junk.gone", "a.example.net", "The group junk.gone takes no articles: a.example.net lists it as closed", ""},
      {"no.such.group", "", std::string("The group no.such.group") + kUnknown, ""},
      // Where the server's list is stored, it could have named the group.
      {"alt.test,no.such.group", "a.example.net", std::string("The group no.such.group") + kUnknown, ""},
      // news.example.net's list was never fetched: nothing to check against.
      {"comp.lang.c,no.such.group", "news.example.net", "", ""},
      {"comp.lang", "", std::string("The group comp.lang") + kUnknown, ""},
      {"../user", "", std::string("The group ../user") + kUnknown, ""},
      {" , ", "", "Put a newsgroup in the Newsgroups field", ""},
  };
  for (const Row& row : rows) {
    PostingPlan plan = PlanPosting(row.newsgroups);
    EXPECT_EQ(plan.server, row.server) << row.newsgroups;
    EXPECT_EQ(plan.Refusal(), row.refusal) << row.newsgroups;
    EXPECT_EQ(plan.Note(), row.note) << row.newsgroups;
  }
  EXPECT_EQ(PlanPosting("comp.lang.c,no.such.group").Unchecked(),
            "no.such.group could not be checked: no group list of news.example.net is stored");
  EXPECT_EQ(PlanPosting("alt.test,no.such.group").Unchecked(), "");
}

// An answer whose groups no subscription or list names goes to the server
// of the folder it was read in.
TEST_F(PostingPlanTest, AnAnswerGoesThroughTheServerItWasReadOn) {
  prefs::Subscribe("c.example.net", "read.here");
  EXPECT_EQ(PlanPosting("elsewhere", "read.here").server, "c.example.net");
  EXPECT_EQ(PlanPosting("alt.test", "read.here").server, "c.example.net") << "before a list that names it";
  EXPECT_EQ(PlanPosting("comp.lang.c", "read.here").server, "news.example.net") << "a subscribed one comes first";
}

TEST_F(PostingPlanTest, SeveralModeratedGroupsAreNamedTogether) {
  List("c.example.net", {"x.mod", "y.mod", "z.mod"}, {{"x.mod", "m"}, {"y.mod", "m"}, {"z.mod", "m"}});
  EXPECT_EQ(PlanPosting("x.mod,y.mod").Note(), std::string("x.mod and y.mod are") + kModerated);
  EXPECT_EQ(PlanPosting("x.mod,y.mod,z.mod").Note(), std::string("x.mod, y.mod and z.mod are") + kModerated);
}

// Saved, the article goes to the server the plan names; one refused is
// not saved at all.
TEST_F(PostingPlanTest, AnUnsubscribedListedGroupIsPostedThroughItsServer) {
  std::string name = OutgoingArticle(Article("misc.test")).Save();
  EXPECT_EQ(disk::Xattr(OutboxPath(name), "PARCH:PostServer"), std::string("b.example.net\0", 14));
  ExpectRaised<PLException>([&] { OutgoingArticle(Article("local.closed")).Save(); },
                            "The group local.closed takes no articles from here: a.example.net lists it as not for posting");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(OutboxPath()), std::filesystem::directory_iterator()), 1);
}

// A cancel goes to the groups its article went to, whatever the lists say
// now; so does an article saved without the checks (parchlet-sync --force).
TEST_F(PostingPlanTest, ACancelOrAnUncheckedArticleNeedsOnlyAServer) {
  const std::string refusal = std::string("The group no.such.group") + kUnknown;
  ExpectRaised<PLException>([&] { OutgoingArticle(Article("alt.test,no.such.group")).Save(); }, refusal);
  ArticleDraft cancel = Article("alt.test,no.such.group");
  cancel.extraHeaders = {"Control: cancel <a@b>"};
  EXPECT_NO_THROW(OutgoingArticle(cancel).Save());
  ArticleDraft unchecked = Article("alt.test,no.such.group");
  unchecked.checkGroups = false;
  EXPECT_NO_THROW(OutgoingArticle(unchecked).Save());
  cancel.newsgroups = "no.such.group";
  ExpectRaised<PLException>([&] { OutgoingArticle(cancel).Save(); }, refusal);
}

}  // namespace
