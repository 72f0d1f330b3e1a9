#include "compose/AnsweredArticle.h"

#include <gtest/gtest.h>

#include "prefs/Subscriptions.h"
#include "tests/prefs/NewsHome.h"

namespace {

class AnsweredArticleTest : public NewsHomeTest {
 protected:
  void SetUp() override {
    NewsHomeTest::SetUp();
    prefs::Subscribe("news", "comp.lang.c");
  }
  AnsweredArticle Answer(const std::string& content, const std::string& file = "1@example") {
    disk::Write(NewsPath("comp.lang.c/" + file), content);
    return AnsweredArticle::Load("comp.lang.c", file);
  }
};

TEST_F(AnsweredArticleTest, TheSubjectGetsReOnlyOnce) {
  struct Row {
    const char* subject;
    const char* followup;
  };
  for (Row row : {Row{"Hello", "Re: Hello"}, Row{"Re: Hello", "Re: Hello"}, Row{"Re:Hello", "Re:Hello"},
                  Row{"RE: Hello", "Re: RE: Hello"}}) {
    AnsweredArticle answered = Answer(std::string("Subject: ") + row.subject + "\n\nbody\n");
    EXPECT_EQ(answered.Subject(), row.subject);
    EXPECT_EQ(answered.FollowupSubject(), row.followup);
  }
}

TEST_F(AnsweredArticleTest, HeadersAreFoundWhateverTheirCaseAndFolding) {
  AnsweredArticle answered = Answer(
      "From: a@example\n"
      "subject:Hello\n"
      "REFERENCES: <one@example>\n"
      "\t<two@example>\n"
      "Message-ID: <three@example>\n"
      "\n"
      "References: <not@header>\n");
  EXPECT_EQ(answered.Subject(), "Hello");
  EXPECT_EQ(answered.ReferencesLine(), "References: <one@example>\t<two@example>\n");
}

TEST_F(AnsweredArticleTest, WithoutSubjectOrReferencesBothStayEmpty) {
  AnsweredArticle answered = Answer("From: a@example\n\nbody\n");
  EXPECT_EQ(answered.FollowupSubject(), "");
  EXPECT_EQ(answered.ReferencesLine(), "");
}

TEST_F(AnsweredArticleTest, TheBodyIsQuotedAndEmptyLinesStayEmpty) {
  AnsweredArticle answered = Answer("Subject: x\n\nabc\n>quoted\n\nlast without end");
  EXPECT_EQ(answered.QuotedBody(), ">abc\n>>quoted\n\n>last without end\n\n");
}

TEST_F(AnsweredArticleTest, AnArticleWithoutItsBodyQuotesNothing) {
  EXPECT_EQ(Answer("Subject: x\nFrom: y\n").QuotedBody(), "\n");
}

TEST_F(AnsweredArticleTest, TheMessageIdComesFromTheAttribute) {
  disk::Write(NewsPath("comp.lang.c/a_b@example"), "Subject: x\n\n");
  disk::SetXattr(NewsPath("comp.lang.c/a_b@example"), "PARCH:msgid", std::string("a/b@example\0", 12));
  ArticleDraft draft;
  AnsweredArticle::Load("comp.lang.c", "a_b@example").FillFollowup(&draft);
  EXPECT_EQ(draft.answeredId, "a/b@example");
  EXPECT_TRUE(draft.IsFollowup());
  EXPECT_EQ(Answer("Subject: x\n\n", "plain@example").MessageId(), "plain@example");
}

TEST_F(AnsweredArticleTest, WhatCanNotBeFoundIsReported) {
  disk::Write(NewsPath("comp.lang.c/1@example"), "Subject: x\n\n");
  struct Row {
    const char* group;
    const char* file;
    const char* text;
  };
  for (Row row : {Row{"alt.none", "1@example", "Can not find directory for newsgroup"},
                  Row{"..", "1@example", "Can not find directory for newsgroup"},
                  Row{"comp.lang.c", "2@example", "Can not find article file"},
                  Row{"comp.lang.c", "../comp.lang.c/1@example", "Can not find article file"},
                  Row{"comp.lang.c", "", "Can not find article file"}})
    ExpectRaised<PLException>([&] { AnsweredArticle::Load(row.group, row.file); }, row.text);
}

}  // namespace
