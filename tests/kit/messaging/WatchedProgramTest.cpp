// SPDX-License-Identifier: GPL-3.0-or-later
// Programs run beside this one, their end reported to a looper.
#include "kit/messaging/WatchedProgram.h"

#include <gtest/gtest.h>

#include "tests/support/MessageInbox.h"

namespace {

constexpr uint32 kEnded = FourCC("endd");


TEST(WatchedProgramTest, TheEndOfEachProgramIsReportedWithHowItEnded) {
  MessageInbox inbox;
  struct Row {
    std::vector<std::string> argv;
    int32 status;
  };
  const Row rows[] = {
      {{"true"}, 0},
      {{"sh", "-c", "exit 7"}, 7},
      {{"sh", "-c", "kill -9 $$"}, 128 + 9},
      // A signal this program ignores is the program's own again.
      {{"sh", "-c", "kill -PIPE $$"}, 128 + 13},
  };
  signal(SIGPIPE, SIG_IGN);
  for (size_t i = 0; i < std::size(rows); ++i) {
    BMessage ended(kEnded);
    ended.AddInt32("row", int32(i));
    ASSERT_EQ(start_watched_program(rows[i].argv, inbox.Messenger(), ended), B_OK) << rows[i].argv.back();
    std::vector<BMessage> got = inbox.Wait(i + 1);
    ASSERT_EQ(got.size(), i + 1);
    EXPECT_EQ(got[i].what, kEnded);
    EXPECT_EQ(got[i].GetInt32("row", -1), int32(i));
    EXPECT_EQ(got[i].GetInt32(kProgramStatus, -1), rows[i].status) << rows[i].argv.back();
  }
  signal(SIGPIPE, SIG_DFL);
}

TEST(WatchedProgramTest, AProgramThatCanNotStartSaysWhyAndReportsNothing) {
  MessageInbox inbox;
  EXPECT_EQ(start_watched_program({"/no/such/program"}, inbox.Messenger(), BMessage(kEnded)), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(start_watched_program({"no-such-program-on-the-path"}, inbox.Messenger(), BMessage(kEnded)),
            B_ENTRY_NOT_FOUND);
  EXPECT_EQ(start_watched_program({}, inbox.Messenger(), BMessage(kEnded)), B_BAD_VALUE);
  // A program that never ran would have ended at once.
  EXPECT_TRUE(inbox.Wait(1, std::chrono::milliseconds(100)).empty());
}

}  // namespace
