// SPDX-License-Identifier: GPL-3.0-or-later
// What a user does from start to finish, through the real windows against
// private INN 2 servers: subscribe, fetch headers, read, answer, send now,
// send later and send the pending ones, and what a failed save does.
#include <gtest/gtest.h>

#include <QTest>

#include "core/MessageCodes.h"
#include "nntp/NNTPLooper.h"
#include "compose/PostWindow.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MListView.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "prefs/PrefsWindow.h"
#include "prefs/Identity.h"
#include "prefs/Subscriptions.h"
#include "reader/HeaderModel.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "tests/e2e/FlowFixture.h"

namespace {

using reader_layout::kAuthorCell;
using reader_layout::kNameCell;
using reader_layout::kSubjectCell;

// The article file a header row stands for, from the list's model.
std::string FileOf(const ColumnListView* list, int32 row) {
  // A row without a record gives an empty name, so callers can compare names without a null check.
  const ArticleSummary* record = HeaderModel::RecordOf(list->ItemAt(row));
  return record ? std::string(record->fileName) : "";
}

// Looks rows up by file because the answers in a thread can share one subject.
int32 RowWithFile(const ColumnListView* list, const std::string& file) {
  for (int32 row = 0; row < list->CountItems(); ++row)
    if (FileOf(list, row) == file) return row;
  return -1;
}
// For waits that depend on the server; the others keep PumpUntil's default deadline.
const std::chrono::milliseconds kNetwork(20000);

void DoubleClickRow(ColumnListView* list, int32 row) {
  BRect frame = list->ItemFrame(row);
  // 40 pixels in from the row's left edge and halfway down: a row from 18 to 36 is hit at 27.
  QPoint at(int(frame.left) + 40, int((frame.top + frame.bottom) / 2));
  // A real double click reaches a widget as a plain click followed by the double click, so both
  // are sent, and to the viewport, where item views take their mouse events.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The row's outline level and the row it is shown under.
struct Placement {
  // 0 for a row at the top of the outline, 1 for a direct answer, 2 for an answer to that.
  uint32 level;
  std::string parentSubject;
  std::string parentFile;
};

Placement PlacementOf(const ColumnListView* list, int32 row) {
  CLVListItem* item = list->ItemAt(row);
  CLVListItem* parent = list->Superitem(item);
  // A row at the top has no parent, so both parent fields stay empty.
  if (!parent) return {item->OutlineLevel(), "", ""};
  // The text helpers take row numbers, so the parent is turned back into its row first.
  int32 above = list->IndexOf(parent);
  return {item->OutlineLevel(), CellText(list, above, kSubjectCell), FileOf(list, above)};
}

class WholeFlowTest : public FlowTest {
 protected:
  // Preferences as a newcomer fills them: identity, a server, its list,
  // and one subscription by double-clicking the group.
  void SubscribeInPreferences(const std::string& server, const std::string& group) {
    PrefsWindow* prefs = OpenPreferences();
    ASSERT_NE(prefs, nullptr);
    ui::Type(Find<MTextControl>(prefs, "username"), "Pat Newcomer");
    ui::Type(Find<MTextControl>(prefs, "email"), "pat@demo.parchlet");
    // The identity is saved before anything is subscribed; the follow-up test later finds its
    // answer by this name and address.
    ui::Click(Find<MButton>(prefs, "save"));

    auto* add = Find<MTextControl>(prefs, "add");
    ui::Type(add, server);
    ui::PressEnter(add);
    auto* servers = Find<MListView>(prefs, "servers");
    // The server's row has to appear before it can be clicked, and it is clicked before its group
    // list is asked for.
    ASSERT_TRUE(PumpUntil([&] { return ui::RowOf(servers, server) >= 0; }));
    ui::ClickRow(servers, ui::RowOf(servers, server));
    ui::Click(Find<MButton>(prefs, "getlist"));
    auto* groups = Find<MListView>(prefs, "groups");
    // The group list comes from the server, hence the longer deadline.
    ASSERT_TRUE(PumpUntil([&] { return ui::RowOf(groups, group) >= 0; }, kNetwork));
    ui::DoubleClickRow(groups, ui::RowOf(groups, group));
    auto* subscribed = Find<MListView>(prefs, "subscriptions");
    ASSERT_TRUE(PumpUntil([&] { return ui::RowOf(subscribed, group) >= 0; }));
  }

  // "Post new article" in the group, with a subject, then "Send later".
  void WriteForLater(MainWindow* main, const std::string& group, const std::string& subject) {
    // The group is selected first because the new article takes its newsgroup from the selection,
    // which the check on the newsgroups field confirms.
    SelectGroup(main, group);
    Choose(main, "Post new article");
    PostWindow* compose = WaitForPostWindow();
    ASSERT_NE(compose, nullptr);
    ASSERT_EQ(compose->NewsgroupsField()->Text(), group);
    ui::Type(compose->SubjectField(), subject);
    QTest::keyClicks(compose->BodyView(), "Written for later.");
    Choose(compose, "Send later");
    // Waiting for the window to close lets the next call count on finding exactly one compose
    // window again.
    ASSERT_TRUE(WaitUntilNoPostWindow());
  }
};

TEST_F(WholeFlowTest, AFollowUpGoesOutAndComesBackUnderItsArticle) {
  // StartServers has already marked the test as skipped or failed; this return is what stops it.
  if (!StartServers()) return;
  const std::string server = site_.ServerName(0);
  MainWindow* main = OpenMainWindow();
  ASSERT_NE(main, nullptr);
  SubscribeInPreferences(server, "parchlet.welcome");

  // The main window hears of the subscription and fetches the headers.
  SelectGroup(main, "parchlet.welcome");
  ASSERT_TRUE(GetNewHeaders(main, 8)) << main->HeaderList()->CountItems() << " rows";
  ColumnListView* headers = main->HeaderList();
  int32 welcome = RowWithCell(headers, kSubjectCell, "Welcome to the demo");
  ASSERT_GE(welcome, 0);

  // Reading fetches the body.
  DoubleClickRow(headers, welcome);
  // The body arrives after the double click has returned, so the text is polled until the
  // article's first words show.
  ASSERT_TRUE(PumpUntil([&] { return main->ArticleView()->Text().find("Hello and welcome!") != std::string::npos; },
                        kNetwork));

  Choose(main, "Post follow-up");
  PostWindow* compose = WaitForPostWindow();
  ASSERT_NE(compose, nullptr);
  EXPECT_EQ(compose->Title(), "Post follow up to Welcome to the demo");
  EXPECT_EQ(compose->SubjectField()->Text(), "Re: Welcome to the demo");
  // Compares only the start of the body: the attribution line, then the quoted text, in which a
  // line with words gets "> " and an empty line stays bare.
  EXPECT_EQ(compose->BodyView()->Text().rfind("Ann Archer wrote:\n> Hello and welcome!\n\n> This server runs", 0), 0u)
      << compose->BodyView()->Text();
  QTest::keyClicks(compose->BodyView(), "Thanks, it works.");
  SavePicture(compose, "e2e-compose-follow-up");
  Choose(compose, "Send now");
  ASSERT_TRUE(WaitUntilNoPostWindow());
  ASSERT_EQ(Outbox().size(), 1u);
  // The window closes before the article has reached the server, so the file's state is what tells
  // that it was sent.
  ASSERT_TRUE(WaitUntilSent(Outbox())) << StateOf(Outbox()[0]);

  // Back from the server, threaded under the article it answers.
  ASSERT_TRUE(GetNewHeaders(main, 9));
  // Looked up by author, because only this test posts under that name while the subject could
  // belong to another answer.
  int32 answer = RowWithCell(headers, kAuthorCell, "Pat Newcomer <pat@demo.parchlet>");
  ASSERT_GE(answer, 0);
  EXPECT_EQ(CellText(headers, answer, kSubjectCell), "Re: Welcome to the demo");
  Placement placement = PlacementOf(headers, answer);
  EXPECT_EQ(placement.level, 1u);
  EXPECT_EQ(placement.parentSubject, "Welcome to the demo");

  // The file name is the message ID without its angle brackets, so they are put back to ask the
  // server for the article.
  std::string copy = site_.Server(0).FetchArticle("<" + FileOf(headers, answer) + ">");
  EXPECT_NE(copy.find("\nReferences: <welcome@demo.parchlet>\n"), std::string::npos) << copy;
  EXPECT_NE(copy.find("\n> Hello and welcome!\n\n> This server runs"), std::string::npos) << copy;
  EXPECT_NE(copy.find("Thanks, it works.\n"), std::string::npos) << copy;

  headers->Select(answer);
  Settle();
  SavePicture(main, "e2e-thread-after-posting");
  // The streamed text is evaluated only when the expectation fails, so front() is not reached on
  // an empty list.
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
}

TEST_F(WholeFlowTest, PendingArticlesGoOutWithOneConnectionPerServer) {
  if (!StartServers()) return;
  ASSERT_TRUE(site_.PrepareHome(false)) << site_.Error();
  MainWindow* main = OpenMainWindow();
  ASSERT_NE(main, nullptr);
  // The counts are read from the servers before anything is written, so that the later checks look
  // only at the increase. Server 0 holds the two parchlet groups, server 1 the cooking group.
  const int32 testBefore = ArticlesOnServer(0, "parchlet.test");
  const int32 helpBefore = ArticlesOnServer(0, "parchlet.help");
  const int32 cookingBefore = ArticlesOnServer(1, "demo.rec.cooking");

  WriteForLater(main, "parchlet.test", "Pending one");
  WriteForLater(main, "demo.rec.cooking", "Pending two");
  WriteForLater(main, "parchlet.help", "Pending three");
  // The names are kept because the files are followed from "pending" to "sent" under the same
  // names.
  std::vector<std::string> pending = Outbox();
  ASSERT_EQ(pending.size(), 3u);
  for (const std::string& name : pending) EXPECT_EQ(StateOf(name), "pending") << name;
  EXPECT_EQ(ArticlesOnServer(0, "parchlet.test"), testBefore) << "nothing is sent before asked";

  const int32 connectionsBefore = LogSessions();
  Choose(main, "Send pending messages");
  ASSERT_TRUE(WaitUntilSent(pending));
  // The articles were written for servers 0, 1 and 0 in turn, so one connection per article would
  // give 3 here, as would a new one at each change of server.
  EXPECT_EQ(LogSessions() - connectionsBefore, 2) << "one connection per server";
  EXPECT_EQ(LogLinesStartingWith("POST"), 3);
  EXPECT_EQ(ArticlesOnServer(0, "parchlet.test"), testBefore + 1);
  EXPECT_EQ(ArticlesOnServer(0, "parchlet.help"), helpBefore + 1);
  EXPECT_EQ(ArticlesOnServer(1, "demo.rec.cooking"), cookingBefore + 1);

  // Sent files are never posted again. A connection of our own behind the
  // batch tells when the application's engine is through with it.
  Choose(main, "Send pending messages");
  // Gives the menu command time to reach the engine, so that the CONNECT below is queued behind
  // it.
  Settle();
  const int32 connections = LogSessions();
  BMessage connect(CONNECT);
  connect.AddString(field::kServer, site_.ServerName(0));
  app_->Engine()->PostMessage(connect);
  app_->Engine()->PostMessage(DISCONNECT);
  // The engine takes its messages in order, so a new session in the log means that the second
  // batch is over and its effect can be counted.
  ASSERT_TRUE(PumpUntil([&] { return LogSessions() > connections; }, kNetwork));
  // Still the three lines of the first batch; a file posted twice would make it four.
  EXPECT_EQ(LogLinesStartingWith("POST"), 3);
  EXPECT_EQ(ArticlesOnServer(0, "parchlet.test"), testBefore + 1);
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
}

// The compose window used to close on a failed save, taking the text; it
// now stays, and the mended article is saved.
TEST_F(WholeFlowTest, AFailedSaveAlertsSendsNothingAndKeepsTheText) {
  // Subscribed, but no identity was ever saved.
  prefs::Subscribe("127.0.0.1:9", "parchlet.test");
  MainWindow* main = OpenMainWindow();
  ASSERT_NE(main, nullptr);
  SelectGroup(main, "parchlet.test");
  Choose(main, "Post new article");
  PostWindow* compose = WaitForPostWindow();
  ASSERT_NE(compose, nullptr);
  ui::Type(compose->SubjectField(), "Kept");
  Choose(compose, "Send later");
  // Lets the failed save run to its end; there is no new window or file to wait for.
  Settle();
  EXPECT_EQ(alerts_.Texts(), std::vector<std::string>{
                                 "Can not find settings file: enter your name and e-mail address under "
                                 "Preferences, then send again"});
  // The same pointer shows that the window stayed open, rather than being closed and replaced by a
  // new one.
  ASSERT_EQ(WaitForPostWindow(), compose);
  EXPECT_EQ(compose->SubjectField()->Text(), "Kept");
  EXPECT_TRUE(Outbox().empty());
  EXPECT_EQ(LogLinesStartingWith("POST"), 0);

  // With an identity on disk the same window can save, without the article being written again.
  prefs::SavePreferences({"Ann Example", "", "ann@example.net"});
  Choose(compose, "Send later");
  ASSERT_TRUE(WaitUntilNoPostWindow());
  // One file, from the second try; the first left nothing behind.
  EXPECT_EQ(Outbox().size(), 1u);
}

TEST_F(WholeFlowTest, TheDemoOpensOnThreadsAndBringsNewOnes) {
  if (!StartServers()) return;
  ASSERT_TRUE(site_.PrepareHome(true)) << site_.Error();
  // Posted after the home was prepared, so the list opens with 8 rows and the ninth comes only
  // with a fetch.
  ASSERT_EQ(site_.PostLate(), B_OK) << site_.Error();
  MainWindow* main = OpenMainWindow();
  ASSERT_NE(main, nullptr);

  ColumnListView* pane = main->GroupsPane();
  for (const std::string& server : site_.ServerNames())
    EXPECT_GE(RowWithCell(pane, kNameCell, server), 0) << server;
  for (const char* group : {"parchlet.welcome", "parchlet.help", "parchlet.test", "demo.rec.cooking",
                            "demo.rec.cycling"})
    EXPECT_GE(RowWithCell(pane, kNameCell, group), 0) << group;

  SelectGroup(main, "parchlet.welcome");
  ColumnListView* headers = main->HeaderList();
  ASSERT_EQ(headers->CountItems(), 8);
  // welcome.2 sits two levels down, under welcome.1, so the check covers nesting deeper than a
  // direct answer.
  int32 deep = RowWithFile(headers, "welcome.2@demo.parchlet");
  ASSERT_GE(deep, 0);
  EXPECT_EQ(PlacementOf(headers, deep).level, 2u);
  EXPECT_EQ(PlacementOf(headers, deep).parentFile, "welcome.1@demo.parchlet");

  // The article that came after the first fetch.
  const int32 replies = GroupReplies("demo.rec.cycling");
  ASSERT_TRUE(GetNewHeaders(main, 9));
  // The ninth row can show while the batch still has other groups to fetch; demo.rec.cycling is
  // its last, so the test waits for that reply and then for "Idle".
  ASSERT_TRUE(WaitUntilBatchEnds(main, "demo.rec.cycling", replies));
  int32 late = RowWithFile(headers, "welcome.5@demo.parchlet");
  ASSERT_GE(late, 0);
  EXPECT_EQ(PlacementOf(headers, late).level, 2u);
  // The parent is compared by file name, since a subject alone would not tell which answer the
  // late one belongs to.
  EXPECT_EQ(PlacementOf(headers, late).parentFile, "welcome.4@demo.parchlet");
  SavePicture(main, "e2e-demo-threads");
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
}

}  // namespace
