// SPDX-License-Identifier: GPL-3.0-or-later
// A window handles its messages on the GUI thread one at a time, also while
// one of its handlers waits in an alert's nested loop; a closed window
// drops what is posted to it.
#include <QCoreApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QThread>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/interface/Alert.h"
#include "kit/interface/MWindow.h"
#include "kit/messaging/Messenger.h"
#include "tests/kit/interface/RecordingWindow.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"

namespace {
constexpr uint32 kAsk = FourCC("ask_");
constexpr uint32 kSecond = FourCC("scnd");
constexpr uint32 kToApp = FourCC("2app");
constexpr uint32 kNumber = FourCC("numb");

// Stands in for a modal dialog: runs a nested event loop long enough for
// the events posted while it is open to be handled.
class NestedLoopPresenter : public AlertPresenter {
 public:
  NestedLoopPresenter() : previous_(CurrentAlertPresenter()) { SetAlertPresenter(this); }
  ~NestedLoopPresenter() override { SetAlertPresenter(previous_); }

  int32 Present(const AlertRequest&) override {
    QEventLoop loop;
    if (whileOpen) whileOpen();
    // Queued behind every event posted so far, and then once more, so that
    // those and what they post in turn run inside this loop.
    QMetaObject::invokeMethod(
        &loop,
        [&loop] { QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection); },
        Qt::QueuedConnection);
    loop.exec();
    if (afterLoop) afterLoop();
    return 0;
  }

  std::function<void()> whileOpen;
  std::function<void()> afterLoop;

 private:
  AlertPresenter* previous_;
};

// Logs the start and end of every handler; kAsk raises an alert.
class LogWindow : public MWindow {
 public:
  LogWindow(std::vector<std::string>* log, bool* destroyed)
      : MWindow(BRect(50, 50, 349, 249), "Log"), log_(log), destroyed_(destroyed) {}
  ~LogWindow() override {
    if (destroyed_) *destroyed_ = true;
  }

  void MessageReceived(BMessage* message) override {
    std::string name = message->what == kAsk ? "ask" : message->what == kSecond ? "second" : "other";
    log_->push_back("begin " + name);
    if (message->what == kAsk) BAlert("", "Really?", "OK").Go();
    log_->push_back("end " + name);
  }
  bool QuitRequested() override {
    ++quitRequests;
    return allowQuit;
  }

  int quitRequests = 0;
  bool allowQuit = true;

 private:
  std::vector<std::string>* log_;
  bool* destroyed_;
};

class WindowLooperTest : public QtTest {};
}  // namespace

TEST_F(WindowLooperTest, MessagePostedDuringAlertWaitsForTheHandlerToReturn) {
  std::vector<std::string> log;
  auto* window = new LogWindow(&log, nullptr);
  NestedLoopPresenter presenter;
  bool appHandledWhileOpen = false;
  presenter.whileOpen = [&] {
    window->PostMessage(kSecond);
    TestApp()->PostMessage(kToApp);
  };
  presenter.afterLoop = [&] { appHandledWhileOpen = TestApp()->CountReceived(kToApp) == 1; };

  window->PostMessage(kAsk);
  ASSERT_TRUE(PumpUntil([&] { return log.size() == 4; }));

  EXPECT_EQ(log, (std::vector<std::string>{"begin ask", "end ask", "begin second", "end second"}));
  // Only the window waits: the application went on meanwhile.
  EXPECT_TRUE(appHandledWhileOpen);
}

TEST_F(WindowLooperTest, MessagesFromAnotherThreadArriveInOrderOnTheGuiThread) {
  struct OrderWindow : MWindow {
    OrderWindow() : MWindow(BRect(0, 0, 99, 99), "Order") {}
    void MessageReceived(BMessage* message) override {
      numbers.push_back(message->GetInt32("n", -1));
      onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    std::vector<int32> numbers;
    bool onGuiThread = true;
  };
  auto* window = new OrderWindow;
  BMessenger messenger = window->Messenger();
  std::thread engine([messenger] {
    for (int32 n = 0; n < 200; ++n) {
      BMessage message(kNumber);
      message.AddInt32("n", n);
      messenger.SendMessage(message);
    }
  });
  engine.join();

  ASSERT_TRUE(PumpUntil([&] { return window->numbers.size() == 200; }));
  for (int32 n = 0; n < 200; ++n) EXPECT_EQ(window->numbers[size_t(n)], n);
  EXPECT_TRUE(window->onGuiThread);
}

TEST_F(WindowLooperTest, CloseBoxAsksQuitRequestedAndKeepsAWindowThatRefuses) {
  bool destroyed = false;
  std::vector<std::string> log;
  auto* window = new LogWindow(&log, &destroyed);
  window->allowQuit = false;
  window->Show();

  window->Widget()->close();
  ASSERT_TRUE(PumpUntil([&] { return window->quitRequests == 1; }));
  PumpEvents();
  EXPECT_FALSE(destroyed);
  EXPECT_FALSE(window->IsHidden());
  EXPECT_EQ(TestApp()->CountWindows(), 1);

  window->allowQuit = true;
  window->Widget()->close();
  ASSERT_TRUE(PumpUntil([&] { return destroyed; }));
  EXPECT_EQ(TestApp()->CountWindows(), 0);
}

TEST_F(WindowLooperTest, MessagesToAClosedWindowAreDropped) {
  bool destroyed = false;
  std::vector<std::string> log;
  auto* window = new LogWindow(&log, &destroyed);
  BMessenger messenger = window->Messenger();
  // Queued behind the quit request: never handled.
  window->PostMessage(B_QUIT_REQUESTED);
  window->PostMessage(kSecond);

  ASSERT_TRUE(PumpUntil([&] { return destroyed; }));
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(messenger.IsValid());
  EXPECT_EQ(messenger.SendMessage(kSecond), B_NO_INIT);
  PumpEvents();
  EXPECT_TRUE(log.empty());
}

TEST_F(WindowLooperTest, QuitDuringItsOwnAlertDeletesTheWindowOnlyAfterTheHandler) {
  bool destroyed = false;
  std::vector<std::string> log;
  auto* window = new LogWindow(&log, &destroyed);
  NestedLoopPresenter presenter;
  bool aliveAfterQuit = false;
  // The quit arrives as an event inside the alert's nested loop, as a
  // click on another window's menu would.
  presenter.whileOpen = [&] {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { window->Quit(); }, Qt::QueuedConnection);
  };
  presenter.afterLoop = [&] { aliveAfterQuit = !destroyed; };

  window->PostMessage(kAsk);
  ASSERT_TRUE(PumpUntil([&] { return destroyed; }));
  EXPECT_TRUE(aliveAfterQuit);
  EXPECT_EQ(log, (std::vector<std::string>{"begin ask", "end ask"}));
}

TEST_F(WindowLooperTest, FrameAndTitleGiveTheWindowsGeometry) {
  auto* window = new RecordingWindow("News");
  EXPECT_EQ(window->Frame(), BRect(100, 100, 499, 399));
  EXPECT_EQ(window->Title(), "News");
  window->SetTitle("Preferences");
  window->MoveTo(50, 60);
  window->ResizeTo(550, 540);

  EXPECT_EQ(window->Title(), "Preferences");
  EXPECT_EQ(window->Frame(), BRect(50, 60, 600, 600));
  EXPECT_EQ(window->Widget()->geometry(), QRect(50, 60, 551, 541));
}
