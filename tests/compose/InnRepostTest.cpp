// SPDX-License-Identifier: GPL-3.0-or-later
// An article saved by the program, sent to a real INN 2 and sent once more,
// as after a kill between the server's 240 and the "sent" mark: the second
// send must not give the group a second copy.
#include <gtest/gtest.h>

#include <sstream>

#include "compose/OutgoingArticle.h"
#include "prefs/Identity.h"
#include "store/ArticleHeader.h"
#include "tests/compose/InnPostingFixture.h"
#include "tests/support/InnServer.h"
#include "tests/support/NntpTestClient.h"

namespace {

const char kGroup[] = "test.repost";

class InnRepostTest : public InnPostingTest {
 protected:
  InnRepostTest() : InnPostingTest(kGroup, prefs::Identity{"Ann Example", "", "ann@example.net"}) {}

  std::optional<std::string> State(const std::string& name) const {
    return Text(OutboxPath(name), "NEWS:state");
  }
  // The article count of GROUP, or -1.
  int64 ArticlesInGroup() {
    NntpTestClient client;
    if (!client.Connect("127.0.0.1", inn_.Port())) return -1;
    std::istringstream reply(client.Command(std::string("GROUP ") + kGroup));
    int code = 0;
    int64 count = -1;
    reply >> code >> count;
    return code == 211 ? count : -1;
  }

};

TEST_F(InnRepostTest, ASecondSendOfAPostedArticleIsRefusedAndEndsSent) {
  ArticleDraft draft;
  draft.newsgroups = kGroup;
  draft.subject = "Once only";
  draft.body = "Posted once.\n";
  draft.bodyLines = 1;
  std::string name = OutgoingArticle(draft).Save();
  ASSERT_TRUE(Send(name));
  ASSERT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  // The first send must have gone through completely, or the second one would prove nothing about
  // repeats.
  ASSERT_EQ(State(name), "sent");

  // Puts the file back to what a kill before the mark would leave. Stored states end in a NUL, so
  // one is added here.
  disk::SetXattr(OutboxPath(name), "NEWS:state", std::string("pending") + '\0');
  ASSERT_TRUE(Send(name));
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  EXPECT_EQ(State(name), "sent");
  ASSERT_FALSE(Statuses().empty());
  // The refusal counts as success: the batch succeeds, no alert is shown and the state becomes
  // "sent", so this status line is what tells the user.
  EXPECT_EQ(Statuses().back(), "The server already has this article; it is marked sent");
  EXPECT_EQ(ArticlesInGroup(), 1);

  std::string id = ArticleHeader::Parse(disk::Read(OutboxPath(name))).ValueOr("Message-ID", "");
  std::string onServer = inn_.FetchArticle(id);
  EXPECT_NE(onServer.find("\nSubject: Once only\n"), std::string::npos) << id << "\n" << onServer;
}

}  // namespace
