// Programs run beside this one, their end reported to a looper.
#include "kit/messaging/WatchedProgram.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "kit/messaging/Looper.h"

namespace {

constexpr uint32 kEnded = FourCC("endd");

class Inbox : public BLooper {
 public:
  Inbox() { Run(); }
  ~Inbox() override { StopThread(); }
  void MessageReceived(BMessage* message) override {
    std::lock_guard hold(lock_);
    got_.push_back(*message);
    arrived_.notify_all();
  }
  std::vector<BMessage> Wait(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    std::unique_lock hold(lock_);
    arrived_.wait_for(hold, bound, [&] { return got_.size() >= count; });
    return got_;
  }

 private:
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<BMessage> got_;
};

TEST(WatchedProgramTest, TheEndOfEachProgramIsReportedWithHowItEnded) {
  Inbox inbox;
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
  Inbox inbox;
  EXPECT_EQ(start_watched_program({"/no/such/program"}, inbox.Messenger(), BMessage(kEnded)), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(start_watched_program({"no-such-program-on-the-path"}, inbox.Messenger(), BMessage(kEnded)),
            B_ENTRY_NOT_FOUND);
  EXPECT_EQ(start_watched_program({}, inbox.Messenger(), BMessage(kEnded)), B_BAD_VALUE);
  // A program that never ran would have ended at once.
  EXPECT_TRUE(inbox.Wait(1, std::chrono::milliseconds(100)).empty());
}

}  // namespace
