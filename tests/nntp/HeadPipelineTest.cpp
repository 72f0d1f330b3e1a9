// The bookkeeping of pipelined HEAD commands.
#include "nntp/HeadPipeline.h"

#include <gtest/gtest.h>

namespace {

using Numbers = std::vector<int32>;

TEST(HeadPipeline, RefillsAnEighthOfTheWindowAtATime) {
  HeadPipeline pipeline(1, 100, 16);
  Numbers first = pipeline.TakeToSend();
  ASSERT_EQ(first.size(), 16u);
  EXPECT_EQ(first.front(), 1);
  EXPECT_EQ(first.back(), 16);
  pipeline.Completed();
  EXPECT_EQ(pipeline.TakeToSend(), Numbers{});  // one slot free, two make a batch
  pipeline.Completed();
  EXPECT_EQ(pipeline.TakeToSend(), (Numbers{17, 18}));
  EXPECT_EQ(pipeline.Oldest(), 3);
}

TEST(HeadPipeline, WindowOneIsLockStep) {
  HeadPipeline pipeline(7, 9, 1);
  Numbers sent;
  while (!pipeline.Done()) {
    Numbers now = pipeline.TakeToSend();
    ASSERT_EQ(now.size(), 1u);
    sent.push_back(now[0]);
    EXPECT_EQ(pipeline.TakeToSend(), Numbers{});
    pipeline.Completed();
  }
  EXPECT_EQ(sent, (Numbers{7, 8, 9}));
}

TEST(HeadPipeline, AnEmptyRangeIsDoneAtOnce) {
  HeadPipeline pipeline(11, 10, 64);
  EXPECT_TRUE(pipeline.Done());
  EXPECT_EQ(pipeline.TakeToSend(), Numbers{});
}

TEST(HeadPipeline, ARetryWaitsForTheLoginAndGoesOutOnce) {
  HeadPipeline pipeline(1, 3, 64);
  EXPECT_EQ(pipeline.TakeToSend(), (Numbers{1, 2, 3}));
  pipeline.Completed();          // 1
  EXPECT_TRUE(pipeline.MayRetry(2));
  pipeline.Retry();              // 2 asked for a login
  EXPECT_FALSE(pipeline.NeedsLogin());  // 3 is still in flight
  EXPECT_EQ(pipeline.TakeToSend(), Numbers{});
  pipeline.Completed();          // 3
  EXPECT_TRUE(pipeline.NeedsLogin());
  EXPECT_FALSE(pipeline.Done());
  pipeline.Resume();
  EXPECT_EQ(pipeline.TakeToSend(), Numbers{2});
  EXPECT_FALSE(pipeline.MayRetry(2));
  pipeline.Completed();
  EXPECT_TRUE(pipeline.Done());
}

// How far a fetch got: only an unbroken run from the first number counts,
// so a number sent again after a login holds back the ones after it.
TEST(HeadPipeline, DoneThroughIsTheUnbrokenRunFromTheFirstNumber) {
  HeadPipeline pipeline(5, 20, 4);
  EXPECT_EQ(pipeline.DoneThrough(), 4);
  EXPECT_EQ(pipeline.TakeToSend(), (Numbers{5, 6, 7, 8}));
  pipeline.Completed();  // 5
  pipeline.Retry();      // 6
  pipeline.Completed();  // 7
  pipeline.Completed();  // 8
  EXPECT_EQ(pipeline.DoneThrough(), 5);
  pipeline.Resume();
  EXPECT_EQ(pipeline.TakeToSend(), (Numbers{6, 9, 10, 11}));
  pipeline.Completed();  // 6
  EXPECT_EQ(pipeline.DoneThrough(), 8);
  pipeline.Completed();  // 9
  EXPECT_EQ(pipeline.DoneThrough(), 9);
  EXPECT_EQ(pipeline.InFlight(), 2u);
}

}  // namespace
