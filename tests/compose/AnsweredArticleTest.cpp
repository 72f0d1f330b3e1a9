// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/AnsweredArticle.h"

#include <gtest/gtest.h>

#include "prefs/Subscriptions.h"
#include "tests/prefs/NewsHome.h"

namespace {

class AnsweredArticleTest : public NewsHomeTest {
 protected:
  // The tests load articles from this group, and Load reports a group without a directory as an
  // error. The base goes first, so that the subscription lands in the test's own news home.
  void SetUp() override {
    NewsHomeTest::SetUp();
    prefs::Subscribe("news", "comp.lang.c");
  }
  // Writes the article and loads it back. Calls with the same file name replace the article
  // before, which the tests with rows rely on. The file name also serves as the message id while
  // no attribute gives another.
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
  // Prefixes are dropped in either case, repeated or without a blank, before one "Re: " is put in
  // front. "Ready" has no colon after its first letters and stays whole. Subject() keeps what the
  // article said.
  for (Row row : {Row{"Hello", "Re: Hello"}, Row{"Re: Hello", "Re: Hello"}, Row{"Re:Hello", "Re: Hello"},
                  Row{"RE: re:  Hello", "Re: Hello"}, Row{"Re:", "Re: "}, Row{"Ready", "Re: Ready"}}) {
    AnsweredArticle answered = Answer(std::string("Subject: ") + row.subject + "\n\nbody\n");
    EXPECT_EQ(answered.Subject(), row.subject);
    EXPECT_EQ(answered.FollowupSubject(), row.followup);
  }
}

// A line end or escape in an encoded word would start a header line of
// its own in the answer.
TEST_F(AnsweredArticleTest, ADecodedSubjectStaysOneLineOfText) {
  AnsweredArticle answered = Answer("Subject: =?UTF-8?Q?two=0AControl:_lines=1B?=\n\nbody\n");
  // Both control characters become U+FFFD, the bytes EF BF BD, so the subject can't break into a
  // second header line. The literal is split before "Control" because the C would otherwise be
  // read as another hex digit of \xBD.
  EXPECT_EQ(answered.FollowupSubject(), "Re: two\xEF\xBF\xBD" "Control: lines\xEF\xBF\xBD");
}

TEST_F(AnsweredArticleTest, HeadersAreFoundWhateverTheirCaseAndFolding) {
  // Has a field without a blank after its colon, one in capitals and a folded one. The last
  // References line stands after the blank line and so belongs to the body, where it must not be
  // found.
  AnsweredArticle answered = Answer(
      "From: a@example\n"
      "subject:Hello\n"
      "REFERENCES: <one@example>\n"
      "\t<two@example>\n"
      "Message-ID: <three@example>\n"
      "\n"
      "References: <not@header>\n");
  EXPECT_EQ(answered.Subject(), "Hello");
  // Unfolding removes the line end and keeps the tab that followed it, so the field goes into the
  // answer as a single line.
  EXPECT_EQ(answered.ReferencesLine(), "References: <one@example>\t<two@example>\n");
}

TEST_F(AnsweredArticleTest, WithoutSubjectOrReferencesBothStayEmpty) {
  AnsweredArticle answered = Answer("From: a@example\n\nbody\n");
  // An article without a subject gives an empty one, not a bare "Re: ".
  EXPECT_EQ(answered.FollowupSubject(), "");
  EXPECT_EQ(answered.ReferencesLine(), "");
}

TEST_F(AnsweredArticleTest, TheBodyIsQuotedAndEmptyLinesStayEmpty) {
  AnsweredArticle answered = Answer("Subject: x\n\nabc\n>quoted\n\nlast without end");
  // A line already quoted gets only ">" and no blank, so quote marks stay together as ">>". The
  // last line gets the line end it lacked, and an empty line closes the quote. With no From field
  // there is no attribution line.
  EXPECT_EQ(answered.QuotedBody(), "> abc\n>>quoted\n\n> last without end\n\n");
}

// The decoded text is quoted, under who wrote it, without the signature.
TEST_F(AnsweredArticleTest, AnEncodedArticleIsAnsweredInItsText) {
  AnsweredArticle answered = Answer(
      "From: =?ISO-8859-1?Q?Fran=E7ois_L=E9ger?= <f@example.fr>\nSubject: =?UTF-8?Q?Re:_Caf=C3=A9?=\n"
      "MIME-Version: 1.0\nContent-Type: text/plain; charset=ISO-8859-1\n"
      "Content-Transfer-Encoding: quoted-printable\n\nSch=F6n.\n\n-- \nFran=E7ois\n");
  EXPECT_EQ(answered.Subject(), "Re: Café");
  EXPECT_EQ(answered.FollowupSubject(), "Re: Café");
  // The quote works on decoded text. The signature is cut from its "-- " line on; the empty line
  // before it stays, and the one that closes the quote follows, which makes three line ends in a
  // row.
  EXPECT_EQ(answered.QuotedBody(), "François Léger wrote:\n> Schön.\n\n\n");
}

// A file in the text is named in the quote, not quoted line by line.
TEST_F(AnsweredArticleTest, FilesInTheTextAreNamedNotQuoted) {
  AnsweredArticle answered = Answer(
      "From: a@example\nSubject: files\n\nHere is the picture:\n"
      "=ybegin line=128 size=2 name=hi.bin\n\x92\x93\n=yend size=2 crc32=d8932aac\n"
      "and the note:\nbegin 644 note.txt\n&:&5L;&\\*\n`\nend\nThat is all.\n");
  // Each encoded block shrinks to one quoted line with its file name, at the place where it stood,
  // and the text around it is quoted as usual.
  EXPECT_EQ(answered.QuotedBody(),
            "a@example wrote:\n> Here is the picture:\n> [hi.bin not quoted]\n> and the note:\n> [note.txt not quoted]\n"
            "> That is all.\n\n");
}

TEST_F(AnsweredArticleTest, TheNameOfTheAttributionLine) {
  struct Row {
    const char* from;
    const char* first;
  };
  // The display name is taken first, without its quotes, then a name in parentheses after the
  // address, and the bare address if there is no name.
  for (Row row : {Row{"Ann <a@example>", "Ann wrote:"}, Row{"\"Smith, Jo\" <jo@example>", "Smith, Jo wrote:"},
                  Row{"a@example (Ann Old)", "Ann Old wrote:"}, Row{"a@example", "a@example wrote:"}}) {
    AnsweredArticle answered = Answer(std::string("From: ") + row.from + "\n\nx\n");
    EXPECT_EQ(answered.QuotedBody(), std::string(row.first) + "\n> x\n\n") << row.from;
  }
}

TEST_F(AnsweredArticleTest, TheFollowUpGoesWhereTheArticleAsks) {
  struct Row {
    const char* fields;
    const char* groups;
    bool asked;
  };
  // The groups come back without blanks between them. Followup-To takes the place of Newsgroups
  // and counts as asking for other groups; the word "poster" does neither, so the article's own
  // groups remain. With neither field the result is empty.
  for (Row row : {Row{"Newsgroups: comp.lang.c, alt.test\n", "comp.lang.c,alt.test", false},
                  Row{"Newsgroups: comp.lang.c\nFollowup-To: alt.test\n", "alt.test", true},
                  Row{"Newsgroups: comp.lang.c\nFollowup-To: poster\n", "comp.lang.c", false},
                  Row{"Subject: x\n", "", false}}) {
    AnsweredArticle answered = Answer(std::string(row.fields) + "\nx\n");
    EXPECT_EQ(answered.FollowupGroups(), row.groups) << row.fields;
    EXPECT_EQ(answered.AsksForOtherGroups(), row.asked) << row.fields;
  }
}

// What the window and "post --followup" start from: everything an answer
// takes from the whole article.
TEST_F(AnsweredArticleTest, AFollowUpGoesWhereAndAsFarAsTheArticleAsksAndQuotesIt) {
  AnsweredArticle answered =
      Answer("From: Ann <ann@example.net>\nSubject: Q\nNewsgroups: comp.lang.c,alt.test\nFollowup-To: alt.test\n"
             "Distribution:  de\nReferences: <r@example>\n\nWhy?\n");
  // The argument is the group the article was read in. It is recorded as fromGroup and serves as
  // newsgroups only if the article names none.
  ArticleDraft draft = answered.Followup("comp.lang.c");
  EXPECT_EQ(draft.newsgroups, "alt.test");
  EXPECT_EQ(draft.subject, "Re: Q");
  EXPECT_EQ(draft.body, "Ann wrote:\n> Why?\n\n");
  // The attribution, the quoted line and the empty line at the end.
  EXPECT_EQ(draft.bodyLines, 3);
  EXPECT_EQ(draft.references, "References: <r@example>\n");
  EXPECT_EQ(draft.answeredId, "1@example");
  EXPECT_EQ(draft.fromGroup, "comp.lang.c");
  // Distribution is carried over with its extra blank trimmed. Subject and references have fields
  // of their own in the draft and are not repeated here.
  EXPECT_EQ(draft.extraHeaders, std::vector<std::string>{"Distribution: de"});
  // Naming no groups, it stays in the folder's; "poster" is no group.
  EXPECT_EQ(Answer("Subject: x\n\nx\n").Followup("comp.lang.c").newsgroups, "comp.lang.c");
  // "poster" is reported through AsksForMail(), but the draft still gets the article's own groups,
  // in case the answer is posted after all.
  AnsweredArticle byMail = Answer("Newsgroups: alt.test\nFollowup-To: poster\n\nx\n");
  EXPECT_EQ(byMail.Followup("comp.lang.c").newsgroups, "alt.test");
  EXPECT_TRUE(byMail.AsksForMail());
  EXPECT_TRUE(byMail.Followup("comp.lang.c").extraHeaders.empty());
}

TEST_F(AnsweredArticleTest, AnArticleWithoutItsBodyQuotesNothing) {
  // With nothing below the header there is no attribution line either, although the article has a
  // From field; only the closing line end is left.
  EXPECT_EQ(Answer("Subject: x\nFrom: y\n").QuotedBody(), "\n");
}

TEST_F(AnsweredArticleTest, TheMessageIdComesFromTheAttribute) {
  // A file name can't hold a slash, so the name has "_" where the message id has "/", and the id
  // can't be read back from the name.
  disk::Write(NewsPath("comp.lang.c/a_b@example"), "Subject: x\n\n");
  // The length 12 takes in the zero byte after the eleven characters of the id; the id that is
  // read back must come without it.
  disk::SetXattr(NewsPath("comp.lang.c/a_b@example"), "PARCH:msgid", std::string("a/b@example\0", 12));
  ArticleDraft draft;
  AnsweredArticle::Load("comp.lang.c", "a_b@example").FillFollowup(&draft);
  EXPECT_EQ(draft.answeredId, "a/b@example");
  EXPECT_TRUE(draft.IsFollowup());
  // Without the attribute the file name is taken as the message id.
  EXPECT_EQ(Answer("Subject: x\n\n", "plain@example").MessageId(), "plain@example");
}

TEST_F(AnsweredArticleTest, WhatCanNotBeFoundIsReported) {
  disk::Write(NewsPath("comp.lang.c/1@example"), "Subject: x\n\n");
  struct Row {
    const char* group;
    const char* file;
    const char* text;
  };
  // The names with ".." are refused although "../comp.lang.c/1@example" would lead to an article
  // that exists, so group and file must not be used as paths unchecked. An empty file name is
  // reported as a missing article, not read as the folder itself.
  for (Row row : {Row{"alt.none", "1@example", "Can not find directory for newsgroup"},
                  Row{"..", "1@example", "Can not find directory for newsgroup"},
                  Row{"comp.lang.c", "2@example", "Can not find article file"},
                  Row{"comp.lang.c", "../comp.lang.c/1@example", "Can not find article file"},
                  Row{"comp.lang.c", "", "Can not find article file"}})
    ExpectRaised<PLException>([&] { AnsweredArticle::Load(row.group, row.file); }, row.text);
}

}  // namespace
