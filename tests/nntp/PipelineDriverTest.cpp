// SPDX-License-Identifier: GPL-3.0-or-later
// The pipeline driver with a fake channel and a family of numbered
// commands: the window and how it grows with the round trip, what goes out
// together, a stop, a refusal and a lost connection in the middle, a login
// a reply asks for, and how far the run counts as dealt with.
#include "nntp/PipelineDriver.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/nntp/FakeChannel.h"

namespace {

using Lines = std::vector<std::string>;
using Answer = FakeChannel::Answer;

// "CMD n" for n from `first` to `last`; each reply's block is read whole.
// A key may be set to end the run, or to be asked for once more by
// another command.
class NumberedFamily : public PipelineFamily {
 public:
  NumberedFamily(Channel& channel, int64 first, int64 last) : channel_(channel), next_(first), first_(first), last_(last) {}

  std::map<int64, Step> ends;        // the Step for this key instead of going on
  std::map<int64, int64> reaches;    // a reply that gets as far as this key
  std::map<int64, std::string> instead;
  Lines handled;

  int64 First() const override { return first_; }
  bool Next(PipelineCommand* command) override {
    if (next_ > last_) return false;
    *command = {"CMD " + std::to_string(next_) + "\r\n", next_, next_, 0};
    ++next_;
    return true;
  }
  Step Handle(const PipelineCommand& command, const ServerLine& status, PipelineRun& run) override {
    handled.push_back(status.line);
    if (auto other = instead.find(command.first); other != instead.end()) {
      run.SendFirst({other->second + "\r\n", command.first, command.last, 0});
      instead.erase(other);
      return Step::Next();
    }
    if (auto reach = reaches.find(command.first); reach != reaches.end()) run.Reached(reach->second);
    ServerLine line;
    ReplyBudget budget(1000, "a reply");
    Outcome read;
    while ((read = channel_.ReadBlockLine(&line, &budget)) == Outcome::kOk) {
    }
    if (auto end = ends.find(command.first); end != ends.end()) return end->second;
    if (read != Outcome::kEnd) return Step::End(read, "lost in " + std::to_string(command.first));
    return Step::Next();
  }
  size_t ReplyLimit() const override { return 1000; }
  void StartAt(int64 next) { next_ = next; }

 private:
  Channel& channel_;
  int64 next_, first_, last_;
};

Answer Ok(int64 n) { return {"220 " + std::to_string(n), {"line of " + std::to_string(n)}}; }

class PipelineDriverTest : public ::testing::Test {
 protected:
  void Serve(int64 first, int64 last) {
    for (int64 n = first; n <= last; ++n) channel_.On("CMD " + std::to_string(n), {Ok(n)});
  }
  PipelineResult Run(NumberedFamily& family, PipelineWindow window) {
    PipelineDriver driver(channel_, family, window);
    window_ = driver.Window();
    return driver.Run();
  }
  static Lines Commands(int64 first, int64 last) {
    Lines commands;
    for (int64 n = first; n <= last; ++n) commands.push_back("CMD " + std::to_string(n));
    return commands;
  }
  static std::string Write(int64 first, int64 last) {
    std::string write;
    for (int64 n = first; n <= last; ++n) write += "CMD " + std::to_string(n) + "\r\n";
    return write;
  }

  FakeChannel channel_;
  uint32 window_ = 0;
};

}  // namespace

TEST(PipelineWindow, IsFixedOrGrowsWithTheRoundTripBetweenItsBounds) {
  const PipelineWindow grown{0, 128, 2048, 100};
  EXPECT_EQ(grown.Size(0), 128u);
  EXPECT_EQ(grown.Size(40 * 1000), 400u);
  EXPECT_EQ(grown.Size(10 * 1000 * 1000), 2048u);
  EXPECT_EQ((PipelineWindow{7, 128, 2048, 100}.Size(40 * 1000)), 7u);
  EXPECT_EQ(PipelineWindow{32}.Size(10 * 1000 * 1000), 32u);
}

// Commands in flight are held to a number of bytes: long ones make a
// smaller window, even below its least; a fixed window is as it is.
TEST(PipelineWindow, ThatGrowsHoldsNoMoreBytesOfCommandsThanItsBound) {
  const PipelineWindow bodies{0, 256, 4096, 100, 64 * 1024};
  EXPECT_EQ(bodies.Size(1000, 40), 256u);
  EXPECT_EQ(bodies.Size(200 * 1000, 40), 1638u);
  EXPECT_EQ(bodies.Size(200 * 1000, 16), 2000u);
  EXPECT_EQ(bodies.Size(1000, 262), 250u);
  EXPECT_EQ(bodies.Size(1000, 1 << 20), 1u);
  EXPECT_EQ((PipelineWindow{8, 256, 4096, 100, 64}.Size(1000, 262)), 8u);
}

// The first write fills the window; then an eighth of it goes out at a
// time, so that commands still go several to a write.
TEST_F(PipelineDriverTest, FillsTheWindowGrownToTheRoundTripAndRefillsAnEighthAtATime) {
  channel_.roundTrip = 3200;  // 32 replies at 100 µs each
  Serve(1, 100);
  NumberedFamily family(channel_, 1, 100);
  PipelineResult result = Run(family, {0, 16, 64, 100});
  EXPECT_EQ(window_, 32u);
  EXPECT_EQ(result.outcome, Outcome::kOk);
  EXPECT_EQ(result.doneThrough, 100);
  EXPECT_EQ(channel_.sent, Commands(1, 100));
  ASSERT_GE(channel_.writes.size(), 2u);
  EXPECT_EQ(channel_.writes[0], Write(1, 32));
  EXPECT_EQ(channel_.writes[1], Write(33, 36));
  EXPECT_EQ(family.handled.size(), 100u);
}

TEST_F(PipelineDriverTest, WindowOneIsLockStep) {
  Serve(7, 9);
  NumberedFamily family(channel_, 7, 9);
  EXPECT_EQ(Run(family, PipelineWindow{1}).doneThrough, 9);
  EXPECT_EQ(channel_.writes, (Lines{Write(7, 7), Write(8, 8), Write(9, 9)}));
}

TEST_F(PipelineDriverTest, NothingToSendIsDoneAtOnce) {
  NumberedFamily family(channel_, 11, 10);
  PipelineResult result = Run(family, PipelineWindow{64});
  EXPECT_EQ(result.outcome, Outcome::kOk);
  EXPECT_EQ(result.doneThrough, 10);
  EXPECT_TRUE(channel_.writes.empty());
}

// Stopped while the fifth reply is read: what was in flight goes with the
// connection, and the run counts up to the last reply dealt with.
TEST_F(PipelineDriverTest, AStopInTheMiddleEndsTheRunAndTheConnection) {
  Serve(1, 20);
  channel_.WhenRead("CMD 5", [this] { channel_.stop = true; });
  NumberedFamily family(channel_, 1, 20);
  PipelineResult result = Run(family, PipelineWindow{8});
  EXPECT_EQ(result.outcome, Outcome::kStopped);
  EXPECT_EQ(result.doneThrough, 5);
  EXPECT_TRUE(channel_.abandoned);
  EXPECT_EQ(family.handled.size(), 5u);
}

// A refusal of the fourth of ten in flight: the replies behind it are read
// past, so that the connection is in step for the next request.
TEST_F(PipelineDriverTest, ARefusalInTheMiddleReadsPastTheRepliesBehindIt) {
  Serve(1, 10);
  channel_.On("CMD 4", {{"502 access denied"}});
  NumberedFamily family(channel_, 1, 10);
  family.ends[4] = PipelineFamily::Step::End(Outcome::kRefused, "refused");
  PipelineResult result = Run(family, PipelineWindow{16});
  EXPECT_EQ(result.outcome, Outcome::kRefused);
  EXPECT_EQ(result.why, "refused");
  EXPECT_EQ(result.doneThrough, 3);
  EXPECT_EQ(result.at, 4);
  EXPECT_EQ(channel_.Unread(), 0u);
  EXPECT_FALSE(channel_.abandoned);
  EXPECT_EQ(family.handled.size(), 4u);
}

// A reply dealt with (skipped) that still ends the run counts.
TEST_F(PipelineDriverTest, AnEndThatDealtWithItsCommandCountsIt) {
  Serve(1, 10);
  NumberedFamily family(channel_, 1, 10);
  family.ends[4] = PipelineFamily::Step::End(Outcome::kTooLong, "too long; it was skipped", true);
  PipelineResult result = Run(family, PipelineWindow{16});
  EXPECT_EQ(result.outcome, Outcome::kTooLong);
  EXPECT_EQ(result.doneThrough, 4);
}

TEST_F(PipelineDriverTest, ALostConnectionEndsTheRunAtTheReplyItCutOff) {
  Serve(1, 10);
  channel_.On("CMD 6", {{""}});
  NumberedFamily family(channel_, 1, 10);
  PipelineResult result = Run(family, PipelineWindow{4});
  EXPECT_EQ(result.outcome, Outcome::kLost);
  EXPECT_EQ(result.at, 6);
  EXPECT_EQ(result.doneThrough, 5);
}

// Inside a reply: it counts as far as it got.
TEST_F(PipelineDriverTest, AReplyCutOffCountsAsFarAsItGot) {
  channel_.On("CMD 1", {{"224 range", {"a", "b"}, false}});
  // One command for the keys 1 to 10, which got to 4.
  struct RangeFamily : NumberedFamily {
    using NumberedFamily::NumberedFamily;
    bool Next(PipelineCommand* command) override {
      if (given) return false;
      given = true;
      *command = {"CMD 1\r\n", 1, 10, 0};
      return true;
    }
    bool given = false;
  } range(channel_, 1, 10);
  range.reaches[1] = 4;
  PipelineResult result = Run(range, PipelineWindow{4});
  EXPECT_EQ(result.outcome, Outcome::kLost);
  EXPECT_EQ(result.doneThrough, 4);
}

// 2 and 3 ask for a login while 4 is in flight: 4 is read first, then the
// login, then 2 and 3 again before anything new. Only the unbroken run
// from the first key counts as done before they come back.
TEST_F(PipelineDriverTest, ALoginAskedForSendsTheRefusedOnesAgainFirstAndOnce) {
  channel_.canLogIn = true;
  Serve(1, 4);
  channel_.On("CMD 2", {{"480 login first"}, Ok(2)});
  channel_.On("CMD 3", {{"480 login first"}, {"480 login first"}});
  NumberedFamily family(channel_, 1, 4);
  family.ends[3] = PipelineFamily::Step::End(Outcome::kRefused, "refused after the login");
  PipelineResult result = Run(family, PipelineWindow{4});
  EXPECT_EQ(channel_.sent, (Lines{"CMD 1", "CMD 2", "CMD 3", "CMD 4", "LOGIN", "CMD 2", "CMD 3"}));
  // The second 480 of 3 is the family's to deal with: a refusal.
  EXPECT_EQ(result.outcome, Outcome::kRefused);
  EXPECT_EQ(result.doneThrough, 2);
  EXPECT_EQ(family.handled, (Lines{"220 1", "220 4", "220 2", "480 login first"}));
}

TEST_F(PipelineDriverTest, AFailedLoginEndsTheRunAndSaysSo) {
  channel_.canLogIn = true;
  channel_.login = Outcome::kRefused;
  Serve(1, 3);
  channel_.On("CMD 2", {{"480 login first"}});
  NumberedFamily family(channel_, 1, 3);
  PipelineResult result = Run(family, PipelineWindow{8});
  EXPECT_TRUE(result.login);
  EXPECT_EQ(result.outcome, Outcome::kRefused);
  EXPECT_EQ(result.why, "Authorisation rejected");
  EXPECT_EQ(result.doneThrough, 1);
}

// Without a login to give, a 480 is the family's like any refusal.
TEST_F(PipelineDriverTest, A480WithoutALoginGoesToTheFamily) {
  Serve(1, 2);
  channel_.On("CMD 1", {{"480 login first"}});
  NumberedFamily family(channel_, 1, 2);
  Run(family, PipelineWindow{8});
  EXPECT_EQ(family.handled, (Lines{"480 login first", "220 2"}));
  EXPECT_EQ(channel_.sent, (Lines{"CMD 1", "CMD 2"}));
}

// Another way of asking goes before anything new, and holds the count.
TEST_F(PipelineDriverTest, ACommandSentInsteadGoesFirstAndHoldsTheCount) {
  Serve(1, 4);
  channel_.On("OTHER 2", {Ok(2)});
  NumberedFamily family(channel_, 1, 4);
  family.instead[2] = "OTHER 2";
  PipelineResult result = Run(family, PipelineWindow{1});
  EXPECT_EQ(channel_.sent, (Lines{"CMD 1", "CMD 2", "OTHER 2", "CMD 3", "CMD 4"}));
  EXPECT_EQ(result.doneThrough, 4);
}

// A command that went out before the run, its status read already, is
// the first reply; the family's commands follow it.
TEST_F(PipelineDriverTest, ACommandSentBeforeTheRunIsItsFirst) {
  Serve(2, 3);
  channel_.On("EARLY", {{"224 early", {"x"}}});
  channel_.Send("EARLY\r\n");
  ServerLine status;
  ASSERT_EQ(channel_.ReadStatus(&status), Outcome::kOk);
  NumberedFamily family(channel_, 1, 3);
  family.StartAt(2);
  PipelineDriver driver(channel_, family, PipelineWindow{8});
  driver.SentBefore({"EARLY\r\n", 1, 1, 0}, status);
  PipelineResult result = driver.Run();
  EXPECT_EQ(result.doneThrough, 3);
  EXPECT_EQ(family.handled, (Lines{"224 early", "220 2", "220 3"}));
}
