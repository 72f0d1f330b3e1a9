// SPDX-License-Identifier: GPL-3.0-or-later
// Main windows with their own engines, against a scripted server and a
// private INN 2: the store is filled by the engine, the window shows it.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <map>

#include "kit/interface/ColumnListView.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/reader/RowPixels.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/InnServer.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"
#include "tests/support/qt/WidgetGrab.h"

namespace {

using Lines = std::vector<std::string>;
using Reply = ScriptedReply;
using namespace reader_layout;


// A HEAD reply as a server gives it.
Reply Head(int number, const std::string& id, const std::string& subject, const std::string& references = "") {
  // A HEAD reply starts with status 221, the number and the message-id. The id is passed bare and
  // gets its angle brackets here, while references are passed with theirs.
  std::string text = "221 " + std::to_string(number) + " <" + id + "> head\n";
  text += "From: Ann Example <ann@example.net>\nSubject: " + subject + "\n";
  // The number is the last digit of the minute, so article 3 is dated 12:03:00 and later numbers
  // get later dates. It has to stay a single digit: 10 would give "12:010:00".
  text += "Date: Tue, 22 Dec 2026 12:0" + std::to_string(number) + ":00 +0000\nMessage-ID: <" + id + ">\n";
  // An article that starts a thread gets no References header at all, rather than an empty one.
  if (!references.empty()) text += "References: " + references + "\n";
  // The lone dot is the NNTP end mark of a reply of several lines. Without it the client would go
  // on waiting for text.
  return Reply::Text(text + "Lines: 1\n.");
}

// An ARTICLE reply: a header block of the server's own and one body line.
Reply Article(int number, const std::string& id, const std::string& line) {
  // The empty line after Message-ID ends the headers, so the given line is the whole body. The
  // lone dot then ends the reply.
  return Reply::Text("220 " + std::to_string(number) + " <" + id + "> article\nMessage-ID: <" + id + ">\n\n" + line +
                     "\n.");
}

// Turns an outline, where leading dots give the depth, into a map from each subject to its
// parent's subject. "Question", ".Re: Question", "Unrelated" gives "Question" as the parent of
// "Re: Question" and "" for the other two. Being keyed by subject, the result doesn't depend on
// the order of the threads, but two rows with the same subject would fall together.
std::map<std::string, std::string> ParentsOf(const Lines& outline) {
  std::map<std::string, std::string> parents;
  std::vector<std::string> above;
  for (const std::string& line : outline) {
    // The first character that isn't a dot gives the depth, so a subject must be neither empty nor
    // start with a dot of its own.
    size_t depth = line.find_first_not_of('.');
    // The path of subjects above is cut back to the depth of this line, which leaves the parent
    // last. After "..Re: Re: Question" the path holds three subjects; "Unrelated" at depth 0
    // empties it.
    above.resize(depth);
    parents[line.substr(depth)] = depth == 0 ? "" : above.back();
    above.push_back(line.substr(depth));
  }
  return parents;
}

// The threads that both the scripted server and INN are given, as ParentsOf() returns them. The
// subjects in ScriptThreads() and in the INN test have to match these.
const std::map<std::string, std::string> kThreads{{"Question", ""},
                                                  {"Re: Question", "Question"},
                                                  {"Re: Re: Question", "Re: Question"},
                                                  {"Unrelated", ""}};

// Shared steps for windows that run a real engine. The engine's results reach the window through
// the event loop, so the helpers pump events, and tests wait with PumpUntil() for what they expect
// instead of checking right after a request.
class EngineWindowTest : public ReaderTest {
 protected:
  // The base class tears down first; events are pumped after it so that what the engines still
  // have to deliver is handled before the fixture goes.
  void TearDown() override {
    ReaderTest::TearDown();
    // The windows' engines end with their last batch; give them the chance.
    PumpEvents();
  }

  // The item is found by its place, the first one of the second menu, so a change in the order of
  // the menus has to be followed here.
  static void GetNewHeaders(MainWindow* window) {
    window->KeyMenuBar()->SubmenuAt(1)->ItemAt(0)->trigger();
    PumpEvents();
  }
  static void SelectGroup(MainWindow* window, const std::string& group) {
    ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, group), kNameCell);
  }
  // Waits for exactly this many rows. The result has to be checked by the caller, as nothing fails
  // here when the rows don't come.
  static bool WaitForRows(MainWindow* window, int32 count) {
    return PumpUntil([&] { return window->HeaderList()->CountItems() == count; });
  }
  // Tests name a row by its subject and look it up at each use, so they don't depend on how the
  // list is sorted or on rows added since.
  static int32 Row(MainWindow* window, const std::string& subject) {
    return RowOf(window->HeaderList(), kSubjectCell, subject);
  }
  // Reads the colour of the subject from the pixels drawn, not from the state of the item. Events
  // are pumped first so that a pending repaint is in the picture.
  static std::optional<QColor> InkOf(MainWindow* window, const std::string& subject) {
    PumpEvents();
    return Ink(GrabRows(window->HeaderList()), CellArea(window->HeaderList(), Row(window, subject), kSubjectCell));
  }
  static bool Shows(MainWindow* window, const std::string& text) {
    return window->ArticleView()->Text().find(text) != std::string::npos;
  }
  // A missing attribute gives "?", which no test expects, so the comparison fails with a readable
  // value.
  std::string State(const std::string& group, const std::string& file) const {
    return Attribute(group, file, "NEWS:state").value_or("?");
  }
  std::string Location(const std::string& group, const std::string& file) const {
    return Attribute(group, file, "PARCH:location").value_or("?");
  }
  static void SaveScreenshot(MainWindow* window, const std::string& name) {
    PumpEvents();
    std::string path = std::string(READER_TEST_OUTPUT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(GrabWidget(window->Widget()).save(QString::fromStdString(path), "PNG")) << path;
  }
};

class ScriptedWindowTest : public EngineWindowTest {
 protected:
  static constexpr const char* kGroup = "comp.lang.c";

  // Four articles: a thread of three (the first with a "/" in its id, the
  // last naming both before it) and one on its own.
  void ScriptThreads() {
    // The numbers of a GROUP reply are the count, the lowest and the highest article number: four
    // articles, 1 to 4.
    server_.On("GROUP comp.lang.c", Reply::Line("211 4 1 4 comp.lang.c"));
    server_.On("HEAD 1", Head(1, "q/1@example", "Question"));
    server_.On("HEAD 2", Head(2, "a2@example", "Re: Question", "<q/1@example>"));
    server_.On("HEAD 3", Head(3, "a3@example", "Re: Re: Question", "<q/1@example> <a2@example>"));
    server_.On("HEAD 4", Head(4, "u4@example", "Unrelated"));
    Subscribe(server_.ServerName(), kGroup);
  }

  // Selects the group before the fetch, so that its new rows come into the header list. The checks
  // are EXPECT because an ASSERT of gtest can't be used in a function that returns a value.
  MainWindow* OpenWithHeaders() {
    MainWindow* window = OpenWithEngine();
    SelectGroup(window, kGroup);
    GetNewHeaders(window);
    EXPECT_TRUE(WaitForRows(window, 4)) << window->StatusLine()->Text();
    // The rows can be there before the fetch is over. Waiting for "Idle" keeps the commands and
    // connections that tests count afterwards apart from those of the headers.
    EXPECT_TRUE(PumpUntil([&] { return window->StatusLine()->Text() == "Idle"; }));
    return window;
  }

  ScriptedServer server_;
};

TEST_F(ScriptedWindowTest, NewHeadersArriveAsThreads) {
  ScriptThreads();
  MainWindow* window = OpenWithHeaders();
  EXPECT_EQ(ParentsOf(Outline(window->HeaderList(), kSubjectCell)), kThreads);
  for (const char* subject : {"Question", "Re: Question", "Re: Re: Question", "Unrelated"})
    EXPECT_EQ(InkOf(window, subject), UnreadInk()) << subject;
  // The first line is the server's row, which has no count; the group is one level below it.
  EXPECT_EQ(Outline(window->GroupsPane(), kUnreadCell), (Lines{"", ".4"}));
  EXPECT_TRUE(alerts_.Texts().empty());
  SaveScreenshot(window, "main-window-scripted");
}

// Every group the fetch brought articles to shows them, not only the
// selected one; a group that got nothing keeps what it showed.
TEST_F(ScriptedWindowTest, AFetchUpdatesTheCountsOfEveryGroupItBroughtArticlesTo) {
  server_.On("GROUP a.one", Reply::Line("211 1 1 1 a.one"));
  server_.On("GROUP b.two", Reply::Line("211 2 1 2 b.two"));
  server_.On("GROUP c.three", Reply::Line("211 3 1 3 c.three"));
  server_.On("GROUP d.none", Reply::Line("211 0 0 0 d.none"));
  // The HEAD replies are the same for all groups. How many of them a group takes follows from its
  // GROUP reply: one for a.one, two for b.two, three for c.three.
  for (int number = 1; number <= 3; ++number)
    server_.On("HEAD " + std::to_string(number), Head(number, "n" + std::to_string(number) + "@example", "New"));
  for (const char* group : {"a.one", "b.two", "c.three", "d.none"}) Subscribe(server_.ServerName(), group);
  // Stored before the window opens, so both groups start with one message. The one in c.three is
  // read: after the fetch it has 1 + 3 = 4 messages, of which 3 are unread.
  Store("c.three", {.id = "old@example", .state = "read"});
  Store("d.none", {.id = "kept@example"});
  MainWindow* window = OpenWithEngine();
  ASSERT_EQ(Outline(window->GroupsPane(), kMessagesCell), (Lines{"", ".0", ".0", ".1", ".1"}));
  SelectGroup(window, "a.one");
  GetNewHeaders(window);
  // Index 3 is c.three, as the server's row is index 0. It is the last group that gets articles,
  // so its count is the one to wait for.
  EXPECT_TRUE(PumpUntil([&] { return Outline(window->GroupsPane(), kMessagesCell)[3] == ".4"; }));
  EXPECT_EQ(Outline(window->GroupsPane(), kMessagesCell), (Lines{"", ".1", ".2", ".4", ".1"}));
  EXPECT_EQ(Outline(window->GroupsPane(), kUnreadCell), (Lines{"", ".1", ".2", ".3", ".1"}));
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell), (Lines{"New"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(ScriptedWindowTest, ADoubleClickFetchesTheBodyShowsItAndMarksTheArticleRead) {
  ScriptThreads();
  server_.On("ARTICLE <a2@example>", Article(2, "a2@example", "The answer is 42."));
  MainWindow* window = OpenWithHeaders();
  // One click shows the stored headers alone: the body isn't there yet and the article stays
  // unread.
  ClickRow(window->HeaderList(), Row(window, "Re: Question"), kSubjectCell);
  EXPECT_TRUE(Shows(window, "Subject: Re: Question\n"));
  EXPECT_FALSE(Shows(window, "42"));
  EXPECT_EQ(State(kGroup, "a2@example"), "unread");

  DoubleClickRow(window->HeaderList(), Row(window, "Re: Question"), kSubjectCell);
  ASSERT_TRUE(PumpUntil([&] { return Shows(window, "The answer is 42.\n"); })) << window->ArticleView()->Text();
  EXPECT_EQ(State(kGroup, "a2@example"), "read");
  EXPECT_EQ(Location(kGroup, "a2@example"), "local");
  EXPECT_EQ(InkOf(window, "Re: Question"), ReadInk(true));
  EXPECT_EQ(InkOf(window, "Question"), UnreadInk());
  Lines commands = server_.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "ARTICLE <a2@example>"), 1);
  // The headers needed the group; a body asked for by message-id doesn't.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "GROUP comp.lang.c"), 1);
}

// Double-clicks one after the other share the connection the first one
// opened; closing the window ends it with QUIT at once.
TEST_F(ScriptedWindowTest, BodiesOneAfterTheOtherShareAConnectionThatClosingTheWindowEnds) {
  ScriptThreads();
  server_.On("ARTICLE <a2@example>", Article(2, "a2@example", "Second."));
  server_.On("ARTICLE <u4@example>", Article(4, "u4@example", "Fourth."));
  MainWindow* window = OpenWithHeaders();
  // Taken as the base for the counts below, so the test doesn't depend on how many connections the
  // headers took.
  const size_t headerConnections = server_.Connections();
  for (const auto& [subject, text] : {std::pair{"Re: Question", "Second.\n"}, std::pair{"Unrelated", "Fourth.\n"}}) {
    ClickRow(window->HeaderList(), Row(window, subject), kSubjectCell);
    DoubleClickRow(window->HeaderList(), Row(window, subject), kSubjectCell);
    const char* wanted = text;  // clang 14 captures no structured binding
    ASSERT_TRUE(PumpUntil([&] { return Shows(window, wanted); })) << window->ArticleView()->Text();
  }
  EXPECT_EQ(server_.Connections(), headerConnections + 1);
  Lines commands = server_.Commands(headerConnections);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "ARTICLE <a2@example>"), 1);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "ARTICLE <u4@example>"), 1);
  // The connection of the bodies is still open here; the closed ones are those of the headers.
  EXPECT_EQ(server_.ClosedConnections(), headerConnections);

  window->Quit();
  ASSERT_TRUE(PumpUntil([&] { return server_.ClosedConnections() == headerConnections + 1; }));
  EXPECT_EQ(server_.Commands(headerConnections).back(), "QUIT");
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(ScriptedWindowTest, AnotherArticleSelectedBeforeTheBodyArrivesKeepsTheView) {
  ScriptThreads();
  // Held back until the test has chosen another article.
  auto gate = std::make_shared<ReplyGate>();
  server_.On("ARTICLE <q/1@example>", Article(1, "q/1@example", "Late body.").HeldBy(gate));
  MainWindow* window = OpenWithHeaders();
  ClickRow(window->HeaderList(), Row(window, "Question"), kSubjectCell);
  size_t before = server_.Commands().size();
  DoubleClickRow(window->HeaderList(), Row(window, "Question"), kSubjectCell);
  // MODE READER, CAPABILITIES and ARTICLE: the body is on its way.
  ASSERT_TRUE(server_.WaitForCommands(before + 3));
  ClickRow(window->HeaderList(), Row(window, "Unrelated"), kSubjectCell);
  ASSERT_TRUE(Shows(window, "Subject: Unrelated\n"));
  gate->Open();
  // The "/" of the message-id is a "_" in the file name. A location of "local" shows that the body
  // was stored although another article is selected.
  ASSERT_TRUE(PumpUntil([&] { return Location(kGroup, "q_1@example") == "local" &&
                                     window->StatusLine()->Text() == "Idle"; }));
  // Once more, so that a late message that would change the view is handled before the test checks
  // that nothing changed.
  PumpEvents();
  EXPECT_TRUE(Shows(window, "Subject: Unrelated\n"));
  EXPECT_FALSE(Shows(window, "Late body."));
  // Storing a body doesn't make an article read; this one was never shown.
  EXPECT_EQ(State(kGroup, "q_1@example"), "unread");
  EXPECT_EQ(InkOf(window, "Question"), UnreadInk());
}

TEST_F(EngineWindowTest, GetNewHeadersTalksToEachServerOnceInPaneOrder) {
  ScriptedServer a, b;
  a.On("GROUP a.one", Reply::Line("211 0 0 0 a.one"));
  a.On("GROUP a.two", Reply::Line("211 1 1 1 a.two"));
  a.On("HEAD 1", Head(1, "a@example", "From a"));
  b.On("GROUP b.one", Reply::Line("211 1 1 1 b.one"));
  b.On("HEAD 1", Head(1, "b@example", "From b"));
  Subscribe(a.ServerName(), "a.one");
  Subscribe(a.ServerName(), "a.two");
  Subscribe(b.ServerName(), "b.one");
  MainWindow* window = OpenWithEngine();
  GetNewHeaders(window);
  // Both connections have to be closed before the commands are compared, or the lists could still
  // grow.
  ASSERT_TRUE(PumpUntil([&] { return a.ClosedConnections() == 1 && b.ClosedConnections() == 1; }));
  EXPECT_EQ(a.Connections(), 1u);
  EXPECT_EQ(b.Connections(), 1u);
  // Neither offers overview lines, which is asked with the first GROUP.
  EXPECT_EQ(a.Commands(), (Lines{"CAPABILITIES", "MODE READER", "CAPABILITIES", "LIST OVERVIEW.FMT", "GROUP a.one",
                                 "GROUP a.two", "HEAD 1"}));
  EXPECT_EQ(b.Commands(),
            (Lines{"CAPABILITIES", "MODE READER", "CAPABILITIES", "LIST OVERVIEW.FMT", "GROUP b.one", "HEAD 1"}));
  EXPECT_TRUE(alerts_.Texts().empty());
  ASSERT_TRUE(PumpUntil([&] { return window->StatusLine()->Text() == "Idle"; }));
  EXPECT_EQ(Attribute("a.two", "a@example", "NEWS:state"), "unread");
  EXPECT_EQ(Attribute("b.one", "b@example", "NEWS:state"), "unread");
}

// Both windows show the same group of the same store, but the fetch is started in the second
// alone. The first keeps its empty list and its selection, even though the article is in the store
// by then.
TEST_F(EngineWindowTest, NewWindowsHaveEnginesOfTheirOwn) {
  ScriptedServer server;
  server.On("GROUP g", Reply::Line("211 1 1 1 g"));
  server.On("HEAD 1", Head(1, "1@example", "Only"));
  Subscribe(server.ServerName(), "g");
  MainWindow* first = OpenWithEngine();
  MainWindow* second = OpenWithEngine();
  SelectGroup(first, "g");
  SelectGroup(second, "g");
  GetNewHeaders(second);
  ASSERT_TRUE(WaitForRows(second, 1));
  // The first window heard nothing from the second one's engine.
  EXPECT_EQ(first->StatusLine()->Text(), "Idle");
  EXPECT_EQ(first->HeaderList()->CountItems(), 0);
  EXPECT_EQ(first->GroupsPane()->CurrentSelection(), RowOf(first->GroupsPane(), kNameCell, "g"));
}

class InnWindowTest : public EngineWindowTest {
 protected:
  void SetUp() override {
    EngineWindowTest::SetUp();
    // The skip returns from SetUp() before the server is started, and gtest then leaves out the
    // test body too.
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(inn_.Start({.groups = {"test.reader"}}), B_OK) << inn_.Error();
  }
  void PostArticle(const std::string& id, const std::string& subject, const std::string& references,
                   const std::string& body) {
    // A failed ASSERT leaves this helper alone; the test that called it goes on, marked as failed.
    ASSERT_EQ(inn_.Post({.newsgroups = "test.reader", .messageId = "<" + id + ">", .subject = subject,
                         .references = references, .body = body}),
              B_OK)
        << inn_.Error();
  }

  InnServer inn_;
};

TEST_F(InnWindowTest, ReadsAThreadedGroupFromARealServer) {
  PostArticle("q/1@inn.test", "Question", "", "Why?\n");
  PostArticle("a2@inn.test", "Re: Question", "<q/1@inn.test>", "Because.\n");
  PostArticle("a3@inn.test", "Re: Re: Question", "<q/1@inn.test> <a2@inn.test>", "I see.\n");
  PostArticle("u4@inn.test", "Unrelated", "", "Something else.\n");
  Subscribe(inn_.ServerName(), "test.reader");
  MainWindow* window = OpenWithEngine();
  SelectGroup(window, "test.reader");
  GetNewHeaders(window);
  ASSERT_TRUE(WaitForRows(window, 4)) << window->StatusLine()->Text();
  EXPECT_EQ(ParentsOf(Outline(window->HeaderList(), kSubjectCell)), kThreads);

  ClickRow(window->HeaderList(), Row(window, "Re: Re: Question"), kSubjectCell);
  DoubleClickRow(window->HeaderList(), Row(window, "Re: Re: Question"), kSubjectCell);
  // The empty line before the text shows that it stands as the body after a header block.
  ASSERT_TRUE(PumpUntil([&] { return Shows(window, "\n\nI see.\n"); })) << window->ArticleView()->Text();
  EXPECT_EQ(State("test.reader", "a3@inn.test"), "read");
  EXPECT_EQ(InkOf(window, "Re: Re: Question"), ReadInk(true));
  // The first alert is read only when the check fails, so front() isn't called on an empty list.
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
  SaveScreenshot(window, "main-window-inn");
}

// A reader's double-clicks against INN: one connection for all the bodies.
TEST_F(InnWindowTest, DoubleClicksShareOneConnection) {
  PostArticle("one@inn.test", "One", "", "First body.\n");
  PostArticle("two@inn.test", "Two", "", "Second body.\n");
  PostArticle("three@inn.test", "Three", "", "Third body.\n");
  // With no delay, the proxy serves to count connections. The subscription names the proxy instead
  // of INN, so that the window's traffic passes through it.
  DelayProxy counted(inn_.Port(), std::chrono::milliseconds(0));
  Subscribe(counted.ServerName(), "test.reader");
  MainWindow* window = OpenWithEngine();
  SelectGroup(window, "test.reader");
  GetNewHeaders(window);
  ASSERT_TRUE(WaitForRows(window, 3)) << window->StatusLine()->Text();
  ASSERT_TRUE(PumpUntil([&] { return window->StatusLine()->Text() == "Idle"; }));
  // The count has to be one here for the 2 at the end to mean a single connection for all three
  // bodies.
  ASSERT_EQ(counted.Connections(), 1u) << "the header fetch";
  for (const auto& [subject, text] : {std::pair{"One", "First body.\n"}, std::pair{"Two", "Second body.\n"},
                                      std::pair{"Three", "Third body.\n"}}) {
    ClickRow(window->HeaderList(), Row(window, subject), kSubjectCell);
    DoubleClickRow(window->HeaderList(), Row(window, subject), kSubjectCell);
    const char* wanted = text;  // clang 14 captures no structured binding
    ASSERT_TRUE(PumpUntil([&] { return Shows(window, wanted); })) << window->ArticleView()->Text();
  }
  EXPECT_EQ(counted.Connections(), 2u) << "one for the headers, one for every body";
  EXPECT_EQ(State("test.reader", "two@inn.test"), "read");
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
}

}  // namespace
