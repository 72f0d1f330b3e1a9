// SPDX-License-Identifier: GPL-3.0-or-later
// POST of an outgoing article, against the scripted server.
#include <gtest/gtest.h>

#include "store/NewsFile.h"
#include "tests/nntp/HandlerFixture.h"

namespace {

// The tests use this one string as the outbox file name, as the name in the post request and in
// the text the refusal alerts must quote, so a change here reaches them all.
const char kName[] = "20231218.090507.jo@example.net";

class PostTest : public HandlerTest {
 protected:
  // Content is given with bare "\n" line ends, while the expected wire text has "\r\n". The
  // default state is the one that lets an article go out; tests of other states pass their own.
  void Outgoing(const std::string& content, const char* state = "pending") {
    WriteArticle(OutboxPath(kName), content, state, nullptr);
  }
  // True means that the batch ran, not that the server took the article: the refusal tests assert
  // it as well. The outcome has to be read from State(), Refusal() and the alerts.
  bool Post(const ScriptedServer& server) {
    return RunBatch({Connect(server.ServerName()), PostArticle(kName), BMessage(DISCONNECT)});
  }
  std::optional<std::string> State() const { return Text(OutboxPath(kName), "NEWS:state"); }
  // Opens the file anew, so it sees what was stored with the article rather than anything the
  // engine holds in memory. An article without a kept refusal gives "".
  std::string Refusal() const {
    NewsFile file(OutboxPath(kName).c_str(), B_READ_ONLY);
    return file.Refusal();
  }
};

// Each line that starts with a dot gains one more: ".leading dot" goes out as "..leading dot",
// "..two" as "...two" and "." as "..", which keeps it from ending the article early. "last" has no
// line end in the file, yet needs one before the closing "." line.
TEST_F(PostTest, SendsTheLinesDotStuffedAndMarksTheArticleSent) {
  ScriptedServer server({{"POST", Reply::Line("340 send article")}});
  Outgoing("From: Jo <jo@example.net>\nNewsgroups: misc.test\nSubject: dots\n\n.leading dot\n..two\n.\nlast");
  ASSERT_TRUE(Post(server));

  EXPECT_EQ(ReaderCommands(server), Lines{"POST"});
  EXPECT_EQ(server.Articles(),
            Lines{"From: Jo <jo@example.net>\r\nNewsgroups: misc.test\r\nSubject: dots\r\n\r\n"
                  "..leading dot\r\n...two\r\n..\r\nlast\r\n.\r\n"});
  EXPECT_EQ(State(), "sent");
  EXPECT_TRUE(alerts_.Texts().empty());
  EXPECT_TRUE(Completions().empty());
}

// The article goes out as composed: no line is added, none is cut, and an
// empty line the writer put at its end stays.
struct WireCase {
  const char* name;
  std::string content;
  // The whole transmission as the server got it, including the final ".\r\n".
  std::string sent;
};

class PostWire : public PostTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(PostWire, IsTheArticleAsComposed) {
  const WireCase& c = GetParam();
  ScriptedServer server({{"POST", Reply::Line("340 send article")}});
  Outgoing(c.content);
  ASSERT_TRUE(Post(server));
  EXPECT_EQ(server.Articles(), Lines{c.sent});
}

// In LongDottedLine the dot is the 1000th character of its line, so it must stay single; a sender
// that cut long lines into pieces and took each piece for a new line would double it.
// EmptyLineAtTheEnd differs from LastLineWithoutEnd by one more "\r\n" before the closing dot.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostWire,
    ::testing::Values(
        WireCase{"LongLine", "Subject: long\n\n" + std::string(1500, 'x') + "\nend\n",
                 "Subject: long\r\n\r\n" + std::string(1500, 'x') + "\r\nend\r\n.\r\n"},
        WireCase{"LongDottedLine", "Subject: long\n\n" + std::string(999, 'x') + ".x\n",
                 "Subject: long\r\n\r\n" + std::string(999, 'x') + ".x\r\n.\r\n"},
        WireCase{"LastLineWithoutEnd", "Subject: s\n\nbody", "Subject: s\r\n\r\nbody\r\n.\r\n"},
        WireCase{"EmptyLineAtTheEnd", "Subject: s\n\nbody\n\n", "Subject: s\r\n\r\nbody\r\n\r\n.\r\n"},
        WireCase{"OnlyADot", "Subject: s\n\n.\n", "Subject: s\r\n\r\n..\r\n.\r\n"}),
    [](const ::testing::TestParamInfo<WireCase>& info) { return std::string(info.param.name); });

// `kept` is the server's line that stays with the article ("" for none: a
// lost connection is no refusal); the alert names the article with it.
struct RefusalCase {
  const char* name;
  Reply reply;  // the answer to POST
  const char* kept;
  // False where the exchange ends at the POST command itself, before the article's text could go
  // out.
  bool articleSent;
};

class PostRefusal : public PostTest, public ::testing::WithParamInterface<RefusalCase> {};

// Whatever the refusal, the state must stay "pending", since an article in another state would be
// turned down at the next attempt. An empty `kept` selects the alert for a lost connection and
// also expects that no refusal is stored.
TEST_P(PostRefusal, LeavesTheArticlePending) {
  const RefusalCase& c = GetParam();
  ScriptedServer server({{"POST", c.reply}});
  Outgoing("Subject: s\n\nbody\n");
  ASSERT_TRUE(Post(server));
  const std::string kept = c.kept;
  EXPECT_EQ(alerts_.Texts(), Lines{kept.empty() ? "Server didn't respond"
                                                : "The server refused the article " + std::string(kName) + ": " + kept});
  EXPECT_EQ(State(), "pending");
  EXPECT_EQ(server.Articles().size(), c.articleSent ? 1u : 0u);
  EXPECT_EQ(Refusal(), kept);
}

// Two of these resemble a duplicate but are not one: "4350" only begins with the digits 435, and
// "Duplicate Subject header field" complains of a header, not of the article. Taking either for a
// repeat would mark an unsent article as sent.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostRefusal,
    ::testing::Values(
        RefusalCase{"PostingNotAllowed", Reply::Line("440 posting not permitted"), "440 posting not permitted", false},
        RefusalCase{"ArticleRejected", Reply::Line("340 go").ThenAfterArticle(Reply::Line("441 posting failed")),
                    "441 posting failed", true},
        RefusalCase{"NoValidNewsgroups",
                    Reply::Line("340 go").ThenAfterArticle(Reply::Line("441 No valid newsgroups")),
                    "441 No valid newsgroups", true},
        RefusalCase{"AnotherNumberFirst",
                    Reply::Line("340 go").ThenAfterArticle(Reply::Line("441 4350 too many articles")),
                    "441 4350 too many articles", true},
        RefusalCase{"ADuplicatedHeaderIsNoRepeat",
                    Reply::Line("340 go").ThenAfterArticle(Reply::Line("441 Duplicate Subject header field")),
                    "441 Duplicate Subject header field", true},
        RefusalCase{"NoAnswerToPost", Reply::Close(), "", false},
        RefusalCase{"NoAnswerToTheArticle", Reply::Line("340 go").ThenAfterArticle(Reply::Close()), "", true}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The alert names the article by its subject, too, where the file keeps one.
TEST_F(PostTest, ARefusalNamesTheArticleBySubjectAndFile) {
  ScriptedServer server({{"POST", Reply::Line("483 Encryption required")}});
  Outgoing("Subject: Hello\n\nbody\n");
  // The subject in the alert comes from what is stored here, not from the header line: the
  // articles of PostRefusal have a Subject header too, and their alerts give only the file name.
  // The temporary NewsFile is gone by the end of this statement, before the post begins.
  ASSERT_GE(NewsFile(OutboxPath(kName).c_str(), B_READ_WRITE).SetSubject("Hello"), 0);
  ASSERT_TRUE(Post(server));
  EXPECT_EQ(alerts_.Texts(), Lines{"The server refused the article \"Hello\" (" + std::string(kName) +
                                   "): 483 Encryption required"});
  EXPECT_EQ(Refusal(), "483 Encryption required");
}

// A "sent" lost after the server took the article: sending it again finds
// the server holding its Message-ID already.
class PostDuplicate : public PostTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PostDuplicate, MarksTheArticleSentWithoutAnAlert) {
  ScriptedServer server({{"POST", Reply::Line("340 send article").ThenAfterArticle(Reply::Line(GetParam()))}});
  Outgoing("Subject: s\nMessage-ID: <1.2@example.net>\n\nbody\n");
  ASSERT_TRUE(Post(server));
  EXPECT_EQ(State(), "sent");
  // The streamed front() is evaluated only when the expectation fails, so it is not called on an
  // empty list.
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  // Must be an ASSERT, because back() on an empty list is undefined.
  ASSERT_FALSE(Statuses().empty());
  EXPECT_EQ(Statuses().back(), "The server already has this article; it is marked sent");
}

// A repeat is recognised by 435 as the status or right after 441, or by the word "duplicate" in
// upper or lower case when it concerns the article or its Message-ID.
INSTANTIATE_TEST_SUITE_P(Replies, PostDuplicate,
                         ::testing::Values("441 435 Duplicate", "441 435", "441 Duplicate message-id",
                                           "441 article is a DUPLICATE", "435 article not wanted"));

// The server would accept a POST, so the empty command list shows that the stored state alone held
// the article back.
TEST_F(PostTest, ASentArticleIsNotPostedAgain) {
  ScriptedServer server({{"POST", Reply::Line("340 send article")}});
  Outgoing("Subject: s\n\nbody\n", "sent");
  ASSERT_TRUE(Post(server));
  EXPECT_EQ(alerts_.Texts(), Lines{"Tried to post an already posted message"});
  EXPECT_TRUE(ReaderCommands(server).empty());
}

// "pendingX" begins with the right word, so a comparison of the prefix alone would let it through.
TEST_F(PostTest, OnlyExactlyPendingCounts) {
  ScriptedServer server({{"POST", Reply::Line("340 send article")}});
  Outgoing("Subject: s\n\nbody\n", "pendingX");
  ASSERT_TRUE(Post(server));
  EXPECT_EQ(alerts_.Texts(), Lines{"Tried to post an already posted message"});
}

// Four bad requests share one batch: no name, no such file, a path leading out of the outbox, and
// a file without a state. Each gives its own alert, in order, so one failure does not keep the
// next request from being handled.
TEST_F(PostTest, BadRequestsAreAlerted) {
  ScriptedServer server({{"POST", Reply::Line("340 send article")}});
  WriteArticle(OutboxPath("nostate"), "Subject: s\n\nbody\n", nullptr, nullptr);
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), BMessage(POST_ARTICLE), PostArticle("missing"),
                        PostArticle("../../escape"), PostArticle("nostate")}));
  // The extra parentheses are needed because the macro would otherwise split the braced list at
  // its commas.
  EXPECT_EQ(alerts_.Texts(), (Lines{"Internal: NNTPLooper::SendArticle() no messageid found",
                                    "Message to post not found: " + std::to_string(B_ENTRY_NOT_FOUND),
                                    "Message to post not found: " + std::to_string(B_BAD_VALUE),
                                    "state attribute not found: " + std::to_string(B_NAME_NOT_FOUND)}));
  EXPECT_TRUE(ReaderCommands(server).empty());
}

// The batch has no Connect, and the result matches a connection lost during the post: the same
// alert, with the article left for a later attempt.
TEST_F(PostTest, WithoutAConnectionTheArticleStaysPending) {
  Outgoing("Subject: s\n\nbody\n");
  ASSERT_TRUE(RunBatch({PostArticle(kName)}));
  EXPECT_EQ(alerts_.Texts(), Lines{"Server didn't respond"});
  EXPECT_EQ(State(), "pending");
}

}  // namespace
