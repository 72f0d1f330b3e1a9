// The bookkeeping of pipelined OVER commands.
#include "nntp/OverviewPipeline.h"

#include <gtest/gtest.h>

namespace {

using Ranges = std::vector<OverviewPipeline::Range>;

// With chunks of 2000 and a window of 2, the range 1-4500 gives two ranges at once and the third,
// cut short at 4500, after a reply is complete and a place is free.
TEST(OverviewPipeline, CutsTheRangeIntoChunksUpToTheWindow) {
  OverviewPipeline pipeline(1, 4500, 2000, 2);
  EXPECT_EQ(pipeline.TakeToSend(), (Ranges{{1, 2000}, {2001, 4000}}));
  EXPECT_EQ(pipeline.TakeToSend(), Ranges{});
  pipeline.Completed();
  EXPECT_EQ(pipeline.TakeToSend(), (Ranges{{4001, 4500}}));
  EXPECT_EQ(pipeline.Oldest(), (OverviewPipeline::Range{2001, 4000}));
  pipeline.Completed();
  pipeline.Completed();
  EXPECT_TRUE(pipeline.Done());
  EXPECT_EQ(pipeline.DoneThrough(), 4500);
}

TEST(OverviewPipeline, LinesOfTheOldestReplyMoveDoneThrough) {
  OverviewPipeline pipeline(11, 30, 10, 4);
  pipeline.TakeToSend();
  EXPECT_EQ(pipeline.DoneThrough(), 10);
  pipeline.Reached(14);
  EXPECT_EQ(pipeline.DoneThrough(), 14);
  // Never backwards, never past the range.
  pipeline.Reached(12);
  EXPECT_EQ(pipeline.DoneThrough(), 14);
  pipeline.Reached(99);
  // Held at 20, the end of the oldest range 11-20, and not at 30: the reply being read can vouch
  // for its own range alone. After Completed the oldest range is 21-30, so 23 counts.
  EXPECT_EQ(pipeline.DoneThrough(), 20);
  pipeline.Completed();
  pipeline.Reached(23);
  EXPECT_EQ(pipeline.DoneThrough(), 23);
}

TEST(OverviewPipeline, ALoginSendsTheRangeOnceMoreAndHoldsTheRest) {
  OverviewPipeline pipeline(1, 30, 10, 2);
  pipeline.TakeToSend();
  ASSERT_TRUE(pipeline.MayRetry());
  pipeline.Retry();
  EXPECT_FALSE(pipeline.NeedsLogin());  // 11-20 is still on its way
  EXPECT_EQ(pipeline.TakeToSend(), Ranges{});
  pipeline.Completed();
  // 11-20 is complete, but 1-10 is still open, so nothing counts as done without a gap.
  EXPECT_EQ(pipeline.DoneThrough(), 0);
  ASSERT_TRUE(pipeline.NeedsLogin());
  pipeline.Resume();
  // The refused range goes out first, then new work. A second refusal of it may not be retried,
  // which keeps a login that does not help from going round for ever.
  EXPECT_EQ(pipeline.TakeToSend(), (Ranges{{1, 10}, {21, 30}}));
  EXPECT_FALSE(pipeline.MayRetry());
  pipeline.Completed();
  // Completing 1-10 closes the gap, so the finished 11-20 counts at once and the mark jumps from 0
  // to 20.
  EXPECT_EQ(pipeline.DoneThrough(), 20);
}

TEST(OverviewPipeline, AnEmptyRangeIsDoneAtOnce) {
  // A last number below the first means no articles: nothing is sent, and the mark stands just
  // before the first, at 10.
  OverviewPipeline pipeline(11, 10, 2000, 8);
  EXPECT_TRUE(pipeline.Done());
  EXPECT_EQ(pipeline.TakeToSend(), Ranges{});
  EXPECT_EQ(pipeline.DoneThrough(), 10);
}

}  // namespace
