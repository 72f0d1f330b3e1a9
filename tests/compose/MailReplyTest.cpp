// SPDX-License-Identifier: GPL-3.0-or-later
// The mailto: URL of a reply by mail.
#include "compose/MailReply.h"

#include <gtest/gtest.h>

#include "compose/AnsweredArticle.h"
#include "prefs/Subscriptions.h"
#include "tests/prefs/NewsHome.h"

namespace {

// Turns raw article text into a mailto: URL the way a reply does: UrlFor stores the text as an
// article of a subscribed group, loads it as the answered article and asks for its URL.
class MailReplyTest : public NewsHomeTest {
 protected:
  void SetUp() override {
    NewsHomeTest::SetUp();
    prefs::Subscribe("news", "comp.lang.c");
  }
  std::string UrlFor(const std::string& content) {
    disk::Write(NewsPath("comp.lang.c/1@example"), content);
    return mail_reply::MailtoUrl(AnsweredArticle::Load("comp.lang.c", "1@example"));
  }
};

TEST_F(MailReplyTest, GoesToReplyToElseFromWithTheSubjectAndTheQuote) {
  // Reserved characters are percent-encoded, and line ends in the body become CRLF, %0D%0A.
  EXPECT_EQ(UrlFor("From: Ann <ann@example.net>\nSubject: A & B?\n\nx=1\n"),
            "mailto:ann@example.net?subject=Re%3A%20A%20%26%20B%3F&body=Ann%20wrote%3A%0D%0A%3E%20x%3D1%0D%0A%0D%0A");
  // The first 38 characters end just after "?subject"; the plus in the address must become %2B.
  EXPECT_EQ(UrlFor("From: Ann <ann@example.net>\nReply-To: list+news@example.org\nSubject: x\n\n").substr(0, 38),
            "mailto:list%2Bnews@example.org?subject");
}

TEST_F(MailReplyTest, WithoutAnAddressNothingIsMade) {
  ExpectRaised<PLError>([&] { UrlFor("Subject: x\n\nbody\n"); }, "The article names no address to reply to");
}

}  // namespace
