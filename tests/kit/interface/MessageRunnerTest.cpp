// SPDX-License-Identifier: GPL-3.0-or-later
// The repeating timer: its message comes again and again, and no more once
// the runner is gone.
#include "kit/interface/MessageRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "tests/kit/interface/RecordingWindow.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"

namespace {
constexpr uint32 kTick = FourCC("tick");

class MessageRunnerTest : public QtTest {};

TEST_F(MessageRunnerTest, SendsItsMessageAgainAndAgainUntilItIsGone) {
  auto* window = new RecordingWindow;
  std::optional<BMessageRunner> runner(std::in_place, window->Messenger(), kTick, 10'000);
  EXPECT_EQ(runner->Interval(), 10'000);
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kTick) >= 3; }, std::chrono::seconds(5)));
  runner.reset();
  PumpEvents();
  int32 seen = window->Count(kTick);
  PumpUntil([] { return false; }, std::chrono::milliseconds(40));
  EXPECT_EQ(window->Count(kTick), seen);
  window->Quit();
  PumpEvents();
}
}  // namespace
