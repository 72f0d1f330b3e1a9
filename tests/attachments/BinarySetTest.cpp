// SPDX-License-Identifier: GPL-3.0-or-later
// Articles whose subjects count parts are gathered into files.
#include "attachments/BinarySet.h"

#include <gtest/gtest.h>

namespace {

struct CounterCase {
  const char* label;
  std::string subject;
  // Empty where the subject must not be taken for a part of a file.
  std::optional<PartCounter> counter;
};

void PrintTo(const CounterCase& c, std::ostream* out) { *out << c.label; }

class PartCounters : public ::testing::TestWithParam<CounterCase> {};

TEST_P(PartCounters, AreReadFromTheSubject) {
  std::optional<PartCounter> read = ReadPartCounter(GetParam().subject);
  ASSERT_EQ(read.has_value(), GetParam().counter.has_value());
  // The assertion above made sure that both are empty or both are set, so for an empty one nothing
  // is left to compare.
  if (!read) return;
  EXPECT_EQ(read->part, GetParam().counter->part);
  EXPECT_EQ(read->total, GetParam().counter->total);
  EXPECT_EQ(read->rest, GetParam().counter->rest);
}

// The rest is the subject without its counter and with the gap closed, so "pics (2/3) of the trip"
// leaves "pics of the trip". Leading zeros don't matter, and of two counters the last is taken,
// the other staying in the rest. Refused are a total of 1, part 0, a part above the total, an
// answer starting with "Re:", and a total as large as 99999999.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartCounters,
    ::testing::Values(
        CounterCase{"Round", "holiday.jpg (1/12)", PartCounter{1, 12, "holiday.jpg"}},
        CounterCase{"Square", "[01/12] holiday.jpg", PartCounter{1, 12, "holiday.jpg"}},
        CounterCase{"Yenc", "\"big.iso\" yEnc (07/12)", PartCounter{7, 12, "\"big.iso\" yEnc"}},
        CounterCase{"TheLastCounterCounts", "[3/5] - \"set.r01\" yEnc (1/30)", PartCounter{1, 30, "[3/5] - \"set.r01\" yEnc"}},
        CounterCase{"InTheMiddle", "pics (2/3) of the trip", PartCounter{2, 3, "pics of the trip"}},
        CounterCase{"NoCounter", "just talk", std::nullopt},
        CounterCase{"OnePartIsNoSet", "file (1/1)", std::nullopt},
        CounterCase{"PartZero", "file.nfo (0/12)", std::nullopt},
        CounterCase{"PastTheTotal", "file (13/12)", std::nullopt},
        CounterCase{"AnAnswer", "Re: holiday.jpg (1/12)", std::nullopt},
        CounterCase{"NotNumbers", "a (b/c)", std::nullopt},
        CounterCase{"AHugeTotal", "x (1/99999999)", std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BinarySets, GatherBySubjectAndAuthor) {
  // The positions in this list matter, because a set stores them as its parts: articles 0 and 2
  // are parts 2 and 1 of Poster's file, and article 4 repeats part 1.
  std::vector<BinaryCandidate> articles = {
      {"\"big.iso\" yEnc (2/3)", "Poster"}, {"talk", "Someone"},
      {"\"big.iso\" yEnc (1/3)", "Poster"}, {"\"big.iso\" yEnc (1/3)", "Other"},
      {"\"big.iso\" yEnc (1/3)", "Poster"},  // a repost: the first counts
  };
  std::vector<BinarySet> sets = GatherBinaries(articles);
  // The article without a counter makes no set, and the same subject from another author makes one
  // of its own.
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].name, "big.iso");
  EXPECT_EQ(sets[0].author, "Poster");
  // Keyed by part number with the article's position as value: part 1 is article 2, not the repost
  // at 4.
  EXPECT_EQ(sets[0].parts, (std::map<int32, size_t>{{1, 2}, {2, 0}}));
  // The position of the article that carries part 1, although part 2 came earlier in the list.
  EXPECT_EQ(sets[0].Lead(), 2u);
  EXPECT_EQ(sets[0].Label(), "big.iso — 2 of 3 parts, missing 3");
  EXPECT_EQ(sets[1].author, "Other");
  EXPECT_EQ(sets[1].Label(), "big.iso — 1 of 3 parts, missing 2, 3");
}

TEST(BinarySets, LabelsSayAllPartsOrTheFirstMissing) {
  BinarySet set;
  set.name = "x.bin";
  set.total = 12;
  for (int32 n = 1; n <= 12; ++n) set.parts[n] = size_t(n);
  EXPECT_EQ(set.Label(), "x.bin — 12 of 12 parts");
  set.parts.erase(3);
  set.parts.erase(7);
  set.parts.erase(12);
  EXPECT_EQ(set.Label(), "x.bin — 9 of 12 parts, missing 3, 7, 12");
  set.total = 500;
  // The label names ten missing parts, here 3, 7, 12 and 13 to 19, and puts an ellipsis for the
  // rest, so its length stays bounded however large the total is.
  EXPECT_EQ(set.Label(), "x.bin — 9 of 500 parts, missing 3, 7, 12, 13, 14, 15, 16, 17, 18, 19, …");
}

// Without quotes the name is what the counter leaves over; a closing "- yEnc" is dropped from it
// as well.
TEST(BinarySets, TheNameIsTheQuotedOneOrTheRest) {
  EXPECT_EQ(GatherBinaries({{"pics of the trip (1/2)", "a"}})[0].name, "pics of the trip");
  EXPECT_EQ(GatherBinaries({{"backup.tar - yEnc (1/2)", "a"}})[0].name, "backup.tar");
}

}  // namespace
