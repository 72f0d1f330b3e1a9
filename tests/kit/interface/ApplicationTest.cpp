// SPDX-License-Identifier: GPL-3.0-or-later
// The application looper: dispatch on the GUI thread, its platform
// messages, its window list and its event loop.
#include <QCoreApplication>
#include <QTimer>

#include "kit/interface/MApplication.h"
#include "kit/interface/MWindow.h"
#include "tests/kit/interface/RecordingWindow.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"

namespace {
// Posts messages to the one application object and reads its counters and window list to see what
// became of them. Since that object outlives a single check, the about and quit counts are
// compared with values read beforehand. The about test pumps events itself, while the last test
// hands control to Run and needs a quit request in the queue to get it back.
constexpr uint32 kPing = FourCC("ping");

class ApplicationTest : public QtTest {};
}  // namespace

TEST_F(ApplicationTest, BeAppIsTheApplication) { EXPECT_EQ(be_app, TestApp()); }

TEST_F(ApplicationTest, AboutRequestCallsAboutRequested) {
  int32 before = TestApp()->AboutRequests();
  TestApp()->PostMessage(B_ABOUT_REQUESTED);
  EXPECT_TRUE(PumpUntil([&] { return TestApp()->AboutRequests() == before + 1; }));
}

TEST_F(ApplicationTest, WindowListHoldsTheOpenWindowsInOrder) {
  auto* first = new RecordingWindow("first");
  auto* second = new RecordingWindow("second");
  ASSERT_EQ(TestApp()->CountWindows(), 2);
  EXPECT_EQ(TestApp()->WindowAt(0), first);
  EXPECT_EQ(TestApp()->WindowAt(1), second);
  EXPECT_EQ(TestApp()->WindowAt(2), nullptr);

  first->Quit();
  // Off the list at once, although deleted only later.
  ASSERT_EQ(TestApp()->CountWindows(), 1);
  EXPECT_EQ(TestApp()->WindowAt(0), second);
}

TEST_F(ApplicationTest, RunCallsReadyToRunOnceAndEndsOnQuitRequest) {
  TestApp()->AllowQuit(true);
  int32 quitRequestsBefore = TestApp()->QuitRequests();
  // Ends a loop that ignores the quit request after 20 seconds. A single-shot timer is active only
  // until it fires, so isActive tells which of the two ended the loop.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  watchdog.start(20000);

  TestApp()->PostMessage(kPing);
  // Queued behind the ping, which therefore has to be handled before the loop ends.
  TestApp()->PostMessage(B_QUIT_REQUESTED);
  TestApp()->Run();
  EXPECT_TRUE(watchdog.isActive()) << "the loop ended only by the watchdog";
  EXPECT_EQ(TestApp()->CountReceived(kPing), 1);
  EXPECT_EQ(TestApp()->ReadyToRunCalls(), 1);

  // The second run adds a quit request but no further ReadyToRun call.
  TestApp()->PostMessage(B_QUIT_REQUESTED);
  TestApp()->Run();
  EXPECT_TRUE(watchdog.isActive());
  EXPECT_EQ(TestApp()->ReadyToRunCalls(), 1);
  EXPECT_EQ(TestApp()->QuitRequests(), quitRequestsBefore + 2);
}
