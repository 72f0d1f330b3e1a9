// SPDX-License-Identifier: GPL-3.0-or-later
// When a draft is written: a few seconds after the last change, and at
// least every half minute while the changes go on; by the test clock.
#include "compose/DraftKeeper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/support/Clock.h"
#include "tests/prefs/NewsHome.h"

namespace {

constexpr bigtime_t kSecond = 1'000'000;

class DraftKeeperTest : public NewsHomeTest {
 protected:
  std::string DraftsPath(const std::string& leaf = "") const {
    return DataHome() + "/Parchlet/drafts" + (leaf.empty() ? "" : "/" + leaf);
  }
  TestClock clock_{1702890307};
};

TEST_F(DraftKeeperTest, ADraftIsDueAQuietSpanAfterTheLastChange) {
  DraftKeeper keeper;
  EXPECT_FALSE(keeper.HasUnsaved());
  keeper.Changed();
  EXPECT_TRUE(keeper.HasUnsaved());
  EXPECT_GT(keeper.DueIn(), DraftKeeper::kQuiet - kSecond / 10);
  clock_.Advance(2 * kSecond);
  keeper.Changed();
  // Each change moves the moment on.
  EXPECT_GT(keeper.DueIn(), 2 * kSecond);
  clock_.Advance(DraftKeeper::kQuiet);
  EXPECT_EQ(keeper.DueIn(), 0);
}

TEST_F(DraftKeeperTest, SteadyChangesAreWrittenAtLeastEveryLongestSpan) {
  DraftKeeper keeper;
  keeper.Changed();
  for (bigtime_t passed = 0; passed + kSecond < DraftKeeper::kLongest; passed += kSecond) {
    EXPECT_GT(keeper.DueIn(), 0) << passed;
    clock_.Advance(kSecond);
    keeper.Changed();
  }
  clock_.Advance(kSecond);
  EXPECT_EQ(keeper.DueIn(), 0);
}

TEST_F(DraftKeeperTest, AWrittenDraftHoldsTheArticleAndItsTime) {
  ArticleDraft draft;
  draft.newsgroups = "comp.lang.c";
  draft.subject = "Hello";
  draft.body = "Text.\n";
  draft.identity = "work";
  DraftKeeper keeper;
  keeper.Changed();
  ASSERT_EQ(keeper.Write(DraftKeeper::RecordOf(draft)), B_OK);
  EXPECT_FALSE(keeper.HasUnsaved());
  std::optional<DraftRecord> record = draft_folder::Read(keeper.Name());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->saved, 1702890307);
  ArticleDraft back = DraftKeeper::DraftOf(*record);
  EXPECT_EQ(back.newsgroups, "comp.lang.c");
  EXPECT_EQ(back.subject, "Hello");
  EXPECT_EQ(back.body, "Text.\n");
  EXPECT_EQ(back.bodyLines, 1);
  EXPECT_EQ(back.identity, std::optional<std::string>("work"));
  keeper.Remove();
  EXPECT_FALSE(std::filesystem::exists(DraftsPath(keeper.Name())));
}

// A window that goes on with a draft left behind writes its own, and only
// then lets the old one go: one of the two is always there.
TEST_F(DraftKeeperTest, ADraftTakenOverGoesOnceTheNewOneIsWritten) {
  std::string left = "draft-1-1-1";
  ASSERT_EQ(draft_folder::Write(left, DraftRecord{}), B_OK);
  DraftKeeper keeper(left);
  EXPECT_NE(keeper.Name(), left);
  EXPECT_TRUE(std::filesystem::exists(DraftsPath(left)));
  ASSERT_EQ(keeper.Write(DraftRecord{}), B_OK);
  EXPECT_FALSE(std::filesystem::exists(DraftsPath(left)));
  EXPECT_TRUE(std::filesystem::exists(DraftsPath(keeper.Name())));

  ASSERT_EQ(draft_folder::Write(left, DraftRecord{}), B_OK);
  DraftKeeper discarded(left);
  discarded.Remove();
  EXPECT_FALSE(std::filesystem::exists(DraftsPath(left)));
}

}  // namespace
