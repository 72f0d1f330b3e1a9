// SPDX-License-Identifier: GPL-3.0-or-later
// Answers that start from the whole article: a follow-up, a reply by mail,
// a cancel and a new version of an article whose file holds only the
// overview's header lines. The window asks for the article as a
// double-click does, says so on the status line and opens the answer when
// the article has come; a fetch that fails opens nothing. With a recorder
// for an engine, against the scripted server and against INN 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "compose/PostWindow.h"
#include "core/MessageCodes.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "kit/interface/UrlOpener.h"
#include "prefs/Identity.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/InnServer.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
using Reply = ScriptedReply;
using reader_layout::kNameCell;
using reader_layout::kSubjectCell;

// The same name stands written out in kWholeHeader and in the commands the tests expect; a change
// here has to be made there too.
constexpr const char* kGroup = "comp.lang.c";

// The News menu's items.
enum MenuItem : int32 { kPostFollowup = 2, kReplyByMail = 7, kCancel = 8, kSupersede = 9 };

// The article as the server has it: where answers go, how far, and a body.
const std::string kWholeHeader =
    "From: Ann Example <ann@example.net>\n"
    "Subject: Question\n"
    "Newsgroups: comp.lang.c,alt.test\n"
    "Followup-To: alt.test\n"
    "Reply-To: Ann Replies <replies@example.net>\n"
    "Distribution: de\n"
    "Date: Tue, 22 Dec 2026 12:00:00 +0000\n"
    "Message-ID: <q@x>\n";
// One line, so that a quoted answer has one "> " line between the attribution and the empty line.
// It ends in a newline, which the scripted replies need before their closing dot.
const std::string kWholeBody = "Why is the sky blue?\n";

// Takes the place of the URL opener for as long as it lives, so a reply by mail is recorded and
// starts no mail program. The destructor puts back null, not an earlier opener, so two of these
// must not overlap.
class RecordingOpener : public UrlOpener {
 public:
  RecordingOpener() { SetUrlOpener(this); }
  ~RecordingOpener() override { SetUrlOpener(nullptr); }
  // Reports success, so the window takes the address as opened.
  bool Open(const std::string& url) override {
    urls.push_back(url);
    return true;
  }
  std::vector<std::string> urls;
};

// The compose window that is open, or null.
PostWindow* ComposeWindow() {
  // The main window is in the same list, so the type decides; with several compose windows the
  // first one found is returned.
  for (int32 i = 0; i < TestApp()->CountWindows(); ++i)
    if (auto* compose = dynamic_cast<PostWindow*>(TestApp()->WindowAt(i))) return compose;
  return nullptr;
}

// A test stores an article without its body, opens the window on it and chooses a menu item. With
// the recorder nothing is fetched, and DeliverWhole plays the engine's part; with a real engine
// the test waits for the outcome by PumpUntil.
class AnswerTest : public ReaderTest {
 public:
  // Public because the functions in AnswerCase are no members of the fixture. The files come in
  // the directory's order, which is not fixed, so callers check that there is exactly one before
  // they look at the first.
  std::vector<std::string> OutboxTexts() const {
    std::vector<std::string> texts;
    for (const auto& entry : fs::directory_iterator(NewsPath("out"))) texts.push_back(disk::Read(entry.path()));
    return texts;
  }

 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    // The same address as in the From lines of the stored articles, which makes them the user's
    // own; cancelling and superseding depend on that.
    prefs::SavePreferences({"Ann Example", "", "ann@example.net"});
  }

  // The article as header retrieval from an overview leaves it.
  std::string StoreOverviewOnly() {
    // No body is given, which is what makes the article count as not fetched. The returned file
    // name is the one a report about the body has to carry.
    return Store(kGroup, {.id = "q@x", .subject = "Question", .from = "Ann Example <ann@example.net>",
                          .date = "Tue, 22 Dec 2026 12:00:00 +0000"});
  }
  // The group is clicked first, since that fills the header list. The article's row is found by
  // its subject, so a test that uses this must store one called "Question".
  MainWindow* OpenOnArticle(MainWindow* window) {
    ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
    ClickRow(window->HeaderList(), RowOf(window->HeaderList(), kSubjectCell, "Question"), kSubjectCell);
    return window;
  }
  static void Choose(MainWindow* window, int32 item) {
    // Submenu 1 is the News menu, where the MenuItem values are positions; moving an entry in the
    // menu means changing them.
    window->KeyMenuBar()->SubmenuAt(1)->ItemAt(item)->trigger();
    PumpEvents();
  }
  // The engine's work: the stored header lines give way to the article.
  void DeliverWhole(MainWindow* window, const std::string& file) {
    // File and attribute are written before the report is posted, because the window turns to the
    // stored article when the report comes.
    std::string path = ArticlePath(kGroup, file);
    disk::Write(path, kWholeHeader + "\n" + kWholeBody);
    // Length 6 takes in the terminating zero after the five letters, which a string attribute
    // carries with it.
    disk::SetXattr(path, "PARCH:location", std::string("local", 6));
    BMessage retrieved(BODY_RETRIEVED);
    retrieved.AddString(field::kFilename, file);
    window->PostMessage(retrieved);
    PumpEvents();
  }
  // Posts a status text the way the engine reports its progress.
  static void Status(MainWindow* window, const std::string& text) {
    BMessage status(SET_STATUS);
    status.AddString(field::kStatus, text);
    window->PostMessage(status);
    PumpEvents();
  }
};

// ---- with a recorder for an engine: what the window asks, step by step ----

TEST_F(AnswerTest, AFollowUpAsksForTheArticleFirstAndOpensWhenItHasCome) {
  Subscribe("news.a", kGroup);
  std::string file = StoreOverviewOnly();
  MainWindow* window = OpenOnArticle(OpenRecorded());
  // Take() hands over what was recorded and empties the recorder, so the next call shows what the
  // menu command alone asked for.
  engine_.Take();
  Choose(window, kPostFollowup);
  EXPECT_EQ(engine_.Take(), (Lines{"CONNECT server=news.a", "GET_BODY group=comp.lang.c filename=q@x msgnumber=1",
                                   "DISCONNECT"}));
  EXPECT_EQ(ComposeWindow(), nullptr) << "nothing waits for the network";
  EXPECT_EQ(window->StatusLine()->Text(), "Fetching the whole article for the follow-up");
  // While an answer waits, the engine's text is put behind the reason for the fetch. "Idle" is the
  // exception: it adds nothing, and the reason stands alone again.
  Status(window, "Retrieving body 1 lines: 0");
  EXPECT_EQ(window->StatusLine()->Text(), "Fetching the whole article for the follow-up: Retrieving body 1 lines: 0");
  Status(window, "Idle");
  EXPECT_EQ(window->StatusLine()->Text(), "Fetching the whole article for the follow-up");

  DeliverWhole(window, file);
  PostWindow* compose = ComposeWindow();
  ASSERT_NE(compose, nullptr);
  // Followup-To moves the answer from the article's two groups to alt.test, and the title tells
  // the user so.
  EXPECT_EQ(compose->Title(), "Post follow up to Question (to alt.test, as the article asks)");
  EXPECT_EQ(compose->NewsgroupsField()->Text(), "alt.test");
  EXPECT_EQ(compose->SubjectField()->Text(), "Re: Question");
  // The attribution has the name without the address, and the empty line at the end leaves room
  // for the answer.
  EXPECT_EQ(compose->BodyView()->Text(), "Ann Example wrote:\n> Why is the sky blue?\n\n");
  EXPECT_EQ(window->StatusLine()->Text(), "Idle");
  // The view shows the article that came, and where answers to it go.
  EXPECT_NE(window->ArticleView()->Text().find("Newsgroups: comp.lang.c,alt.test\nFollowup-To: alt.test\n"),
            std::string::npos)
      << window->ArticleView()->Text();
  EXPECT_TRUE(alerts_.Texts().empty());
  // One answer for one request: a second report opens nothing more.
  DeliverWhole(window, file);
  // The main window and one compose window. The first report used up the waiting request, so the
  // second finds none.
  EXPECT_EQ(TestApp()->CountWindows(), 2);
}

TEST_F(AnswerTest, AnArticleWhoseBodyIsStoredIsAnsweredAtOnce) {
  Subscribe("news.a", kGroup);
  // Giving a body makes the stored article complete, so there is nothing to wait for.
  Store(kGroup, {.id = "q@x", .subject = "Question", .body = "Here.\n"});
  MainWindow* window = OpenOnArticle(OpenRecorded());
  engine_.Take();
  Choose(window, kPostFollowup);
  // No CONNECT either: the compose window is there without a report having been delivered.
  EXPECT_TRUE(engine_.Take().empty());
  ASSERT_NE(ComposeWindow(), nullptr);
  EXPECT_EQ(window->StatusLine()->Text(), "Idle");
}

// Someone else's article is refused before anything is fetched.
TEST_F(AnswerTest, OnlyOwnArticlesAreFetchedToBeCancelledOrSuperseded) {
  Subscribe("news.a", kGroup);
  // The address differs from the one SetUp saved. The From line is already stored with the header,
  // so ownership can be judged without the body.
  Store(kGroup, {.id = "q@x", .subject = "Question", .from = "Bob <bob@example.net>"});
  MainWindow* window = OpenOnArticle(OpenRecorded());
  engine_.Take();
  Choose(window, kCancel);
  Choose(window, kSupersede);
  // One alert for each command, in the order they were given.
  EXPECT_EQ(alerts_.Texts(), (Lines{"Only your own articles can be cancelled", "Only your own articles can be superseded"}));
  EXPECT_TRUE(engine_.Take().empty());
}

// The engine tells of a body it could not get in the server's words, and
// still reports the request done: nothing opens, the line says why, and
// the command can be given again.
TEST_F(AnswerTest, ABodyThatDidNotComeOpensNothingAndCanBeAskedForAgain) {
  Subscribe("news.a", kGroup);
  std::string file = StoreOverviewOnly();
  MainWindow* window = OpenOnArticle(OpenRecorded());
  Choose(window, kSupersede);
  // The same report as after a success, but the file was left as it was. The window therefore has
  // to look at the stored article to learn that the body did not come.
  BMessage retrieved(BODY_RETRIEVED);
  retrieved.AddString(field::kFilename, file);
  window->PostMessage(retrieved);
  PumpEvents();
  EXPECT_EQ(ComposeWindow(), nullptr);
  EXPECT_EQ(window->StatusLine()->Text(), "The article could not be fetched, so no new version was opened; try again");
  // Drops the three requests of the first attempt, so that the count below is that of the second.
  engine_.Take();
  Choose(window, kSupersede);
  // CONNECT, GET_BODY and DISCONNECT: the failed attempt left nothing behind that would hold back
  // a new one.
  EXPECT_EQ(engine_.Take().size(), 3u);
  DeliverWhole(window, file);
  ASSERT_NE(ComposeWindow(), nullptr);
  EXPECT_EQ(ComposeWindow()->Title(), "Supersede Question");
}

// ---- against the scripted server, with the window's own engine ----

struct AnswerCase {
  // Becomes the last part of the test's name, where googletest allows letters, digits and
  // underscores.
  const char* name;
  int32 item;
  // What the answer made, once the article has come; false while it is
  // not there yet.
  std::function<bool(AnswerTest&, RecordingOpener&)> done;
  // Runs once done has returned true, so it may use the window or the address that done waited for
  // without testing for it again.
  std::function<void(AnswerTest&, RecordingOpener&)> check;
};

// googletest finds this by argument-dependent lookup and prints the name; without it a failure
// would show the bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds GetParam() to a fixture that already has a base class of its own.
class ScriptedAnswerTest : public AnswerTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ScriptedAnswerTest, TheArticleIsFetchedAndTheAnswerHasItsFields) {
  ScriptedServer server;
  // 220 announces a whole article: the header, an empty line, the body and a line with a single
  // dot, which ends the reply.
  server.On("ARTICLE <q@x>", Reply::Text("220 1 <q@x> article\n" + kWholeHeader + "\n" + kWholeBody + "."));
  Subscribe(server.ServerName(), kGroup);
  StoreOverviewOnly();
  // Declared before the window opens and alive until the test ends, so an address opened at any
  // point in between is caught.
  RecordingOpener opener;
  alerts_.SetAnswer(1);  // "Cancel article" when asked
  MainWindow* window = OpenOnArticle(OpenWithEngine());
  Choose(window, GetParam().item);
  // The engine works while events are pumped, so the result is polled for. This has to be an
  // ASSERT, because check would otherwise use a compose window that is not there.
  ASSERT_TRUE(PumpUntil([&] { return GetParam().done(*this, opener); })) << window->StatusLine()->Text();
  Lines commands = server.Commands();
  // Asked for once, and by message-id: the answer uses the article that came and does not fetch it
  // again.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "ARTICLE <q@x>"), 1);
  GetParam().check(*this, opener);
  EXPECT_EQ(window->StatusLine()->Text(), "Idle");
}

// The four commands share one test body and differ in what they wait for and look at. The function
// at the end names the tests after their cases.
INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptedAnswerTest,
    ::testing::Values(
        AnswerCase{"PostFollowUp", kPostFollowup, [](AnswerTest&, RecordingOpener&) { return ComposeWindow() != nullptr; },
                   [](AnswerTest& test, RecordingOpener&) {
                     PostWindow* compose = ComposeWindow();
                     EXPECT_EQ(compose->NewsgroupsField()->Text(), "alt.test");
                     EXPECT_EQ(compose->SubjectField()->Text(), "Re: Question");
                     EXPECT_EQ(compose->BodyView()->Text(), "Ann Example wrote:\n> Why is the sky blue?\n\n");
                     // Saved, it goes where and as far as the article asks.
                     compose->KeyMenuBar()->SubmenuAt(0)->ItemAt(1)->trigger();
                     // The window closes when the article is saved, so its going is the sign to
                     // look in the outbox. An ASSERT that fails in here leaves this function
                     // alone; the test goes on with its last check.
                     ASSERT_TRUE(PumpUntil([] { return !ComposeWindow(); }));
                     std::vector<std::string> outbox = test.OutboxTexts();
                     ASSERT_EQ(outbox.size(), 1u);
                     // The newline in front ties each field to the start of a line. The answered
                     // article has no References, so its own id is the whole of the new field.
                     for (const char* line : {"\nNewsgroups: alt.test\n", "\nReferences: <q@x>\n", "\nDistribution: de\n"})
                       EXPECT_NE(outbox[0].find(line), std::string::npos) << line << outbox[0];
                   }},
        AnswerCase{"ReplyByMail", kReplyByMail,
                   [](AnswerTest&, RecordingOpener& opener) { return !opener.urls.empty(); },
                   [](AnswerTest&, RecordingOpener& opener) {
                     // The address comes from Reply-To, not From, and without the name. In the
                     // escaped text %0D%0A is a line end and %3E the quote mark, so the body is
                     // the same quoted text a follow-up starts with.
                     EXPECT_EQ(opener.urls, Lines{"mailto:replies@example.net?subject=Re%3A%20Question&body=Ann%20"
                                                  "Example%20wrote%3A%0D%0A%3E%20Why%20is%20the%20sky%20blue%3F%0D%0A"
                                                  "%0D%0A"});
                   }},
        AnswerCase{"CancelArticle", kCancel,
                   [](AnswerTest&, RecordingOpener&) { return TestApp()->CountReceived(POST_ARTICLE) == 1; },
                   [](AnswerTest& test, RecordingOpener&) {
                     // Cancelling opens no compose window; the message is written straight to the
                     // outbox, and POST_ARTICLE shows that it is there.
                     std::vector<std::string> outbox = test.OutboxTexts();
                     ASSERT_EQ(outbox.size(), 1u);
                     // Taken back from every group it went to.
                     for (const char* line : {"\nNewsgroups: comp.lang.c,alt.test\n", "\nControl: cancel <q@x>\n",
                                              "\nDistribution: de\n"})
                       EXPECT_NE(outbox[0].find(line), std::string::npos) << line << outbox[0];
                   }},
        AnswerCase{"SupersedeArticle", kSupersede, [](AnswerTest&, RecordingOpener&) { return ComposeWindow() != nullptr; },
                   [](AnswerTest&, RecordingOpener&) {
                     PostWindow* compose = ComposeWindow();
                     EXPECT_EQ(compose->Title(), "Supersede Question");
                     // Followup-To plays no part here: a new version goes to the groups of the old
                     // one, and its body is taken over without quote marks.
                     EXPECT_EQ(compose->NewsgroupsField()->Text(), "comp.lang.c,alt.test");
                     EXPECT_EQ(compose->BodyView()->Text(), "Why is the sky blue?\n");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnswerTest, AFetchTheServerRefusesIsToldInItsWordsAndOpensNothing) {
  ScriptedServer server;
  // The count 1 limits the refusal to the first request; the second one gets the reply registered
  // below it.
  server.On("ARTICLE <q@x>", Reply::Line("430 No such article"), 1);
  server.On("ARTICLE <q@x>", Reply::Text("220 1 <q@x> article\n" + kWholeHeader + "\n" + kWholeBody + "."));
  Subscribe(server.ServerName(), kGroup);
  StoreOverviewOnly();
  MainWindow* window = OpenOnArticle(OpenWithEngine());
  Choose(window, kPostFollowup);
  // rfind with position 0 tests whether the text begins so. The wait ends at the common beginning,
  // and the next line checks the whole text.
  ASSERT_TRUE(PumpUntil([&] { return window->StatusLine()->Text().rfind("The article could not be fetched", 0) == 0; }))
      << window->StatusLine()->Text();
  EXPECT_EQ(window->StatusLine()->Text(), "The article could not be fetched, so no follow-up was opened; try again");
  EXPECT_EQ(alerts_.Texts(), Lines{"The server refused the body of article 1: 430 No such article"});
  EXPECT_EQ(ComposeWindow(), nullptr);
  // Still marked as remote, which is why the same command below leads to a new fetch.
  EXPECT_EQ(Attribute(kGroup, "q@x", "PARCH:location"), "remote");

  // Once the server has it, trying again opens the follow-up.
  Choose(window, kPostFollowup);
  ASSERT_TRUE(PumpUntil([] { return ComposeWindow() != nullptr; }));
  EXPECT_EQ(ComposeWindow()->SubjectField()->Text(), "Re: Question");
}

// ---- against INN 2: headers from its overview, then a follow-up ----

TEST_F(AnswerTest, AFollowUpToAnArticleOfARealServersOverviewStartsFromTheWholeArticle) {
  if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  InnServer inn;
  ASSERT_EQ(inn.Start({.groups = {kGroup, "alt.test"}}), B_OK) << inn.Error();
  // No Distribution here, and the header lines the overview lacks, Followup-To and Reply-To, are
  // given as extra ones.
  ASSERT_EQ(inn.Post({.newsgroups = "comp.lang.c,alt.test", .messageId = "<q@inn.test>", .subject = "Question",
                      .from = "Ann Example <ann@example.net>",
                      .extraHeaders = {"Followup-To: alt.test", "Reply-To: replies@example.net"},
                      .body = kWholeBody}),
            B_OK)
      << inn.Error();
  Subscribe(inn.ServerName(), kGroup);
  MainWindow* window = OpenWithEngine();
  ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
  // The first entry of the News menu fetches the headers of the selected group.
  window->KeyMenuBar()->SubmenuAt(1)->ItemAt(0)->trigger();
  ASSERT_TRUE(PumpUntil([&] { return window->HeaderList()->CountItems() == 1; })) << window->StatusLine()->Text();
  ASSERT_EQ(Attribute(kGroup, "q@inn.test", "PARCH:location"), "remote");
  ASSERT_EQ(disk::Read(ArticlePath(kGroup, "q@inn.test")).find("Newsgroups:"), std::string::npos)
      << "the overview names no groups";

  // Row 0 is the article, since the list was just seen to hold a single one.
  ClickRow(window->HeaderList(), 0, kSubjectCell);
  Choose(window, kPostFollowup);
  ASSERT_TRUE(PumpUntil([] { return ComposeWindow() != nullptr; })) << window->StatusLine()->Text();
  PostWindow* compose = ComposeWindow();
  EXPECT_EQ(compose->NewsgroupsField()->Text(), "alt.test");
  EXPECT_EQ(compose->SubjectField()->Text(), "Re: Question");
  EXPECT_EQ(compose->BodyView()->Text(), "Ann Example wrote:\n> Why is the sky blue?\n\n");
  // The engine itself marks the article as stored here, the step DeliverWhole imitates in the
  // tests with the recorder.
  EXPECT_EQ(Attribute(kGroup, "q@inn.test", "PARCH:location"), "local");
  EXPECT_NE(window->ArticleView()->Text().find("Followup-To: alt.test\nReply-To: replies@example.net\n"),
            std::string::npos)
      << window->ArticleView()->Text();
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
}

}  // namespace
