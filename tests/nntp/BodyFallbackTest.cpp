// SPDX-License-Identifier: GPL-3.0-or-later
// Bodies from any RFC 3977 server, against the scripted server: ARTICLE by
// message-id first; HEAD and BODY where the server knows no ARTICLE (500,
// 501); by number in the group where it can't look the message-id up
// (430); and the refusal said where no way brings the article.
#include <gtest/gtest.h>

#include "nntp/Requests.h"
#include "tests/nntp/HandlerFixture.h"

namespace {

// Fetches bodies from a server scripted to refuse some commands, and checks both the commands it
// received and what became of the files. The fixture stores three header-only articles with their
// message-ids, so every fetch begins with a command by id. Each test adds replies, runs a batch
// and compares the command list in its exact order, as the order shows which way was tried next. A
// file must end up either whole and "local" or as it was and "remote".
const char kGroup[] = "misc.test";

std::string Id(int n) { return "a" + std::to_string(n) + "@x"; }
std::string Header(int n) { return "From: a@b\nSubject: s" + std::to_string(n) + "\nMessage-ID: <" + Id(n) + ">\n"; }
std::string BodyText(int n) { return "the body of " + Id(n) + "\n"; }
std::string Number(int n) { return std::to_string(n); }

// The id goes into the status line only; the header block keeps the id of article n. A reply with
// another id therefore tests the check of the status line.
Reply ArticleReply(int n, const std::string& id) {
  return Reply::Text("220 " + Number(n) + " <" + id + "> article\n" + Header(n) + "\n" + BodyText(n) + ".");
}
Reply HeadReply(int n) { return Reply::Text("221 " + Number(n) + " <" + Id(n) + "> head\n" + Header(n) + "."); }
// A BODY reply has neither headers nor the empty line before the text, and the HEAD reply has no
// empty line either. Whoever joins the two must put that line in.
Reply BodyReply(int n) { return Reply::Text("222 " + Number(n) + " <" + Id(n) + "> body\n" + BodyText(n) + "."); }

class BodyFallbackTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    // The numbers are count, first and last: nine articles, 1..9. Only the tests that go on to ask
    // by number select the group and need this reply.
    server_.On("GROUP misc.test", Reply::Line("211 9 1 9 misc.test"));
    Subscribe(kGroup, server_.ServerName(), 9);
    for (int n = 1; n <= 3; ++n) {
      WriteArticle(Path(n), Header(n), "unread", "remote");
      // The stored id is what makes the first command "ARTICLE <a2@x>" and not "ARTICLE 2". The
      // setter returns a negative value on failure, hence the check for 0 or more.
      ASSERT_GE(NewsFile(Path(n).c_str(), B_READ_WRITE).SetMsgID(Id(n).c_str()), 0);
    }
  }
  std::string Path(int n) const { return ArticlePath(kGroup, Id(n)); }
  bool Stored(int n) const {
    // The same text is expected whether it came by ARTICLE or by HEAD and BODY, so the way taken
    // must not show in the file. Text and location are checked together, because a "local" file
    // without its body would not be fetched again.
    return disk::Read(Path(n)) == Header(n) + "\n" + BodyText(n) && Text(Path(n), "PARCH:location") == "local";
  }
  bool Untouched(int n) const {
    return disk::Read(Path(n)) == Header(n) && Text(Path(n), "PARCH:location") == "remote";
  }
  // What a double-click asks for: the connection is kept afterwards.
  bool DoubleClick(int n) { return RunBatch(requests::Body(server_.ServerName(), kGroup, n, Id(n))); }
  // All three go into one request, so that their commands can be pipelined; three calls of
  // DoubleClick would send them one after another.
  bool FetchAll() {
    std::vector<requests::Article> articles;
    for (int n = 1; n <= 3; ++n) articles.push_back({n, Id(n)});
    return RunBatch(requests::Bodies({{server_.ServerName(), kGroup, articles}}));
  }

  ScriptedServer server_;
};

struct FallbackCase {
  const char* name;
  std::vector<std::pair<std::string, Reply>> rules;  // for article 2
  Lines commands;
  bool stored;
  std::string alert;  // "" for none
};

// GoogleTest finds this by its name and prints the case's name in messages, in place of the bytes
// of the struct.
void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.name; }

class BodyFallback : public BodyFallbackTest, public ::testing::WithParamInterface<FallbackCase> {};

}  // namespace

TEST_P(BodyFallback, FindsTheBodyAnotherWayOrSaysWhyNot) {
  const FallbackCase& c = GetParam();
  // The rules are added to the GROUP reply from SetUp, so a case lists only what the server says
  // about article 2.
  for (const auto& [command, reply] : c.rules) server_.On(command, reply);
  ASSERT_TRUE(DoubleClick(2));
  EXPECT_EQ(ReaderCommands(server_), c.commands);
  EXPECT_EQ(Stored(2), c.stored);
  // A failed fetch must leave the header block and "remote" as they were, or the article could not
  // be asked for again.
  if (!c.stored) EXPECT_TRUE(Untouched(2));
  EXPECT_EQ(alerts_.Texts(), c.alert.empty() ? Lines{} : Lines{c.alert});
  // One article gives one report, however many commands it took: six in NeitherArticleNorLookUp,
  // counting GROUP.
  EXPECT_EQ(std::count_if(reports_.begin(), reports_.end(),
                          [](const BMessage& report) { return report.what == BODY_RETRIEVED; }),
            1);
}

// A 500 or 501 changes the commands, a 430 changes from id to number, and the two add up: after
// both, HEAD 2 and BODY 2 are sent and ARTICLE 2 is not tried. A 502 is final, so no GROUP follows
// it. BODY goes out even where HEAD is refused, so its reply still has to be read, or it would be
// taken for the answer to a later command.
INSTANTIATE_TEST_SUITE_P(
    Servers, BodyFallback,
    ::testing::Values(
        FallbackCase{"NoArticleCommand",
                     {{"ARTICLE <a2@x>", Reply::Line("500 command not recognized")},
                      {"HEAD <a2@x>", HeadReply(2)},
                      {"BODY <a2@x>", BodyReply(2)}},
                     {"ARTICLE <a2@x>", "HEAD <a2@x>", "BODY <a2@x>"},
                     true,
                     ""},
        FallbackCase{"NoArticleByMessageId",
                     {{"ARTICLE <a2@x>", Reply::Line("501 syntax error")},
                      {"HEAD <a2@x>", HeadReply(2)},
                      {"BODY <a2@x>", BodyReply(2)}},
                     {"ARTICLE <a2@x>", "HEAD <a2@x>", "BODY <a2@x>"},
                     true,
                     ""},
        FallbackCase{"NoLookUpByMessageId",
                     {{"ARTICLE <a2@x>", Reply::Line("430 no such article")}, {"ARTICLE 2", ArticleReply(2, Id(2))}},
                     {"ARTICLE <a2@x>", "GROUP misc.test", "ARTICLE 2"},
                     true,
                     ""},
        FallbackCase{"NeitherArticleNorLookUp",
                     {{"ARTICLE <a2@x>", Reply::Line("500 what?")},
                      {"HEAD <a2@x>", Reply::Line("430 no such article")},
                      {"BODY <a2@x>", Reply::Line("430 no such article")},
                      {"HEAD 2", HeadReply(2)},
                      {"BODY 2", BodyReply(2)}},
                     {"ARTICLE <a2@x>", "HEAD <a2@x>", "BODY <a2@x>", "GROUP misc.test", "HEAD 2", "BODY 2"},
                     true,
                     ""},
        // The first refusal about the article is the one said.
        FallbackCase{"GoneByIdAndByNumber",
                     {{"ARTICLE <a2@x>", Reply::Line("430 no such article")},
                      {"ARTICLE 2", Reply::Line("423 no such article number")}},
                     {"ARTICLE <a2@x>", "GROUP misc.test", "ARTICLE 2"},
                     false,
                     "The server refused the body of article 2: 430 no such article"},
        // By number, the article must still be the one of the stored id.
        FallbackCase{"AnotherArticleUnderTheNumber",
                     {{"ARTICLE <a2@x>", Reply::Line("430 no such article")}, {"ARTICLE 2", ArticleReply(2, "other@x")}},
                     {"ARTICLE <a2@x>", "GROUP misc.test", "ARTICLE 2"},
                     false,
                     "The server answered with article <other@x> when asked for <a2@x> (number 2); its body was not "
                     "stored"},
        FallbackCase{"BodyRefusedAfterItsHead",
                     {{"ARTICLE <a2@x>", Reply::Line("500 what?")},
                      {"HEAD <a2@x>", HeadReply(2)},
                      {"BODY <a2@x>", Reply::Line("502 no permission")}},
                     {"ARTICLE <a2@x>", "HEAD <a2@x>", "BODY <a2@x>"},
                     false,
                     "The server refused the body of article 2: 502 no permission"},
        FallbackCase{"HeadRefusedItsBodyReadPast",
                     {{"ARTICLE <a2@x>", Reply::Line("500 what?")},
                      {"HEAD <a2@x>", Reply::Line("502 no permission")},
                      {"BODY <a2@x>", BodyReply(2)}},
                     {"ARTICLE <a2@x>", "HEAD <a2@x>", "BODY <a2@x>"},
                     false,
                     "The server refused the body of article 2: 502 no permission"}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

// A server that knows no ARTICLE is asked HEAD and BODY from then on, on
// that connection, and many articles go out pipelined that way.
TEST_F(BodyFallbackTest, AServerWithoutArticleIsAskedHeadAndBodyFromThenOn) {
  for (int n = 1; n <= 3; ++n) {
    server_.On("ARTICLE <" + Id(n) + ">", Reply::Line("500 command not recognized"));
    server_.On("HEAD <" + Id(n) + ">", HeadReply(n));
    server_.On("BODY <" + Id(n) + ">", BodyReply(n));
  }
  ASSERT_TRUE(DoubleClick(1));
  ASSERT_TRUE(DoubleClick(2));
  // Both batches must share one connection, since what was learnt about ARTICLE holds for that
  // connection. That is why article 2 below starts with HEAD.
  EXPECT_EQ(server_.Connections(), 1u);
  EXPECT_EQ(ReaderCommands(server_), (Lines{"ARTICLE <a1@x>", "HEAD <a1@x>", "BODY <a1@x>", "HEAD <a2@x>", "BODY <a2@x>"}));
  EXPECT_TRUE(Stored(1));
  EXPECT_TRUE(Stored(2));
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
}

TEST_F(BodyFallbackTest, ManyArticlesAreAskedAgainTogether) {
  for (int n = 1; n <= 3; ++n) {
    server_.On("ARTICLE <" + Id(n) + ">", Reply::Line("430 no such article"));
    server_.On("ARTICLE " + Number(n), ArticleReply(n, Id(n)));
  }
  ASSERT_TRUE(FetchAll());
  // The numbers wait until all three ids have been answered; then a single GROUP serves them all.
  // Asking again after each 430 would cost the pipelining and mix the two kinds of command.
  EXPECT_EQ(ReaderCommands(server_), (Lines{"ARTICLE <a1@x>", "ARTICLE <a2@x>", "ARTICLE <a3@x>", "GROUP misc.test",
                                            "ARTICLE 1", "ARTICLE 2", "ARTICLE 3"}));
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(Stored(n)) << n;
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
}

// Where the group is refused, those waiting to be asked by number are
// said refused in the words of their first refusal: the group was only a
// second way.
TEST_F(BodyFallbackTest, AGroupRefusedForTheNumbersSaysWhyForEach) {
  const std::string gone = "misc.gone";
  Subscribe(gone, server_.ServerName(), 9);
  const std::string path = ArticlePath(gone, Id(2));
  WriteArticle(path, Header(2), "unread", "remote");
  // SetUp prepared files in misc.test only, so this group needs its own file, with its id, for the
  // first command to go by id.
  ASSERT_GE(NewsFile(path.c_str(), B_READ_WRITE).SetMsgID(Id(2).c_str()), 0);
  server_.On("GROUP misc.gone", Reply::Line("411 no such group"));
  server_.On("ARTICLE <a2@x>", Reply::Line("430 no such article"));
  ASSERT_TRUE(RunBatch(requests::Body(server_.ServerName(), gone, 2, Id(2))));
  // The alert gives the 430 for the article, not the 411 for the group.
  EXPECT_EQ(alerts_.Texts(), Lines{"The server refused the body of article 2: 430 no such article"});
  // No "ARTICLE 2" follows the refused GROUP: a number means something only within a selected
  // group.
  EXPECT_EQ(ReaderCommands(server_), (Lines{"ARTICLE <a2@x>", "GROUP misc.gone"}));
  EXPECT_EQ(disk::Read(path), Header(2));
}
