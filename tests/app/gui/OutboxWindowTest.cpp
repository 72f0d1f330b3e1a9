// SPDX-License-Identifier: GPL-3.0-or-later
// The outbox window on the real application: an article the server
// refused shows with the refusal, is opened again, corrected and sent.
#include "compose/OutboxWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/MessageCodes.h"
#include "compose/PostWindow.h"
#include "kit/interface/CLVEasyItem.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "prefs/Identity.h"
#include "prefs/Subscriptions.h"
#include "reader/MainWindow.h"
#include "tests/app/gui/AppFixture.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/qt/WidgetGrab.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
using Reply = ScriptedReply;

// Drives the outbox through real windows and then checks the article files on disk, their
// attributes and what the server received. The path helpers point into the test's own home.
// Cells() and Choose() stand in for the eye and the hand of a user: one reads a row as text, the
// other triggers a menu item by its label.
class OutboxWindowTest : public AppTest {
 protected:
  // With no name this is the folder itself, ending in a slash, which is how Outbox() uses it.
  std::string OutboxPath(const std::string& name = "") const { return home_.Home() + "/News/out/" + name; }
  // Names come in whatever order the directory yields them, so index 0 means something only when a
  // test has made sure of a single file. The iterator throws if the folder does not exist.
  Lines Outbox() const {
    Lines names;
    for (const auto& entry : fs::directory_iterator(OutboxPath())) names.push_back(entry.path().filename());
    return names;
  }
  // The list starts at kStateCell, and the tests index it with the same cell constants, which
  // agrees only while kStateCell is 0. A missing row, or one of another item type, gives an empty
  // list.
  static Lines Cells(OutboxWindow* window, int32 row) {
    Lines cells;
    auto* item = dynamic_cast<CLVEasyItem*>(window->List()->ItemAt(row));
    for (int cell = OutboxWindow::kStateCell; item && cell <= OutboxWindow::kRefusalCell; ++cell) {
      const char* text = item->GetColumnContentText(cell);
      // A null text becomes "", so a cell keeps its place in the list.
      cells.emplace_back(text ? text : "");
    }
    return cells;
  }
  // The first item with this label in menu order is triggered and the search ends there. An
  // unknown label is recorded as a failure, but the test goes on.
  void Choose(MWindow* window, const std::string& label) {
    BMenuBar* bar = window->KeyMenuBar();
    for (int32 menu = 0; menu < bar->CountItems(); ++menu)
      for (int32 index = 0; index < bar->SubmenuAt(menu)->CountItems(); ++index) {
        BMenuItem* item = bar->SubmenuAt(menu)->ItemAt(index);
        if (item && !item->isSeparator() && item->Label() == label) return item->trigger();
      }
    ADD_FAILURE() << "no menu item " << label;
  }
};

TEST_F(OutboxWindowTest, ARefusedArticleIsCorrectedAndSentFromTheOutbox) {
  // The trailing 1 uses up the first POST rule after one article, so the next POST falls to the
  // rule below: 441 for the first article, 240 for the second.
  ScriptedServer server({{"MODE READER", Reply::Line("200 reader")},
                         {"POST", Reply::Line("340 go").ThenAfterArticle(Reply::Line("441 No valid From")), 1},
                         {"POST", Reply::Line("340 go").ThenAfterArticle(Reply::Line("240 article posted"))}});
  prefs::Subscribe(server.ServerName(), "alt.test");
  prefs::SavePreferences({"Ann Example", "", "ann@example.net"});
  app_->PostMessage(NEW_WINDOW);
  Settle();
  ASSERT_EQ(WindowsOf<MainWindow>().size(), 1u);
  MainWindow* main = WindowsOf<MainWindow>()[0];

  auto* compose = new PostWindow("alt.test", nullptr);
  compose->Show();
  compose->SubjectField()->SetText("Wrong");
  compose->BodyView()->SetText("First try.\n");
  Choose(compose, "Send now");
  // The refusal comes back over the connection after the menu call has returned, so the test pumps
  // until its alert is there. Only then is the file marked.
  ASSERT_TRUE(PumpUntil([&] { return alerts_.Texts().size() == 1; }));
  ASSERT_EQ(Outbox().size(), 1u);
  // Kept by name because the corrected article must later turn up under a different one.
  const std::string refused = Outbox()[0];
  EXPECT_EQ(alerts_.Texts(), Lines{"The server refused the article \"Wrong\" (" + refused + "): 441 No valid From"});

  Choose(main, "Outbox");
  Settle();
  ASSERT_EQ(WindowsOf<OutboxWindow>().size(), 1u);
  OutboxWindow* outbox = WindowsOf<OutboxWindow>()[0];
  ASSERT_EQ(outbox->List()->CountItems(), 1);
  EXPECT_EQ(Cells(outbox, 0),
            (Lines{"pending", server.ServerName(), "alt.test", "Wrong", "441 No valid From"}));
  EXPECT_FALSE(SaveWidgetPng(outbox->Widget(), "outbox-window").empty());

  // Opened again: the compose window holds the article as it was written.
  outbox->List()->Select(0);
  ui::Click(outbox->EditButton());
  Settle();
  ASSERT_EQ(WindowsOf<PostWindow>().size(), 1u);
  PostWindow* again = WindowsOf<PostWindow>()[0];
  EXPECT_EQ(again->NewsgroupsField()->Text(), "alt.test");
  EXPECT_EQ(again->SubjectField()->Text(), "Wrong");
  EXPECT_EQ(again->BodyView()->Text(), "First try.\n");
  again->SubjectField()->SetText("Right");
  // "Send later" only files the article; the count of two articles at the server further down
  // would show it if this had posted as well.
  Choose(again, "Send later");
  Settle();
  EXPECT_TRUE(WindowsOf<PostWindow>().empty());
  ASSERT_EQ(Outbox().size(), 1u);
  EXPECT_NE(Outbox()[0], refused) << "the corrected article took the refused one's place";

  ui::Click(Find<MButton>(outbox, "refresh"));
  Settle();
  ASSERT_EQ(outbox->List()->CountItems(), 1);
  EXPECT_EQ(Cells(outbox, 0)[OutboxWindow::kSubjectCell], "Right");
  // The 441 belonged to the refused file, so the corrected article starts without any refusal.
  EXPECT_EQ(Cells(outbox, 0)[OutboxWindow::kRefusalCell], "");
  outbox->List()->Select(0);
  ui::Click(outbox->SendButton());
  const std::string sent = OutboxPath(Outbox()[0]);
  // Five characters: the four letters of "sent" and the closing NUL that is stored with the
  // attribute. The file keeps its name when sent; only its state changes.
  ASSERT_TRUE(PumpUntil([&] { return disk::Xattr(sent, "NEWS:state") == std::string("sent", 5); }));
  ASSERT_EQ(server.Articles().size(), 2u);
  EXPECT_NE(server.Articles()[1].find("Subject: Right"), std::string::npos) << server.Articles()[1];

  ui::Click(Find<MButton>(outbox, "refresh"));
  Settle();
  EXPECT_EQ(Cells(outbox, 0)[OutboxWindow::kStateCell], "sent");
  outbox->List()->Select(0);
  ui::Click(outbox->DeleteButton());
  Settle();
  // A sent article is not deleted here: the window answers with this text and the file stays.
  EXPECT_EQ(alerts_.Texts().back(), "This article was sent already");
  EXPECT_EQ(Outbox().size(), 1u);
}

// Each row tells its own story: the refused one waits with the server's
// words, the one that went shows as sent, without any.
TEST_F(OutboxWindowTest, ARefusedArticleWaitsBesideASentOne) {
  ScriptedServer server({{"MODE READER", Reply::Line("200 reader")},
                         {"POST", Reply::Line("340 go").ThenAfterArticle(Reply::Line("441 437 Binary in non-binary group")), 1},
                         {"POST", Reply::Line("340 go").ThenAfterArticle(Reply::Line("240 article posted"))}});
  prefs::Subscribe(server.ServerName(), "comp.lang.c");
  prefs::SavePreferences({"\xC3\x89mile Durand", "", "emile.durand@example.fr"});
  // Which article is refused follows from the order of sending and the two POST rules, not from
  // the bodies.
  const std::pair<const char*, const char*> articles[] = {
      {"Re: Pointer arithmetic one past the end of an array", "begin 644 a.out\nM?T5,1@(!`0``\nend\n"},
      {"Re: Signed overflow: undefined or implementation-defined?", "It is undefined; see 6.5p5.\n"}};
  for (const auto& [subject, body] : articles) {
    auto* compose = new PostWindow("comp.lang.c", nullptr);
    compose->Show();
    compose->SubjectField()->SetText(subject);
    compose->BodyView()->SetText(body);
    // Counted before sending, so the wait below fits both turns: 0 to 1 for the first article, 1
    // to 2 for the second.
    size_t posted = server.Articles().size();
    Choose(compose, "Send now");
    ASSERT_TRUE(PumpUntil([&] { return server.Articles().size() == posted + 1 && WindowsOf<PostWindow>().empty(); }));
    Settle();
  }
  // The server has the second article before the engine has read its 240
  // and marked it sent.
  auto sent = [&] {
    size_t count = 0;
    for (const std::string& name : Outbox())
      count += disk::Xattr(OutboxPath(name), "NEWS:state") == std::string("sent", 5) ? 1 : 0;
    return count;
  };
  ASSERT_TRUE(PumpUntil([&] { return sent() == 1; }));
  // Stays empty if no file is pending, and the alert text expected below then does not match.
  std::string pending;
  for (const std::string& name : Outbox())
    if (disk::Xattr(OutboxPath(name), "NEWS:state") == std::string("pending", 8)) pending = name;
  EXPECT_EQ(alerts_.Texts(), Lines{"The server refused the article \"" + std::string(articles[0].first) + "\" (" +
                                   pending + "): 441 437 Binary in non-binary group"});

  auto* outbox = new OutboxWindow();
  outbox->Show();
  Settle();
  ASSERT_EQ(outbox->List()->CountItems(), 2);
  std::vector<Lines> rows{Cells(outbox, 0), Cells(outbox, 1)};
  // The rows need not come in a fixed order. Sorted by their first cell, "pending" stands before
  // "sent".
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<Lines>{{"pending", server.ServerName(), "comp.lang.c", articles[0].first,
                                       "441 437 Binary in non-binary group"},
                                      {"sent", server.ServerName(), "comp.lang.c", articles[1].first, ""}}));
  EXPECT_FALSE(SaveWidgetPng(outbox->Widget(), "outbox-refused-and-sent").empty());
}

TEST_F(OutboxWindowTest, DeletingAPendingArticleAsksFirst) {
  // Written straight to disk before the window opens, so no server is needed.
  const std::string name = "20261224.1@example.net";
  disk::Write(OutboxPath(name), "Newsgroups: alt.test\nSubject: Gone\n\nbody\n");
  disk::SetXattr(OutboxPath(name), "NEWS:state", std::string("pending", 8));
  auto* outbox = new OutboxWindow();
  outbox->Show();
  // Cancelling comes first because the second turn still needs the file.
  for (int32 answer : {1, 0}) {  // cancel, then delete
    alerts_.SetAnswer(answer);
    outbox->List()->Select(0);
    ui::Click(outbox->DeleteButton());
    Settle();
    EXPECT_EQ(alerts_.Texts().back(), OutboxWindow::kDeleteQuestion);
    EXPECT_EQ(fs::exists(OutboxPath(name)), answer == 1);
  }
  EXPECT_EQ(outbox->List()->CountItems(), 0);
}

}  // namespace
