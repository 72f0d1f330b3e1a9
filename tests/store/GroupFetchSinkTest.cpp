// The group fetch sink fed as the header families feed it: which numbers
// a fetch asks for, every header stored whole, and the group's number
// moving only over what was dealt with and stored, never backwards.
#include "store/GroupFetchSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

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
    GroupFolder folder(alldirs->News(), kGroup);
    EXPECT_EQ(folder.WriteLastArticle(stored), B_OK);
    EXPECT_EQ(folder.WriteBacklog(backlog), B_OK);
    folder_ = BDirectory(Path().c_str());
    return std::make_unique<GroupFetchSink>(alldirs->News(), folder_, kGroup);
  }
  std::string Path(const std::string& name = "") const {
    return Home() + "/News/" + kGroup + (name.empty() ? "" : "/" + name);
  }
  int32 LastArticle() const { return GroupFolder(alldirs->News(), kGroup).LastArticle(); }
  static std::string Headers(int64 n) {
    return "Subject: article " + std::to_string(n) + "\nFrom: a@b\nMessage-ID: <" + Id(n) + ">\n";
  }
  static std::string Id(int64 n) { return "art" + std::to_string(n) + "@x"; }

  std::unique_ptr<NewsDirs> dirs_;
  BDirectory folder_;
};

struct RangeCase {
  const char* name;
  int32 stored;
  int32 backlog;
  int32 highest;
  int32 perFetch;
  int64 first;
  int64 last;
};

class NewRanges : public GroupFetchSinkTest, public ::testing::WithParamInterface<RangeCase> {};

}  // namespace

TEST_P(NewRanges, AskForTheNewNumbersOnly) {
  const RangeCase& c = GetParam();
  GroupFetchSink::Range range = Sink(c.stored, c.backlog)->NewRange(c.highest, c.perFetch);
  EXPECT_EQ(range.first, c.first);
  EXPECT_EQ(range.last, c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewRanges,
    ::testing::Values(RangeCase{"FirstFetchTakesTheBacklog", -1, 25, 1000, 50000, 976, 1000},
                      RangeCase{"FirstFetchOfTheWholeBacklog", -1, GroupFolder::kWholeBacklog, 1000, 50000, 1, 1000},
                      RangeCase{"NeverBelowOne", -1, 25, 10, 50000, 1, 10},
                      RangeCase{"GoesOnAfterTheStoredNumber", 990, 25, 1000, 50000, 991, 1000},
                      RangeCase{"NothingNew", 1000, 25, 1000, 50000, 1001, 1000},
                      RangeCase{"TheOldestOfAFetchsShare", 10, 25, 2000000, 100, 11, 110}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupFetchSinkTest, OlderNumbersAreBelowTheLowestStored) {
  std::unique_ptr<GroupFetchSink> empty = Sink(60);
  GroupFetchSink::Range fresh = empty->NewRange(80, 50000);
  // Nothing stored: below where the fetches went on from.
  EXPECT_EQ(empty->OlderRange(10, fresh).first, 51);
  EXPECT_EQ(empty->OlderRange(10, fresh).last, 60);
  std::unique_ptr<GroupFetchSink> sink = Sink(60);
  ASSERT_EQ(sink->Add(50, Id(50), Id(50), Headers(50)), GroupFetchSink::Added::kTaken);
  GroupFetchSink::Range older = Sink(60)->OlderRange(100, fresh);
  EXPECT_EQ(older.first, 1);
  EXPECT_EQ(older.last, 49);
}

TEST_F(GroupFetchSinkTest, WhereAFetchBeginsIsKnownEarlyOnlyAfterAStoredNumberOrForAWholeBacklog) {
  EXPECT_EQ(Sink(5)->KnownFirst(), 6);
  EXPECT_EQ(Sink(-1, GroupFolder::kWholeBacklog)->KnownFirst(), 1);
  EXPECT_EQ(Sink(-1)->KnownFirst(), std::nullopt);
}

namespace {
class Writers : public GroupFetchSinkTest, public ::testing::WithParamInterface<unsigned> {};
}  // namespace

TEST_P(Writers, StoreEveryHeaderWholeAndMoveTheNumberOverThem) {
  std::unique_ptr<GroupFetchSink> sink = Sink(0);
  sink->StartWriters(GetParam());
  for (int64 n = 1; n <= 20; ++n) ASSERT_EQ(sink->Add(n, Id(n), Id(n), Headers(n)), GroupFetchSink::Added::kTaken);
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
  sink->Add(3, Id(3), tooLong, Headers(3));
  sink->Settle();
  EXPECT_TRUE(sink->HasFailed());
  ASSERT_TRUE(sink->Failed());
  EXPECT_EQ(sink->Failed()->number, 3);
  EXPECT_EQ(sink->Failed()->name, tooLong);
  EXPECT_EQ(sink->Add(4, Id(4), Id(4), Headers(4)), GroupFetchSink::Added::kFailed);
  EXPECT_EQ(sink->StoredThrough(10), 2);
  sink->EndedAt({1, 10}, 10);
  EXPECT_EQ(LastArticle(), 2);
}

INSTANTIATE_TEST_SUITE_P(OnTheCallersThreadOrOnWriters, Writers, ::testing::Values(0u, 4u));

TEST_F(GroupFetchSinkTest, TheNumberNeverGoesBackwards) {
  Sink(100)->Completed(50);
  EXPECT_EQ(LastArticle(), 100);
  Sink(100)->EndedAt({1, 200}, 80);
  EXPECT_EQ(LastArticle(), 100);
}

TEST_F(GroupFetchSinkTest, AFetchThatDealtWithNothingLeavesTheNumber) {
  Sink(10)->EndedAt({11, 20}, 10);
  EXPECT_EQ(LastArticle(), 10);
  Sink(10)->EndedAt({11, 20}, 15);
  EXPECT_EQ(LastArticle(), 15);
}

// A header met again keeps the stored file: its body, state and location.
TEST_F(GroupFetchSinkTest, AnArticleStoredAlreadyIsKept) {
  disk::Write(Path(Id(1)), "Subject: with its body\n\nthe body\n");
  {
    NewsFile stored(Path(Id(1)).c_str(), B_READ_WRITE);
    int32 one = 1;
    stored.SetMsgNumber(&one);
    stored.SetMsgID(Id(1).c_str());
    stored.SetState(ArticleState::kRead);
  }
  std::unique_ptr<GroupFetchSink> sink = Sink(0);
  EXPECT_EQ(sink->Add(1, Id(1), Id(1), Headers(1)), GroupFetchSink::Added::kTaken);
  EXPECT_EQ(disk::Read(Path(Id(1))), "Subject: with its body\n\nthe body\n");
}
