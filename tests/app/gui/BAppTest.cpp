// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BApp.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "compose/PostWindow.h"
#include "kit/interface/Alert.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "nntp/NNTPLooper.h"
#include "prefs/Identity.h"
#include "prefs/PrefsWindow.h"
#include "prefs/Subscriptions.h"
#include "reader/MainWindow.h"
#include "store/DraftFolder.h"
#include "store/NewsDirs.h"
#include "tests/app/gui/AppFixture.h"
#include "tests/app/gui/CountingWindow.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/ScriptedServer.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
using Reply = ScriptedReply;

class BAppTest : public AppTest {
 protected:
  // A box that was closed may still exist as a top-level widget, so visibility counts too. The
  // title tells the About box from other message boxes.
  static std::vector<QMessageBox*> AboutBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box && box->isVisible() && box->windowTitle() == BApp::kAboutTitle) boxes.push_back(box);
    }
    return boxes;
  }

  // The outbox file is named after the message id, without angle brackets: the same string serves
  // as path here and as kMessageId in POST_ARTICLE.
  std::string OutboxPath(const std::string& name) const { return home_.Home() + "/News/out/" + name; }
};

TEST_F(BAppTest, FirstMainWindowOpensOnceFoldersAndEngineExist) {
  // The folders of an earlier test must not count: a main window built
  // before start-up made them would find no folders at all.
  delete alldirs;
  // alldirs is a global that outlives a test. Null after the delete leaves no dangling pointer for
  // Start to find.
  alldirs = nullptr;
  Start(/*firstWindow=*/true);
  EXPECT_TRUE(WindowsOf<MainWindow>().empty()) << "NEW_WINDOW waits for the loop";
  RunUntilQuit();

  std::vector<MainWindow*> windows = WindowsOf<MainWindow>();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_FALSE(windows[0]->IsHidden());
  EXPECT_TRUE(fs::is_directory(home_.Home() + "/News/out"));
  EXPECT_TRUE(fs::is_directory(home_.ConfigHome() + "/Parchlet/server"));
  // This must be an ASSERT, because the next line dereferences the engine.
  ASSERT_NE(app_->Engine(), nullptr);
  EXPECT_TRUE(app_->Engine()->IsRunning());
  EXPECT_TRUE(alerts_.Texts().empty());

  // "New Window": there is no limit on main windows.
  app_->PostMessage(NEW_WINDOW);
  Settle();
  EXPECT_EQ(WindowsOf<MainWindow>().size(), 2u);
}

TEST_F(BAppTest, EveryStartEmptiesTheLogInTheWorkingFolder) {
  // Without a line from before the start, an empty log afterwards would prove nothing.
  PLException("Written by the first run").Alert(B_WARNING_ALERT);
  ASSERT_EQ(disk::Read(LogPath()), "ALERT: Written by the first run\n");

  Start();
  EXPECT_TRUE(fs::exists(LogPath()));
  EXPECT_EQ(disk::Read(LogPath()), "");
}

enum class CloseBy { kCancelButton, kCloseBox };

// Runs the same test for both ways out of the window, since the application has to notice the
// window's end on either path.
class PreferencesOnceTest : public BAppTest, public ::testing::WithParamInterface<CloseBy> {
 protected:
  // The window is gone only after the loop has run, hence the Settle. The caller must not use the
  // pointer afterwards.
  void Close(PrefsWindow* window) {
    if (GetParam() == CloseBy::kCancelButton)
      ui::Click(Find<MButton>(window, "cancel"));
    else
      window->Widget()->close();
    Settle();
  }
};

// Both requests are queued before the loop turns, so the second is handled while the first window
// is already open.
TEST_P(PreferencesOnceTest, SecondRequestIsIgnoredUntilTheWindowCloses) {
  app_->PostMessage(OPEN_PREFERENCES);
  app_->PostMessage(OPEN_PREFERENCES);
  Settle();
  std::vector<PrefsWindow*> open = WindowsOf<PrefsWindow>();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_FALSE(open[0]->IsHidden());
  EXPECT_TRUE(app_->PreferencesOpen());

  Close(open[0]);
  EXPECT_TRUE(WindowsOf<PrefsWindow>().empty());
  EXPECT_FALSE(app_->PreferencesOpen());

  // If the application still took the window for open, this request would be swallowed like the
  // second one above.
  app_->PostMessage(OPEN_PREFERENCES);
  Settle();
  EXPECT_EQ(WindowsOf<PrefsWindow>().size(), 1u);
  EXPECT_TRUE(alerts_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Closing, PreferencesOnceTest,
                         ::testing::Values(CloseBy::kCancelButton, CloseBy::kCloseBox));

// The application gets one notice and passes it on. The counter shows that no window gets it
// twice, and the marker in the kept copy shows that the fields travel with it.
TEST_F(BAppTest, ReadSubscribedReachesEveryWindowOnceUnchanged) {
  auto* first = new CountingWindow();
  auto* second = new CountingWindow();
  auto* prefs = new CountingPrefsWindow();
  for (MWindow* window : {static_cast<MWindow*>(first), static_cast<MWindow*>(second), static_cast<MWindow*>(prefs)})
    window->Show();
  Settle();

  BMessage notice(READ_SUBSCRIBED);
  notice.AddString("marker", "from the test");
  app_->PostMessage(notice);
  Settle();

  for (auto* counted : {static_cast<Counting<MWindow>*>(first), static_cast<Counting<MWindow>*>(second)}) {
    EXPECT_EQ(counted->received, 1);
    EXPECT_EQ(counted->last.GetString("marker"), "from the test");
  }
  EXPECT_EQ(prefs->received, 1);
  EXPECT_EQ(Find<MStringView>(prefs, "status")->Text(), "Idle");
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(BAppTest, AboutBoxLeavesTheApplicationRunning) {
  app_->PostMessage(B_ABOUT_REQUESTED);
  Settle();
  std::vector<QMessageBox*> boxes = AboutBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  QMessageBox* box = boxes[0];
  ASSERT_EQ(box->buttons().size(), 1);
  EXPECT_EQ(box->buttons()[0]->text(), BApp::kAboutButton);
  // A modal box would block input to the other windows until it was answered.
  EXPECT_FALSE(box->isModal());

  // Handled at once while the box is open; asking again brings no second box.
  app_->PostMessage(OPEN_PREFERENCES);
  app_->PostMessage(B_ABOUT_REQUESTED);
  Settle();
  EXPECT_EQ(WindowsOf<PrefsWindow>().size(), 1u);
  // Comparing pointers shows that the first box was kept and not replaced by a new one.
  EXPECT_EQ(AboutBoxes(), std::vector<QMessageBox*>{box});

  ui::Click(box->buttons()[0]);
  Settle();
  EXPECT_TRUE(AboutBoxes().empty());
}

// kSendNow names one article by its id. kSendPending names none, so the engine has to find the
// article by its "pending" state.
enum class Sending { kSendNow, kSendPending };

class OutboxRoutingTest : public BAppTest, public ::testing::WithParamInterface<Sending> {};

TEST_P(OutboxRoutingTest, TheApplicationsEnginePostsTheArticle) {
  // There is no rule for CAPABILITIES, yet the engine sends it first, so it leads the expected
  // commands below.
  ScriptedServer server({{"MODE READER", Reply::Line("200 reader")}, {"POST", Reply::Line("340 send it")}});
  const std::string name = "1234.1@example.net";
  disk::Write(OutboxPath(name), "Newsgroups: test.a\nSubject: hello\n\nbody\n");
  // The attribute includes its ending null byte: "pending" has 7 letters, so the length is 8.
  disk::SetXattr(OutboxPath(name), "NEWS:state", std::string("pending", 8));
  disk::SetXattr(OutboxPath(name), "PARCH:PostServer", server.ServerName() + '\0');

  if (GetParam() == Sending::kSendNow) {
    BMessage post(POST_ARTICLE);
    post.AddString(field::kMessageId, name);
    app_->PostMessage(post);
  } else {
    app_->PostMessage(SEND_PENDING);
  }
  // Waiting for the mark, not for the commands, means the engine has finished with the article.
  // "sent" and its null byte make 5.
  ASSERT_TRUE(PumpUntil([&] { return disk::Xattr(OutboxPath(name), "NEWS:state") == std::string("sent", 5); }));
  EXPECT_EQ(server.Commands(), (Lines{"CAPABILITIES", "MODE READER", "POST"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Outbox, OutboxRoutingTest, ::testing::Values(Sending::kSendNow, Sending::kSendPending));

TEST_F(BAppTest, SendNowWithoutMessageIdIsReported) {
  // A bare code makes a message without fields, so the lookup of the id fails.
  app_->PostMessage(POST_ARTICLE);
  Settle();
  EXPECT_EQ(alerts_.Texts(), Lines{"Internal: messageid in app:PostArticle() not found"});
}

}  // namespace

namespace {

// Closing a main window once ended the program from any window; now the
// others stay, and the last one quits only when no draft would be lost.
TEST_F(BAppTest, OnlyTheLastMainWindowQuitsAndADraftIsAskedFor) {
  // The draft below goes to alt.test, so that group is tied to a server and the sender gets an
  // address first.
  prefs::Subscribe("news.example.net", "alt.test");
  prefs::SavePreferences({"Ann Example", "", "ann@example.net"});
  app_->PostMessage(NEW_WINDOW);
  app_->PostMessage(NEW_WINDOW);
  Settle();
  ASSERT_EQ(WindowsOf<MainWindow>().size(), 2u);
  WindowsOf<MainWindow>()[0]->Widget()->close();
  Settle();
  // The survivor is looked up again, so the test depends on neither the order of the list nor a
  // pointer to a closed window.
  ASSERT_EQ(WindowsOf<MainWindow>().size(), 1u);
  MainWindow* last = WindowsOf<MainWindow>()[0];
  EXPECT_FALSE(last->IsHidden());

  auto* draft = new PostWindow("alt.test", nullptr);
  draft->Show();
  draft->SubjectField()->SetText("Not sent yet");
  alerts_.SetAnswer(2);  // cancel
  last->Widget()->close();
  Settle();
  EXPECT_EQ(alerts_.Texts(), std::vector<std::string>{PostWindow::kCloseQuestion});
  EXPECT_EQ(WindowsOf<MainWindow>().size(), 1u);
  ASSERT_EQ(WindowsOf<PostWindow>().size(), 1u);
  EXPECT_EQ(draft->SubjectField()->Text(), "Not sent yet");
  // Cancel must not leave a copy of the draft in the outbox.
  EXPECT_TRUE(fs::is_empty(home_.Home() + "/News/out"));

  // Send later: the draft goes to the outbox and the program ends.
  alerts_.SetAnswer(0);
  // Run returns only when the application quits. If the last close failed to end it, the test
  // would otherwise hang.
  Watchdog watchdog(std::chrono::seconds(60));
  last->Widget()->close();
  app_->Run();
  // The alerts were not cleared, so the cancelled question and the new one make two.
  EXPECT_EQ(alerts_.Texts().size(), 2u);
  EXPECT_TRUE(WindowsOf<PostWindow>().empty());
  EXPECT_FALSE(fs::is_empty(home_.Home() + "/News/out"));
}

// What an earlier run left unsent is offered once, when the first main
// window has opened; a later window offers nothing again.
TEST_F(BAppTest, TheFirstWindowOffersTheDraftsAnEarlierRunLeft) {
  pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string earlier = "draft-" + std::to_string(ended) + "-1-";
  DraftRecord left;
  left.newsgroups = "alt.test";
  left.subject = "Before the crash";
  left.body = "Half a sentence";
  ASSERT_EQ(draft_folder::Write(earlier + "1", left), B_OK);
  alerts_.SetAnswer(0);
  app_->PostMessage(NEW_WINDOW);
  Settle();
  ASSERT_EQ(alerts_.Texts().size(), 1u);
  EXPECT_EQ(alerts_.Alerts()[0].buttons, (Lines{"Open", "Discard", "Later"}));
  ASSERT_EQ(WindowsOf<PostWindow>().size(), 1u);
  EXPECT_EQ(WindowsOf<PostWindow>()[0]->SubjectField()->Text(), "Before the crash");
  ASSERT_EQ(draft_folder::Write(earlier + "2", left), B_OK);
  app_->PostMessage(NEW_WINDOW);
  Settle();
  EXPECT_EQ(alerts_.Texts().size(), 1u);
  EXPECT_EQ(WindowsOf<PostWindow>().size(), 1u);
}

TEST_F(BAppTest, ALinkInPlaceOfTheLogIsRefusedAndTheFileItNamesKept) {
  const std::string target = home_.Root() + "/precious";
  disk::Write(target, "not a log\n");
  // The application goes first, so that the new Start has to open the log by name and meets the
  // link.
  app_.reset();
  fs::remove(LogPath());
  fs::create_symlink(target, LogPath());

  Start(/*firstWindow=*/true);
  std::vector<std::string> texts = alerts_.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(BApp::kLogName), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("symbolic link"), std::string::npos) << texts[0];
  EXPECT_NE(logfile.InitCheck(), B_OK) << "it runs without a log";
  // Had the log followed the link, this line would end up in the target. The texts were copied
  // before, so the count of one covers start-up alone.
  PLException("Not for the linked file").Alert(B_WARNING_ALERT);

  // It goes on: the first window opens, and the file the link names is untouched.
  RunUntilQuit();
  EXPECT_EQ(WindowsOf<MainWindow>().size(), 1u);
  // Unchanged content shows both that start-up did not empty the target and that the alert was not
  // written to it.
  EXPECT_EQ(disk::Read(target), "not a log\n");
  EXPECT_TRUE(fs::is_symlink(LogPath()));
}

constexpr uint32 kThrowRuntime = FourCC("thrr"), kThrowBadAlloc = FourCC("thrm"), kCount = FourCC("cnt ");

class ThrowingWindow : public MWindow {
 public:
  ThrowingWindow() : MWindow(BRect(10, 10, 210, 110), "Throwing") {}
  // A throw leaves before the counter and the base class are reached, so handled counts only
  // kCount messages.
  void MessageReceived(BMessage* message) override {
    if (message->what == kThrowRuntime) throw std::runtime_error("a row without a group");
    if (message->what == kThrowBadAlloc) throw std::bad_alloc();
    if (message->what == kCount) ++handled;
    MWindow::MessageReceived(message);
  }
  int handled = 0;
};

// The name becomes the test's suffix, what is the code to post, and text is the part the alert
// must contain.
struct Thrown {
  std::string name;
  uint32 what;
  std::string text;
};

class WindowThrowsTest : public BAppTest, public ::testing::WithParamInterface<Thrown> {};

// kCount is queued behind the throwing message, so handled reaches 1 only if the window's loop
// survives the exception.
TEST_P(WindowThrowsTest, OneAlertWithTheTextAndTheWindowGoesOn) {
  auto* window = new ThrowingWindow();
  window->Show();
  window->PostMessage(GetParam().what);
  window->PostMessage(kCount);
  Settle();
  EXPECT_EQ(window->handled, 1);
  std::vector<std::string> texts = alerts_.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(GetParam().text), std::string::npos) << texts[0];
}

INSTANTIATE_TEST_SUITE_P(Exceptions, WindowThrowsTest,
                         ::testing::Values(Thrown{"RuntimeError", kThrowRuntime, "a row without a group"},
                                           Thrown{"BadAlloc", kThrowBadAlloc, std::bad_alloc().what()}),
                         [](const auto& info) { return info.param.name; });

TEST_F(BAppTest, EveryEngineHasEndedWhenTheApplicationHasGone) {
  ScriptedServer server({{"MODE READER", Reply::Line("200 reader")},
                         {"LIST", Reply::Text("215 groups follow\ncomp.lang.c 10 1 y\n.")}});
  app_->PostMessage(NEW_WINDOW);
  app_->PostMessage(NEW_WINDOW);
  app_->PostMessage(OPEN_PREFERENCES);
  Settle();
  ASSERT_EQ(WindowsOf<MainWindow>().size(), 2u);
  // One engine busy with a batch as the program ends.
  BMessage connect(CONNECT);
  connect.AddString(field::kServer, server.ServerName());
  app_->Engine()->PostMessage(connect);
  BMessage list(GET_GROUPLIST);
  list.AddString(field::kServer, server.ServerName());
  app_->Engine()->PostMessage(list);
  app_->Engine()->PostMessage(DISCONNECT);

  // Nothing waits for the batch, so the application goes while its engine may still be at work.
  // The count is read at once, so the destructor has to do the waiting.
  app_.reset();
  EXPECT_EQ(BLooper::CountHandedOver(), 0);
}

// An engine whose handler raises an alert and waits for the GUI thread.
class AskingEngine : public BLooper {
 public:
  // The flags belong to the test and are reached by pointer, since the engine deletes itself and
  // the answer is read after that.
  AskingEngine(std::atomic<bool>* asking, std::atomic<int>* answer) : asking_(asking), answer_(answer) {}
  // The thread is stopped here because it calls this class's MessageReceived, which is no longer
  // in place once the base destructor runs.
  ~AskingEngine() override { StopThread(); }
  void MessageReceived(BMessage*) override {
    BAlert alert(nullptr, "Server didnt respond", "Resume", "Retry");
    *asking_ = true;
    *answer_ = alert.Go();
  }

 private:
  std::atomic<bool>* asking_;
  std::atomic<int>* answer_;
};

TEST_F(BAppTest, AnEngineWaitingForAnAlertAtExitIsAnsweredAndEnds) {
  // An application with its own alert boxes, as in the program.
  app_.reset();
  auto app = std::make_unique<BApp>();
  std::atomic<bool> asking{false};
  // No button has the index -1, so a 0 at the end can only have come from Go.
  std::atomic<int> answer{-1};
  auto* engine = new AskingEngine(&asking, &answer);
  engine->Run();
  engine->PostMessage(1);
  // From here the engine may delete itself on its own thread, so the pointer is not used again.
  engine->QuitAndDelete();
  while (!asking) std::this_thread::yield();
  // The GUI thread never gets to show the box: the application ends first.
  app.reset();
  EXPECT_EQ(BLooper::CountHandedOver(), 0);
  EXPECT_EQ(answer, 0) << "the first button stands as the answer";
  EXPECT_TRUE(alerts_.Texts().empty());
}

}  // namespace
