// SPDX-License-Identifier: GPL-3.0-or-later
// The group fetch sink fed as the header families feed it: which numbers
// a fetch asks for, every header stored whole, and the group's number
// moving only over what was dealt with and stored, never backwards.
#include "store/GroupFetchSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/support/Clock.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

// Drives GroupFetchSink through a fetch without a server: NewRange turns the reply's numbers into
// the range to ask for, Add takes the headers, Settle waits for the writers, and Checkpoint,
// Completed or EndedAt note how far the fetch got. The state that counts is on disk, namely the
// article files and the group's last number, and the tests read both back from there. That number
// says where the next fetch begins, so it may not pass an article that failed to be stored. Some
// tests run both without writer threads and with four.
constexpr char kGroup[] = "misc.test";

class GroupFetchSinkTest : public TempHomeTest {
 protected:
  void SetUp() override {
    dirs_ = std::make_unique<NewsDirs>();
    alldirs = dirs_.get();
    GroupFolder folder(alldirs->News(), kGroup);
    ASSERT_EQ(folder.Create(), B_OK);
    ASSERT_EQ(folder.WriteServer("news.example"), B_OK);
  }
  void TearDown() override { alldirs = nullptr; }

  // A sink on the group as it stands, with `stored` noted first.
  std::unique_ptr<GroupFetchSink> Sink(int32 stored, int32 backlog = GroupFolder::kDefaultBacklog) {
    // Each call writes the last number and the backlog anew but leaves stored articles alone, so a
    // second sink finds the files of the first and a number that was put back.
    GroupFolder folder(alldirs->News(), kGroup);
    EXPECT_EQ(folder.WriteLastArticle(stored), B_OK);
    EXPECT_EQ(folder.WriteBacklog(backlog), B_OK);
    folder_ = BDirectory(Path().c_str());
    return std::make_unique<GroupFetchSink>(alldirs->News(), folder_, kGroup);
  }
  std::string Path(const std::string& name = "") const {
    return Home() + "/News/" + kGroup + (name.empty() ? "" : "/" + name);
  }
  // Reads through a new GroupFolder, so the answer is what was written to the group and not what a
  // sink remembers.
  int32 LastArticle() const { return GroupFolder(alldirs->News(), kGroup).LastArticle(); }
  static std::string Headers(int64 n) {
    return "Subject: article " + std::to_string(n) + "\nFrom: a@b\nMessage-ID: <" + Id(n) + ">\n";
  }
  static std::string Id(int64 n) { return "art" + std::to_string(n) + "@x"; }

  std::unique_ptr<NewsDirs> dirs_;
  BDirectory folder_;
};

using Numbers = GroupFetchSink::Numbers;
using Meeting = GroupFetchSink::Meeting;

// A range whose first is above its last asks for nothing, as in 1001 to 1000.
struct RangeCase {
  const char* name;
  int32 stored;
  int32 backlog;
  Numbers numbers;  // of the GROUP reply: count, first, last
  int32 perFetch;
  int64 first;
  int64 last;
  Meeting meeting = Meeting::kUsual;
  int32 noted = -2;  // the number noted once the range is known; -2: `stored`
};

// GoogleTest finds this by its argument's type and prints the case's name when a test fails,
// instead of the bytes of the struct.
void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class NewRanges : public GroupFetchSinkTest, public ::testing::WithParamInterface<RangeCase> {};

}  // namespace

TEST_P(NewRanges, AskForTheNewNumbersOnlyAndNoneTheServerLacks) {
  const RangeCase& c = GetParam();
  Meeting meeting;
  // The sink is gone at the end of this statement, so the number checked below is one that
  // NewRange itself wrote.
  GroupFetchSink::Range range = Sink(c.stored, c.backlog)->NewRange(c.numbers, c.perFetch, &meeting);
  EXPECT_EQ(range.first, c.first);
  EXPECT_EQ(range.last, c.last);
  EXPECT_EQ(meeting, c.meeting);
  EXPECT_EQ(LastArticle(), c.noted == -2 ? c.stored : c.noted);
}

constexpr int32 kAll = GroupFolder::kWholeBacklog;

// A backlog of 25 that ends at 1000 begins at 1000 - 25 + 1 = 976, and never below the server's
// first number. After a stored 10 with at most 100 per fetch, the range is 11 to 110: the oldest
// come first, so the next fetch can go on without a gap. A stored 5000 above the server's last 120
// means a renumbering, and the number goes to one below the server's first: 0 for a first of 1,
// 100 for 101.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewRanges,
    ::testing::Values(
        RangeCase{"FirstFetchTakesTheBacklog", -1, 25, {1000, 1, 1000}, 50000, 976, 1000},
        RangeCase{"FirstFetchOfTheWholeBacklog", -1, kAll, {1000, 1, 1000}, 50000, 1, 1000},
        RangeCase{"TheWholeBacklogFromTheServersFirst", -1, kAll, {40, 1500001, 1500040}, 50000, 1500001, 1500040},
        RangeCase{"TheNewestOfAHighStart", -1, 25, {40, 1500001, 1500040}, 50000, 1500016, 1500040},
        RangeCase{"NoneBelowTheServersFirst", -1, 25, {5, 6, 10}, 50000, 6, 10},
        RangeCase{"GoesOnAfterTheStoredNumber", 990, 25, {1000, 1, 1000}, 50000, 991, 1000},
        RangeCase{"PastThoseExpiredMeanwhile", 100, 25, {101, 500, 600}, 50000, 500, 600},
        RangeCase{"NothingNew", 1000, 25, {1000, 1, 1000}, 50000, 1001, 1000},
        RangeCase{"TheOldestOfAFetchsShare", 10, 25, {2000000, 1, 2000000}, 100, 11, 110},
        RangeCase{"RenumberedFromItsFirstNumber", 5000, 25, {120, 1, 120}, 50000, 1, 120, Meeting::kRenumbered, 0},
        RangeCase{"RenumberedFromAHighFirst", 5000, 25, {20, 101, 120}, 10, 101, 110, Meeting::kRenumbered, 100},
        // RFC 3977's three empty groups: nothing to ask, nothing noted.
        RangeCase{"EmptyAllZero", 1000, 25, {0, 0, 0}, 50000, 1, 0},
        RangeCase{"EmptyLastBelowFirst", -1, 25, {0, 1001, 1000}, 50000, 1001, 1000},
        RangeCase{"EmptyByItsCount", 50, 25, {0, 40, 45}, 50000, 40, 39}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupFetchSinkTest, ANumberFromANewsrcBeyondTheServersIsCutToItOnce) {
  GroupFolder folder(alldirs->News(), kGroup);
  // The largest value an int32 holds: adding one to it in 32 bits would overflow, so the cut to
  // the server's last number has to come before that.
  ASSERT_EQ(folder.WriteNewsrcLast(INT32_MAX), B_OK);
  folder_ = BDirectory(Path().c_str());
  Meeting meeting;
  GroupFetchSink::Range range = GroupFetchSink(alldirs->News(), folder_, kGroup).NewRange({10, 1, 10}, 50000, &meeting);
  EXPECT_EQ(meeting, Meeting::kCutToServer);
  // Cut to 10, the fetch would begin at 11, above the server's last, so there is nothing to ask
  // for.
  EXPECT_GT(range.first, range.last);
  EXPECT_EQ(LastArticle(), 10);
  EXPECT_EQ(folder.NewsrcLast(), GroupFolder::kNoArticle);

  // Within the server's numbers it is taken as it is, and forgotten too.
  ASSERT_EQ(folder.WriteNewsrcLast(7), B_OK);
  range = GroupFetchSink(alldirs->News(), folder_, kGroup).NewRange({10, 1, 10}, 50000, &meeting);
  EXPECT_EQ(meeting, Meeting::kUsual);
  EXPECT_EQ(range.first, 8);
  EXPECT_EQ(folder.NewsrcLast(), GroupFolder::kNoArticle);
  // Forgotten, a number above the server's is a renumbering.
  ASSERT_EQ(folder.WriteLastArticle(50), B_OK);
  GroupFetchSink(alldirs->News(), folder_, kGroup).NewRange({10, 1, 10}, 50000, &meeting);
  EXPECT_EQ(meeting, Meeting::kRenumbered);
}

TEST_F(GroupFetchSinkTest, TheNumberNeverPassesTheServersLast) {
  std::unique_ptr<GroupFetchSink> sink = Sink(0);
  // The range isn't used, but the call is needed: it tells the sink that the server's last number
  // is 5, which then limits the 50 given to Completed.
  sink->NewRange({5, 1, 5}, 50000);
  ASSERT_EQ(sink->Completed(50), B_OK);
  EXPECT_EQ(LastArticle(), 5);
}

TEST_F(GroupFetchSinkTest, OlderNumbersAreBelowTheLowestStored) {
  std::unique_ptr<GroupFetchSink> empty = Sink(60);
  GroupFetchSink::Range fresh = empty->NewRange({80, 1, 80}, 50000);
  // Nothing stored: below where the fetches went on from.
  EXPECT_EQ(empty->OlderRange(10, fresh).first, 51);
  // The stored number is 60, so the ten older ones are 51 to 60.
  EXPECT_EQ(empty->OlderRange(10, fresh).last, 60);
  std::unique_ptr<GroupFetchSink> sink = Sink(60);
  // No writers were started and nothing settles here, so the file has to be in place when Add
  // returns.
  ASSERT_EQ(sink->Add(50, Id(50), Id(50), Headers(50)), GroupFetchSink::Added::kTaken);
  // The lowest stored article is 50, so the older ones end at 49, though the noted number is 60. A
  // hundred back from there would fall below 1, where the range stops.
  GroupFetchSink::Range older = Sink(60)->OlderRange(100, fresh);
  EXPECT_EQ(older.first, 1);
  EXPECT_EQ(older.last, 49);
  // None below the server's first.
  std::unique_ptr<GroupFetchSink> high = Sink(60);
  // Gives the sink a server whose first number is 30, which then bounds the older range from
  // below.
  fresh = high->NewRange({40, 30, 80}, 50000);
  EXPECT_EQ(high->OlderRange(100, fresh).first, 30);
}

// A whole backlog begins at the server's first number, known only once
// it has said it.
TEST_F(GroupFetchSinkTest, WhereAFetchBeginsIsKnownEarlyOnlyAfterAStoredNumber) {
  EXPECT_EQ(Sink(5)->KnownFirst(), 6);
  EXPECT_EQ(Sink(-1, GroupFolder::kWholeBacklog)->KnownFirst(), std::nullopt);
  // With a limited backlog the start is counted back from the server's last number, which isn't
  // known yet either.
  EXPECT_EQ(Sink(-1)->KnownFirst(), std::nullopt);
}

TEST_F(GroupFetchSinkTest, NoteTheNumberAsTheFetchGoesEveryTwoSeconds) {
  // Made before the sink, so the time that the checkpoints go by is the test's own and can be
  // moved on without waiting.
  TestClock clock(1700000000);
  std::unique_ptr<GroupFetchSink> sink = Sink(0);
  sink->NewRange({5000, 1, 5000}, 50000);
  sink->Add(1, Id(1), Id(1), Headers(1));
  EXPECT_FALSE(sink->CheckpointDue());
  clock.Advance(GroupFetchSink::kCheckpointTime);
  ASSERT_TRUE(sink->CheckpointDue());
  // Number 3 is noted though just article 1 was added: the caller says how far it has dealt with
  // the numbers, and not each of them needs to have a file.
  sink->Checkpoint(3);
  EXPECT_EQ(LastArticle(), 3);
  // Behind an article the writers could not store it stops there.
  sink->StartWriters(1);
  // Longer than the 255 bytes that common file systems allow for a name, so the article can't be
  // stored.
  const std::string tooLong(300, 'n');
  sink->Add(4, Id(4), tooLong, Headers(4));
  // Until the writers are done the failure may not be known, and the checkpoint could pass over
  // it.
  sink->Settle();
  sink->Checkpoint(10);
  EXPECT_EQ(LastArticle(), 3);
}

namespace {
// The parameter is the number of writer threads; with 0 the storing is done on the caller's
// thread.
class Writers : public GroupFetchSinkTest, public ::testing::WithParamInterface<unsigned> {};
}  // namespace

TEST_P(Writers, StoreEveryHeaderWholeAndMoveTheNumberOverThem) {
  std::unique_ptr<GroupFetchSink> sink = Sink(0);
  sink->StartWriters(GetParam());
  for (int64 n = 1; n <= 20; ++n) ASSERT_EQ(sink->Add(n, Id(n), Id(n), Headers(n)), GroupFetchSink::Added::kTaken);
  // Waits for the writers, so that a failure would be known and the files are there before the
  // number moves and they are read.
  sink->Settle();
  EXPECT_FALSE(sink->Failed());
  ASSERT_EQ(sink->Completed(20), B_OK);
  EXPECT_EQ(LastArticle(), 20);
  for (int64 n = 1; n <= 20; ++n) {
    NewsFile file(Path(Id(n)).c_str(), B_READ_ONLY);
    ASSERT_EQ(file.InitCheck(), B_OK) << n;
    EXPECT_TRUE(file.IsWhole());
    EXPECT_EQ(file.MsgNumber(), int32(n));
    EXPECT_EQ(file.MsgID(), Id(n));
    EXPECT_EQ(disk::Read(Path(Id(n))), Headers(n));
  }
}

// An article that can't be stored (here: a name no file system takes)
// holds the number below it, however far the fetch got.
TEST_P(Writers, HoldTheNumberBelowAnArticleThatCouldNotBeStored) {
  std::unique_ptr<GroupFetchSink> sink = Sink(0);
  sink->StartWriters(GetParam());
  const std::string tooLong(300, 'n');
  EXPECT_EQ(sink->Add(1, Id(1), Id(1), Headers(1)), GroupFetchSink::Added::kTaken);
  EXPECT_EQ(sink->Add(2, Id(2), Id(2), Headers(2)), GroupFetchSink::Added::kTaken);
  // The result goes unchecked because it depends on the writers: with threads, the failure may
  // come to light after Add has returned.
  sink->Add(3, Id(3), tooLong, Headers(3));
  sink->Settle();
  EXPECT_TRUE(sink->HasFailed());
  ASSERT_TRUE(sink->Failed());
  EXPECT_EQ(sink->Failed()->number, 3);
  EXPECT_EQ(sink->Failed()->name, tooLong);
  // This article is a good one, but after a failure the sink takes no more.
  EXPECT_EQ(sink->Add(4, Id(4), Id(4), Headers(4)), GroupFetchSink::Added::kFailed);
  EXPECT_EQ(sink->StoredThrough(10), 2);
  // The fetch got through to 10, but article 3 failed, so the number stops at 3 - 1 = 2.
  sink->EndedAt({1, 10}, 10);
  EXPECT_EQ(LastArticle(), 2);
}

// However the fetch ends (or never does), the number moves on with it.
TEST_P(Writers, NoteTheNumberAsTheFetchGoesEveryThousandArticles) {
  std::unique_ptr<GroupFetchSink> sink = Sink(0);
  sink->StartWriters(GetParam());
  sink->NewRange({5000, 1, 5000}, 50000);
  // Stops one short of the count that makes a checkpoint due, so the next Add is the one that tips
  // it.
  for (int64 n = 1; n < GroupFetchSink::kCheckpointArticles; ++n) sink->Add(n, Id(n), Id(n), Headers(n));
  EXPECT_FALSE(sink->CheckpointDue());
  sink->Add(1000, Id(1000), Id(1000), Headers(1000));
  ASSERT_TRUE(sink->CheckpointDue());
  sink->Settle();
  sink->Checkpoint(1200);
  EXPECT_EQ(LastArticle(), 1200);
  // Noting the number starts the count afresh.
  EXPECT_FALSE(sink->CheckpointDue());
}

INSTANTIATE_TEST_SUITE_P(OnTheCallersThreadOrOnWriters, Writers, ::testing::Values(0u, 4u));

TEST_F(GroupFetchSinkTest, TheNumberNeverGoesBackwards) {
  Sink(100)->Completed(50);
  EXPECT_EQ(LastArticle(), 100);
  // The fetch dealt with its range up to 80, which is still below the stored 100.
  Sink(100)->EndedAt({1, 200}, 80);
  EXPECT_EQ(LastArticle(), 100);
}

TEST_F(GroupFetchSinkTest, AFetchThatDealtWithNothingLeavesTheNumber) {
  // A range from 11 that ended at 10 dealt with none of its numbers; the one below that ended at
  // 15 dealt with five.
  Sink(10)->EndedAt({11, 20}, 10);
  EXPECT_EQ(LastArticle(), 10);
  Sink(10)->EndedAt({11, 20}, 15);
  EXPECT_EQ(LastArticle(), 15);
}

// A header met again keeps the stored file: its body, state and location.
TEST_F(GroupFetchSinkTest, AnArticleStoredAlreadyIsKept) {
  disk::Write(Path(Id(1)), "Subject: with its body\n\nthe body\n");
  {
    // The block closes the file, attributes written, before the sink meets it.
    NewsFile stored(Path(Id(1)).c_str(), B_READ_WRITE);
    int32 one = 1;
    stored.SetMsgNumber(&one);
    stored.SetMsgID(Id(1).c_str());
    stored.SetState(ArticleState::kRead);
  }
  std::unique_ptr<GroupFetchSink> sink = Sink(0);
  // Reported as taken although nothing is written, so an article that is already here doesn't hold
  // the number back.
  EXPECT_EQ(sink->Add(1, Id(1), Id(1), Headers(1)), GroupFetchSink::Added::kTaken);
  EXPECT_EQ(disk::Read(Path(Id(1))), "Subject: with its body\n\nthe body\n");
}
