#include "kit/messaging/Looper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "kit/messaging/Messenger.h"

namespace {

// Records what it handles; tells whether two handlers ever overlapped.
class RecordingLooper : public BLooper {
 public:
  ~RecordingLooper() override { StopThread(); }

  void MessageReceived(BMessage* message) override {
    if (busy_.exchange(true)) overlapped_ = true;
    std::string origin = CurrentMessage() ? CurrentMessage()->GetString("origin") : "?";
    if (message->what == 99) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
      std::lock_guard lock(mutex_);
      seen_.push_back({message->what, message->GetInt32("n"), origin});
    }
    busy_ = false;
    done_.notify_all();
  }

  struct Seen {
    uint32 what;
    int32 n;
    std::string origin;
  };

  std::vector<Seen> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    done_.wait_for(lock, std::chrono::seconds(10), [&] { return seen_.size() >= count; });
    return seen_;
  }

  bool overlapped_ = false;

 private:
  std::atomic<bool> busy_{false};
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<Seen> seen_;
};

BMessage Numbered(uint32 what, int32 n, const std::string& origin) {
  BMessage message(what);
  message.AddInt32("n", n);
  message.AddString("origin", origin);
  return message;
}

}  // namespace

TEST(LooperTest, HandlesMessagesInOrderOneAtATime) {
  RecordingLooper looper;
  looper.PostMessage(Numbered(99, 0, "slow"));  // posted before Run: waits, not lost
  looper.Run();
  for (int32 i = 1; i <= 200; ++i) looper.PostMessage(Numbered(7, i, "main"));

  std::vector<RecordingLooper::Seen> seen = looper.WaitFor(201);
  ASSERT_EQ(seen.size(), 201u);
  for (int32 i = 0; i <= 200; ++i) EXPECT_EQ(seen[i].n, i);
  EXPECT_EQ(seen[0].origin, "slow");  // CurrentMessage is the message being handled
  EXPECT_FALSE(looper.overlapped_);
}

TEST(LooperTest, PostingFromManyThreadsLosesNothingAndKeepsEachSendersOrder) {
  RecordingLooper looper;
  looper.Run();
  constexpr int kThreads = 8, kEach = 500;  // far past any fixed-size queue
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back([&looper, t] {
      for (int32 i = 0; i < kEach; ++i) looper.PostMessage(Numbered(uint32(t), i, "t"));
    });
  for (std::thread& sender : senders) sender.join();

  std::vector<RecordingLooper::Seen> seen = looper.WaitFor(kThreads * kEach);
  ASSERT_EQ(seen.size(), size_t(kThreads * kEach));
  std::vector<int32> next(kThreads, 0);
  for (const auto& s : seen) EXPECT_EQ(s.n, next[s.what]++);
  EXPECT_FALSE(looper.overlapped_);
}

TEST(LooperTest, MessengerToAGoneLooperFailsQuietly) {
  BMessenger messenger;
  {
    RecordingLooper looper;
    looper.Run();
    messenger = looper.Messenger();
    EXPECT_TRUE(messenger.IsValid());
    EXPECT_EQ(messenger.SendMessage(5), B_OK);
    looper.WaitFor(1);
  }
  EXPECT_FALSE(messenger.IsValid());
  EXPECT_NE(messenger.SendMessage(5), B_OK);
}

TEST(LooperTest, QuitRequestedEndsTheThreadAfterTheCurrentMessage) {
  RecordingLooper looper;
  looper.Run();
  looper.PostMessage(Numbered(1, 1, "a"));
  looper.PostMessage(B_QUIT_REQUESTED);
  looper.WaitFor(1);
  for (int i = 0; i < 100 && looper.Port()->CountQueued() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  looper.PostMessage(Numbered(1, 2, "late"));  // queued, but nobody handles it
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(looper.WaitFor(1).size(), 1u);
}
