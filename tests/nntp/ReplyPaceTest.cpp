// SPDX-License-Identifier: GPL-3.0-or-later
// How fast a reply comes, as the session judges it: receipts at given
// times, and when the reply turns too slow if nothing more comes.
#include "nntp/ReplyPace.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr bigtime_t kSecond = 1000 * 1000;

struct PaceCase {
  const char* name;
  // Seconds after the reply was awaited, and the bytes each brought.
  std::vector<std::pair<double, size_t>> receipts;
  // When it turns too slow, in seconds after it was awaited; < 0 for never
  // (it has not begun).
  double due;
};

void PrintTo(const PaceCase& c, std::ostream* out) { *out << c.name; }

class Pace : public ::testing::TestWithParam<PaceCase> {};

bigtime_t At(double seconds) { return bigtime_t(seconds * kSecond); }

}  // namespace

// 256 bytes a second over 60 s: 15 360 bytes in any 60 s of the reply.
TEST_P(Pace, TurnsTooSlowWhereTheLastSpanHoldsTooFewBytes) {
  const PaceCase& c = GetParam();
  ReplyPace pace(256, 60 * kSecond);
  pace.Begin(0, false);
  for (const auto& [when, bytes] : c.receipts) pace.Received(bytes, At(when));
  if (c.due < 0) {
    EXPECT_EQ(pace.Due(), B_INFINITE_TIMEOUT);
    return;
  }
  EXPECT_EQ(pace.Due(), At(c.due));
  EXPECT_FALSE(pace.TooSlow(At(c.due) - 1));
  EXPECT_TRUE(pace.TooSlow(At(c.due)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pace,
    ::testing::Values(
        // Its time starts with its first byte, not while the server thinks.
        PaceCase{"NotBegun", {}, -1}, PaceCase{"ATrickleGetsOneSpan", {{5, 1}, {9, 1}, {30, 1}}, 65},
        PaceCase{"JustEnoughLastsASpanAfterItCame", {{1, 15360}}, 61},
        PaceCase{"TheNewestThatBringEnoughCount", {{1, 20000}, {50, 16000}, {70, 10}}, 110},
        PaceCase{"SmallPiecesAddUp", {{1, 8000}, {2, 8000}, {40, 100}}, 61},
        // An engine busy for long finds all that waited in one receive.
        PaceCase{"WhatWaitedCountsWhenItIsTaken", {{1, 10}, {200, 65536}}, 260}),
    [](const ::testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

TEST(ReplyPace, AReplyUnderwayBeginsAtOnceAndEachReplyBeginsAnew) {
  ReplyPace pace(256, 60 * kSecond);
  pace.Begin(At(10), true);
  EXPECT_EQ(pace.Due(), At(70));
  pace.Received(20000, At(11));
  EXPECT_EQ(pace.Due(), At(71));
  pace.Begin(At(100), false);
  EXPECT_EQ(pace.Due(), B_INFINITE_TIMEOUT);
  pace.Received(1, At(130));
  EXPECT_EQ(pace.Due(), At(190));
}
