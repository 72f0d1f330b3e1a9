// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/messaging/Looper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kit/messaging/Messenger.h"
#include "tests/support/AlertRecorder.h"

namespace {

// Records what it handles; tells whether two handlers ever overlapped.
class RecordingLooper : public BLooper {
 public:
  // Stops the thread while the members below still exist, because the handler uses them. The base
  // destructor would run too late for that.
  ~RecordingLooper() override { StopThread(); }

  void MessageReceived(BMessage* message) override {
    // exchange returns the old value, so true means that another handler is still inside.
    if (busy_.exchange(true)) overlapped_ = true;
    std::string origin = CurrentMessage() ? CurrentMessage()->GetString("origin") : "?";
    // Holds the thread long enough for later posts to pile up behind this message.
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

  // Returns a copy taken under the lock. After ten seconds it returns whatever has been seen, so
  // callers check the size themselves.
  std::vector<Seen> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    done_.wait_for(lock, std::chrono::seconds(10), [&] { return seen_.size() >= count; });
    return seen_;
  }

  // Needs no atomic: a handler writes it before taking the lock to record its message, and the
  // tests read it after WaitFor has held that lock.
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
      // The type carries the sender's number and "n" its running count, so each message tells
      // where it belongs.
      for (int32 i = 0; i < kEach; ++i) looper.PostMessage(Numbered(uint32(t), i, "t"));
    });
  for (std::thread& sender : senders) sender.join();

  std::vector<RecordingLooper::Seen> seen = looper.WaitFor(kThreads * kEach);
  ASSERT_EQ(seen.size(), size_t(kThreads * kEach));
  std::vector<int32> next(kThreads, 0);
  // Messages of different senders may mix, but those of one sender must count 0, 1, 2 and so on.
  // next holds the number due from each.
  for (const auto& s : seen) EXPECT_EQ(s.n, next[s.what]++);
  EXPECT_FALSE(looper.overlapped_);
}

TEST(LooperTest, MessengerToAGoneLooperFailsQuietly) {
  // Declared outside the block so that it outlives the looper it points to.
  BMessenger messenger;
  {
    RecordingLooper looper;
    looper.Run();
    messenger = looper.Messenger();
    EXPECT_TRUE(messenger.IsValid());
    EXPECT_EQ(messenger.SendMessage(5), B_OK);
    // Waits for the message to be handled before the block ends and the looper goes.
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
  // Waits up to half a second for the queue to empty, so the quit request has been taken before
  // the late message is posted.
  for (int i = 0; i < 100 && looper.Port()->CountQueued() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  looper.PostMessage(Numbered(1, 2, "late"));  // queued, but nobody handles it
  // Gives a thread that wrongly went on time to handle the late message, which would make the size
  // below 2.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(looper.WaitFor(1).size(), 1u);
}

namespace {
constexpr uint32 kStopHere = 40, kDeleteHere = 41, kRecord = 42, kThrowRuntime = 43, kThrowBadAlloc = 44;

// Ends itself from inside its own handlers, in the ways a looper can, and
// tells what its thread still did afterwards.
class SelfEndingLooper : public BLooper {
 public:
  explicit SelfEndingLooper(std::atomic<int>* handled, std::atomic<std::thread::id>* destroyedOn = nullptr)
      : handled_(handled), destroyedOn_(destroyedOn) {}
  ~SelfEndingLooper() override {
    // Also runs on the looper's own thread when a handler deletes the looper, so StopThread has to
    // work from there too.
    StopThread();
    if (destroyedOn_) *destroyedOn_ = std::this_thread::get_id();
  }

  void MessageReceived(BMessage* message) override {
    switch (message->what) {
      case kStopHere: StopThread(); break;
      // Returns instead of breaking: the object is gone, and the count below would read a freed
      // member.
      case kDeleteHere: delete this; return;
      // A throw skips the count below, so handled_ counts only the handlers that ran to their end.
      case kThrowRuntime: throw std::runtime_error("the group list is not a list");
      case kThrowBadAlloc: throw std::bad_alloc();
      default: break;
    }
    ++*handled_;
  }

 private:
  // Belongs to the test, which reads it after the looper is deleted.
  std::atomic<int>* handled_;
  std::atomic<std::thread::id>* destroyedOn_;
};

// Polls every 5 ms for about five seconds, then asks once more, so a condition met during the last
// sleep still counts.
template <typename Condition>
bool WaitUntil(Condition condition) {
  for (int i = 0; i < 1000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return condition();
}
}  // namespace

TEST(LooperTest, StopThreadFromItsOwnHandlerEndsTheLoopAndTheOwnerStillJoins) {
  std::atomic<int> handled{0};
  auto* looper = new SelfEndingLooper(&handled);
  looper->Run();
  looper->PostMessage(kStopHere);
  looper->PostMessage(kRecord);  // after the stop: never handled
  ASSERT_TRUE(WaitUntil([&] { return handled >= 1; }));
  EXPECT_TRUE(looper->IsRunning()) << "the thread is not detached; the destructor joins it";
  delete looper;
  // Only the stop handler itself is counted. The delete has joined the thread, so the number can't
  // change any more.
  EXPECT_EQ(handled, 1);
}

TEST(LooperTest, ALooperDestroyedByItsOwnHandlerIsLeftAloneByItsLoop) {
  std::atomic<int> handled{0};
  std::atomic<std::thread::id> destroyedOn;
  auto* looper = new SelfEndingLooper(&handled, &destroyedOn);
  looper->Run();
  // Through a messenger: the looper may be gone before PostMessage returns.
  looper->Messenger().SendMessage(kDeleteHere);
  // A default id stands for no thread, so any other value shows that the destructor has run.
  ASSERT_TRUE(WaitUntil([&] { return destroyedOn.load() != std::thread::id(); }));
  EXPECT_NE(destroyedOn.load(), std::this_thread::get_id());
}

TEST(LooperTest, HandedOverItFinishesTheQueueAndDeletesItselfOnItsThread) {
  std::atomic<int> handled{0};
  std::atomic<std::thread::id> destroyedOn;
  auto* looper = new SelfEndingLooper(&handled, &destroyedOn);
  // Queued before Run, so all fifty lie ahead of the request to quit.
  for (int i = 0; i < 50; ++i) looper->PostMessage(kRecord);
  looper->Run();
  looper->QuitAndDelete();
  ASSERT_TRUE(WaitUntil([] { return BLooper::CountHandedOver() == 0; }));
  EXPECT_EQ(handled, 50) << "the batch before the request is done";
  EXPECT_NE(destroyedOn.load(), std::thread::id());
  EXPECT_NE(destroyedOn.load(), std::this_thread::get_id());

  // Without a running thread it goes at once, on the caller's thread.
  auto* idle = new SelfEndingLooper(&handled, &destroyedOn);
  idle->QuitAndDelete();
  EXPECT_EQ(destroyedOn.load(), std::this_thread::get_id());
}

TEST(LooperTest, AtExitTheHandedOverStopAfterTheirCurrentMessage) {
  std::atomic<int> entered{0}, handled{0};
  std::mutex gate;
  std::unique_lock closed(gate);
  class Blocked : public BLooper {
   public:
    Blocked(std::mutex* gate, std::atomic<int>* entered, std::atomic<int>* handled)
        : gate_(gate), entered_(entered), handled_(handled) {}
    ~Blocked() override { StopThread(); }
    void MessageReceived(BMessage*) override {
      ++*entered_;
      // The test holds the gate, so the first handler blocks here, after counting itself as
      // entered.
      std::lock_guard wait(*gate_);
      ++*handled_;
    }
    std::mutex* gate_;
    std::atomic<int>* entered_;
    std::atomic<int>* handled_;
  };
  auto* looper = new Blocked(&gate, &entered, &handled);
  looper->Run();
  for (int i = 0; i < 20; ++i) looper->PostMessage(kRecord);
  looper->QuitAndDelete();
  // Makes sure that the first message is being handled before the end is asked for. Otherwise the
  // looper might stop with none handled.
  ASSERT_TRUE(WaitUntil([&] { return entered == 1; }));
  int waits = 0;
  // The first message is under way, waiting as if for the GUI thread; the
  // helper answers it.
  EXPECT_TRUE(BLooper::EndHandedOver(std::chrono::seconds(20), [&] {
    // The helper is called repeatedly during the wait. Its second call opens the gate, on the
    // thread that locked it, and the blocked handler can finish.
    if (++waits == 2) closed.unlock();
  }));
  // The other nineteen messages are dropped, unlike after QuitAndDelete alone, which works through
  // the queue.
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(BLooper::CountHandedOver(), 0);
}

// One case: the message that makes the handler throw, the text its alert must contain, and the
// name shown for the test.
struct Thrown {
  const char* name;
  uint32 what;
  const char* text;
};

class ThrowingHandlerTest : public ::testing::TestWithParam<Thrown> {};

TEST_P(ThrowingHandlerTest, OneAlertWithTheTextAndTheNextMessageIsHandled) {
  // Made before the looper, so it is destroyed after it and outlives the looper's thread.
  AlertRecorder alerts;
  std::atomic<int> handled{0};
  SelfEndingLooper looper(&handled);
  looper.Run();
  looper.PostMessage(GetParam().what);
  looper.PostMessage(kRecord);
  // The throwing handler never counts, so 1 means that kRecord was handled after it on the same
  // thread.
  ASSERT_TRUE(WaitUntil([&] { return handled >= 1; }));
  std::vector<std::string> texts = alerts.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(GetParam().text), std::string::npos) << texts[0];
  EXPECT_EQ(alerts.Alerts()[0].type, B_WARNING_ALERT);
}

// The text of bad_alloc differs between standard libraries, so it is asked for here, not spelled
// out.
INSTANTIATE_TEST_SUITE_P(Exceptions, ThrowingHandlerTest,
                         ::testing::Values(Thrown{"RuntimeError", kThrowRuntime, "the group list is not a list"},
                                           Thrown{"BadAlloc", kThrowBadAlloc, std::bad_alloc().what()}),
                         [](const auto& info) { return std::string(info.param.name); });
