// The bookkeeping of pipelined ARTICLE commands: what goes out when, and
// in which order after a login or over a new connection.
#include "nntp/BodyPipeline.h"

#include <gtest/gtest.h>

namespace {

using Indexes = std::vector<size_t>;

TEST(BodyPipeline, SendsTheIndexesGivenAndRefillsAnEighthOfTheWindowAtATime) {
  BodyPipeline pipeline({4, 5, 7, 9, 10, 11, 12, 13, 20, 21, 22}, 8);
  EXPECT_EQ(pipeline.TakeToSend(), (Indexes{4, 5, 7, 9, 10, 11, 12, 13}));
  EXPECT_EQ(pipeline.Oldest(), 4u);
  pipeline.Completed();
  EXPECT_EQ(pipeline.TakeToSend(), Indexes{20});
  EXPECT_EQ(pipeline.TakeToSend(), Indexes{});
  EXPECT_EQ(pipeline.Oldest(), 5u);
}

TEST(BodyPipeline, NothingToFetchIsDoneAtOnce) {
  BodyPipeline pipeline({}, 64);
  EXPECT_TRUE(pipeline.Done());
  EXPECT_EQ(pipeline.TakeToSend(), Indexes{});
}

// Replies still in flight after a 480 are read first; then, after the
// login, the refused ones go out again in their order, before the rest.
TEST(BodyPipeline, TheOnesALoginWasAskedForGoOutAgainFirstAndOnlyOnce) {
  BodyPipeline pipeline({0, 1, 2, 3, 4}, 3);
  EXPECT_EQ(pipeline.TakeToSend(), (Indexes{0, 1, 2}));
  pipeline.Retry();  // 0
  EXPECT_FALSE(pipeline.NeedsLogin());
  EXPECT_EQ(pipeline.TakeToSend(), Indexes{}) << "nothing new before the login";
  pipeline.Completed();  // 1 came all the same
  pipeline.Retry();      // 2
  EXPECT_TRUE(pipeline.NeedsLogin());
  EXPECT_FALSE(pipeline.MayRetry(0));
  EXPECT_TRUE(pipeline.MayRetry(3));
  pipeline.Resume();
  EXPECT_EQ(pipeline.TakeToSend(), (Indexes{0, 2, 3}));
  for (int i = 0; i < 3; ++i) pipeline.Completed();
  EXPECT_EQ(pipeline.TakeToSend(), Indexes{4});
  pipeline.Completed();
  EXPECT_TRUE(pipeline.Done());
}

TEST(BodyPipeline, OverANewConnectionWhatWasInFlightGoesOutAgainInOrder) {
  BodyPipeline pipeline({0, 1, 2, 3}, 2);
  EXPECT_EQ(pipeline.TakeToSend(), (Indexes{0, 1}));
  pipeline.SendAgain();
  EXPECT_EQ(pipeline.InFlight(), 0u);
  EXPECT_EQ(pipeline.TakeToSend(), (Indexes{0, 1}));
  pipeline.Completed();
  pipeline.Completed();
  EXPECT_EQ(pipeline.TakeToSend(), (Indexes{2, 3}));
}

}  // namespace
