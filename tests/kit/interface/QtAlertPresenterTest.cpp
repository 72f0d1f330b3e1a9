// Alerts through the Qt presenter: an engine thread waits for the button,
// and a window's alert runs modally on the GUI thread.
#include <QAbstractButton>
#include <QMessageBox>
#include <algorithm>
#include <atomic>
#include <thread>

#include "kit/interface/Alert.h"
#include "kit/interface/QtAlertPresenter.h"
#include "tests/kit/interface/RecordingWindow.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {
constexpr uint32 kAsk = FourCC("ask_");

// What the open alert showed.
struct SeenAlert {
  bool seen = false;
  QString title, text;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;  // left to right on screen
};

SeenAlert Inspect(QMessageBox* box) {
  SeenAlert seen;
  seen.seen = true;
  seen.title = box->windowTitle();
  seen.text = box->text();
  seen.format = box->textFormat();
  seen.icon = box->icon();
  QList<QAbstractButton*> buttons = box->buttons();
  std::sort(buttons.begin(), buttons.end(),
            [](QAbstractButton* a, QAbstractButton* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
  for (QAbstractButton* button : buttons) seen.buttons << button->text();
  return seen;
}

class QtAlertPresenterTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    ASSERT_NE(dynamic_cast<QtAlertPresenter*>(CurrentAlertPresenter()), nullptr);
  }
};
}  // namespace

TEST_F(QtAlertPresenterTest, EngineThreadWaitsUntilTheButtonIsPressed) {
  std::atomic<int32> answer{-1};
  std::atomic<bool> returned{false};
  std::thread engine([&] {
    answer = BAlert("", "Server said <b>no</b>", "Cancel", "Retry", nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT).Go();
    returned = true;
  });
  SeenAlert seen;
  bool engineWaitedWhileOpen = false;
  bool pressed = false;
  bool done = PumpUntil([&] {
    if (QMessageBox* box = ActiveAlert(); box && !pressed) {
      seen = Inspect(box);
      engineWaitedWhileOpen = !returned;
      pressed = PressAlertButton(box, 1);
    }
    return returned.load();
  });
  engine.join();

  ASSERT_TRUE(done);
  EXPECT_TRUE(engineWaitedWhileOpen);
  EXPECT_EQ(answer, 1);
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.text, "Server said <b>no</b>");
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
