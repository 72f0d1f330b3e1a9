// SPDX-License-Identifier: GPL-3.0-or-later
// Alerts through the Qt presenter: an engine thread waits for the button,
// and a window's alert runs modally on the GUI thread.
#include <QAbstractButton>
#include <QMainWindow>
#include <QMessageBox>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "kit/interface/Alert.h"
#include "kit/interface/QtAlertPresenter.h"
#include "tests/kit/interface/RecordingWindow.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {
// Raises alerts from a plain thread, from a window's MessageReceived on the GUI thread, and from a
// looper that works for a window. Go() holds its caller until a button is pressed, so the test
// thread keeps pumping, and the pump's condition finds the open box, records it and presses a
// button. What was recorded is checked once the pump has ended. The origin of an alert decides its
// parent, title and modality.
constexpr uint32 kAsk = FourCC("ask_");

// What the open alert showed.
struct SeenAlert {
  // Also used by the pump conditions, which run many times, to inspect and press only once.
  bool seen = false;
  QString title, text;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;  // left to right on screen
};

// Copies out whatever the tests check later, because the box is not to be touched once its button
// has been pressed.
SeenAlert Inspect(QMessageBox* box) {
  SeenAlert seen;
  seen.seen = true;
  seen.title = box->windowTitle();
  seen.text = box->text();
  seen.format = box->textFormat();
  seen.icon = box->icon();
  QList<QAbstractButton*> buttons = box->buttons();
  // The order of buttons() need not be that on screen, so they are sorted by their global x
  // position.
  std::sort(buttons.begin(), buttons.end(),
            [](QAbstractButton* a, QAbstractButton* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
  for (QAbstractButton* button : buttons) seen.buttons << button->text();
  return seen;
}

class QtAlertPresenterTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    // With another presenter no QMessageBox would open, and the tests would wait for one in vain.
    ASSERT_NE(dynamic_cast<QtAlertPresenter*>(CurrentAlertPresenter()), nullptr);
  }
};
}  // namespace

TEST_F(QtAlertPresenterTest, EngineThreadWaitsUntilTheButtonIsPressed) {
  // Written by the engine thread and read by this one, hence atomic. The start value of -1 is no
  // button's index.
  std::atomic<int32> answer{-1};
  std::atomic<bool> returned{false};
  std::thread engine([&] {
    answer = BAlert("", "Server said <b>no</b>", "Cancel", "Retry", nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT).Go();
    // Set after answer, so once the pump sees it, the answer is there.
    returned = true;
  });
  SeenAlert seen;
  bool engineWaitedWhileOpen = false;
  bool pressed = false;
  bool done = PumpUntil([&] {
    if (QMessageBox* box = ActiveAlert(); box && !pressed) {
      seen = Inspect(box);
      engineWaitedWhileOpen = !returned;
      // The result is kept, so a press that did not succeed is tried again on the next pass.
      pressed = PressAlertButton(box, 1);
    }
    return returned.load();
  });
  // The join comes before the first ASSERT, since a failing one returns from the test, and
  // destroying a thread that is still joinable ends the program.
  engine.join();

  ASSERT_TRUE(done);
  EXPECT_TRUE(engineWaitedWhileOpen);
  EXPECT_EQ(answer, 1);
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.text, "Server said <b>no</b>");
  // As plain text the tags in the server's words show as they are; automatic detection could take
  // them for markup.
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.buttons, (QStringList{"Cancel", "Retry"}));
}

TEST_F(QtAlertPresenterTest, WindowAlertRunsModallyOnTheGuiThread) {
  struct AskingWindow : RecordingWindow {
    void MessageReceived(BMessage* message) override {
      if (message->what == kAsk) answers.push_back(BAlert("", "Resume?", "Resume", nullptr, nullptr,
                                                          B_WIDTH_AS_USUAL, B_STOP_ALERT).Go());
    }
    std::vector<int32> answers;
  };
  auto* window = new AskingWindow;
  window->PostMessage(kAsk);
  SeenAlert seen;
  // MessageReceived runs on this same thread and stays inside Go() while the box is open. The
  // condition is therefore also evaluated within the box's nested loop, which is the only place
  // from which its button can be pressed.
  ASSERT_TRUE(PumpUntil([&] {
    if (QMessageBox* box = ActiveAlert(); box && !seen.seen) {
      seen = Inspect(box);
      PressAlertButton(box, 0);
    }
    return !window->answers.empty();
  }));

  EXPECT_EQ(window->answers, std::vector<int32>{0});
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, QStringList{"Resume"});
}

// An alert belongs to the window that raised it: the user can go on in the
// other windows, and their own alerts belong to them in turn.
TEST_F(QtAlertPresenterTest, AWindowsAlertIsModalToThatWindowOnly) {
  struct AskingWindow : RecordingWindow {
    explicit AskingWindow(const char* title) : RecordingWindow(title) {}
    void MessageReceived(BMessage* message) override {
      // Only kAsk is handled here; other messages go to the base class, which records them, so
      // "work" can be counted later.
      if (message->what == kAsk) answers.push_back(BAlert("", Title().c_str(), "OK").Go());
      else RecordingWindow::MessageReceived(message);
    }
    std::vector<int32> answers;
  };
  auto* first = new AskingWindow("first");
  auto* second = new AskingWindow("second");
  first->Show();
  second->Show();
  PumpEvents();
  // The boxes run in nested loops, so each step is taken from the pump.
  first->PostMessage(kAsk);
  SeenAlert firstSeen, secondSeen;
  Qt::WindowModality firstModality = Qt::NonModal, secondModality = Qt::NonModal;
  bool firstOpenMeanwhile = false;
  int32 workDone = -1;
  ASSERT_TRUE(PumpUntil([&] {
    // Looks under each window instead of asking for the active alert, since two boxes are open at
    // the same time.
    auto* firstBox = first->Widget()->findChild<QMessageBox*>();
    auto* secondBox = second->Widget()->findChild<QMessageBox*>();
    if (firstBox && !firstSeen.seen) {
      firstSeen = Inspect(firstBox);
      firstModality = firstBox->windowModality();
      // Posted ahead of kAsk, so "work" must already have been recorded by the time the second box
      // is inspected.
      second->PostMessage(FourCC("work"));
      second->PostMessage(kAsk);
    } else if (secondBox && !secondSeen.seen) {
      secondSeen = Inspect(secondBox);
      secondModality = secondBox->windowModality();
      workDone = second->Count(FourCC("work"));
      firstOpenMeanwhile = first->answers.empty();
      // The second box is closed first, because its loop runs inside that of the first: the first
      // Go() cannot return until the inner one has.
      PressAlertButton(secondBox, 0);
    } else if (firstBox && second->answers.size() == 1) {
      PressAlertButton(firstBox, 0);
    }
    return !first->answers.empty();
  }));
  EXPECT_EQ(firstSeen.text, "first");
  // Titled as the window it belongs to, whatever the raiser passed.
  EXPECT_EQ(firstSeen.title, "first");
  EXPECT_EQ(secondSeen.title, "second");
  EXPECT_EQ(firstModality, Qt::WindowModal);
  EXPECT_EQ(secondSeen.text, "second");
  EXPECT_EQ(secondModality, Qt::WindowModal);
  EXPECT_EQ(workDone, 1) << "the other window went on with its messages";
  EXPECT_TRUE(firstOpenMeanwhile);
  EXPECT_EQ(second->answers, std::vector<int32>{0});
  first->Quit();
  second->Quit();
  PumpEvents();
}

TEST_F(QtAlertPresenterTest, AnEnginesAlertIsModalToTheWholeApplication) {
  auto* window = new RecordingWindow;
  window->Show();
  std::atomic<bool> returned{false};
  // A bare std::thread has no window set for its alerts, so the box belongs to none and blocks the
  // whole application.
  std::thread engine([&] {
    BAlert("", "Server went away", "OK").Go();
    returned = true;
  });
  Qt::WindowModality modality = Qt::NonModal;
  ASSERT_TRUE(PumpUntil([&] {
    // modality doubles as the once-only mark: it leaves NonModal as soon as the box has been
    // recorded.
    if (QMessageBox* box = ActiveAlert(); box && modality == Qt::NonModal) {
      modality = box->windowModality();
      PressAlertButton(box, 0);
    }
    return returned.load();
  }));
  engine.join();
  EXPECT_EQ(modality, Qt::ApplicationModal);
  window->Quit();
  PumpEvents();
}

namespace {
// An engine working for a window: its alerts are raised on its own thread.
class AlertingEngine : public BLooper {
 public:
  AlertingEngine() : BLooper("alerting engine") {}
  // The thread must stop before the members go, as MessageReceived runs on it and writes answer.
  ~AlertingEngine() override { StopThread(); }
  void MessageReceived(BMessage* message) override {
    if (message->what == kAsk) answer = BAlert("Error", "The server went away", "Ouch").Go();
  }
  std::atomic<int32> answer{-1};
};
}  // namespace

// Its alert opens over the window it works for, centred on it and titled
// as it is; the other windows go on.
TEST_F(QtAlertPresenterTest, AnEnginesAlertBelongsToTheWindowItWorksFor) {
  auto* window = new RecordingWindow("News");
  // The edges of a BRect are inclusive, so this frame is 800 wide and 600 high.
  window->SetFrame(BRect(300, 200, 1099, 799));
  window->Show();
  PumpEvents();
  AlertingEngine engine;
  // Set before Run(), so the window is known before the engine handles its first message.
  engine.SetAlertWindow(window->Messenger());
  engine.Run();
  engine.PostMessage(kAsk);
  SeenAlert seen;
  QWidget* parent = nullptr;
  Qt::WindowModality modality = Qt::NonModal;
  QPoint boxCentre;
  ASSERT_TRUE(PumpUntil([&] {
    if (QMessageBox* box = ActiveAlert(); box && !seen.seen) {
      seen = Inspect(box);
      parent = box->parentWidget();
      modality = box->windowModality();
      // Parent, modality and position are read before the press, while the box is still open.
      boxCentre = box->frameGeometry().center();
      PressAlertButton(box, 0);
    }
    return engine.answer >= 0;
  }));
  // The window's title takes the place of the "Error" that the engine passed.
  EXPECT_EQ(seen.title, "News");
  EXPECT_EQ(seen.text, "The server went away");
  EXPECT_EQ(parent, window->Widget());
  EXPECT_EQ(modality, Qt::WindowModal);
  QPoint windowCentre = window->Widget()->frameGeometry().center();
  // The centres need not match exactly: up to 20 pixels of difference across and 60 down are
  // accepted.
  EXPECT_LE(std::abs(boxCentre.x() - windowCentre.x()), 20) << boxCentre.x() << " vs " << windowCentre.x();
  EXPECT_LE(std::abs(boxCentre.y() - windowCentre.y()), 60) << boxCentre.y() << " vs " << windowCentre.y();
  window->Quit();
  PumpEvents();
}

// An alert of no window says which program raised it.
TEST_F(QtAlertPresenterTest, AnAlertOfNoWindowIsTitledWithTheProgramsName) {
  TestApp()->SetDisplayName("Parchlet");
  std::atomic<bool> returned{false};
  std::thread engine([&] {
    // Neither a title nor a window is given here, so the display name set above is what remains
    // for the title.
    BAlert("", "Could not open the log", "OK").Go();
    returned = true;
  });
  SeenAlert seen;
  ASSERT_TRUE(PumpUntil([&] {
    if (QMessageBox* box = ActiveAlert(); box && !seen.seen) {
      seen = Inspect(box);
      PressAlertButton(box, 0);
    }
    return returned.load();
  }));
  engine.join();
  // The name is set on the application object and not on the fixture, so it is cleared here by
  // hand.
  TestApp()->SetDisplayName("");
  EXPECT_EQ(seen.title, "Parchlet");
}
