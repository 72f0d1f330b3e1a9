// SPDX-License-Identifier: GPL-3.0-or-later
// The body sink fed as the article family feeds it: what the stored file
// says, and an article that replaces it only when it came whole.
#include "store/BodySink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "kit/storage/StorageDefs.h"
#include "store/NewsFile.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempHome.h"

namespace {

const char kHeader[] = "Subject: s\nFrom: a@b\n";
const char kWhole[] = "Path: x!y\nSubject: s\nFrom: a@b\n\nfirst\nsecond\n";

class BodySinkTest : public TempHomeTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Folder());
    disk::Write(Path(), kHeader);
    NewsFile file(Path().c_str(), B_READ_WRITE);
    file.SetMsgID("a@x");
    file.SetState(ArticleState::kRead);
    file.SetHasBody(false);
    folder_ = BDirectory(Folder().c_str());
  }
  std::string Folder() const { return Home() + "/News/misc.test"; }
  std::string Path() const { return Folder() + "/a@x"; }
  void Feed(BodySink& sink) {
    sink.Begin("a@x");
    sink.Append("Path: x!y\nSubject: s\nFrom: a@b\n");
    sink.Append("\n");
    sink.Append("first\nsecond\n");
  }

  BDirectory folder_;
};

}  // namespace

TEST_F(BodySinkTest, LooksAtTheStoredFile) {
  BodySink sink(folder_);
  BodySink::Stored stored = sink.Look("a@x");
  EXPECT_EQ(stored.status, B_OK);
  EXPECT_FALSE(stored.hasBody);
  EXPECT_EQ(stored.id, "a@x");
  EXPECT_EQ(sink.Look("gone@x").status, B_ENTRY_NOT_FOUND);
  EXPECT_EQ(sink.Look("../../escape").status, B_BAD_VALUE);
}

TEST_F(BodySinkTest, AWholeArticleTakesThePlaceOfTheStoredOneWithItsAttributes) {
  BodySink sink(folder_);
  Feed(sink);
  ASSERT_EQ(sink.Commit(2), B_OK);
  EXPECT_EQ(disk::Read(Path()), kWhole);
  NewsFile file(Path().c_str(), B_READ_ONLY);
  EXPECT_TRUE(file.HasBody());
  EXPECT_EQ(file.State(), ArticleState::kRead);
  EXPECT_EQ(file.MsgID(), "a@x");
  EXPECT_EQ(file.Lines(), 2);
  EXPECT_TRUE(sink.Look("a@x").hasBody);
}

TEST_F(BodySinkTest, AnArticleThatDidNotComeWholeLeavesTheStoredOne) {
  BodySink sink(folder_);
  Feed(sink);
  sink.Discard();
  // Begun again: what came before goes.
  Feed(sink);
  sink.Begin("a@x");
  sink.Discard();
  EXPECT_EQ(disk::Read(Path()), kHeader);
  EXPECT_FALSE(NewsFile(Path().c_str(), B_READ_ONLY).HasBody());
  for (const auto& entry : std::filesystem::directory_iterator(Folder()))
    EXPECT_EQ(entry.path().filename(), "a@x") << "nothing staged is left";
}

// Removed while its article came in: it is not made again.
TEST_F(BodySinkTest, AFileRemovedMeanwhileStaysRemoved) {
  BodySink sink(folder_);
  Feed(sink);
  ASSERT_EQ(std::remove(Path().c_str()), 0);
  EXPECT_EQ(sink.Commit(2), B_ENTRY_NOT_FOUND);
  EXPECT_TRUE(std::filesystem::is_empty(Folder()));
}

namespace {

// Many articles, each with the stored file's attributes, handed over faster
// than the store thread puts them in place.
class BodySinkLaterTest : public TempHomeTest {
 protected:
  void MakeFolder() {
    std::filesystem::create_directories(Folder());
    for (int i = 0; i < kCount; ++i) {
      disk::Write(Path(i), kHeader);
      NewsFile file(Path(i).c_str(), B_READ_WRITE);
      file.SetMsgID(Name(i).c_str());
      file.SetState(ArticleState::kRead);
      file.SetHasBody(false);
    }
    folder_ = BDirectory(Folder().c_str());
  }
  static std::string Name(int i) { return "a" + std::to_string(i) + "@x"; }
  std::string Folder() const { return Home() + "/News/misc.test"; }
  std::string Path(int i) const { return Folder() + "/" + Name(i); }
  static std::string Whole(int i, size_t bodyBytes) {
    std::string text = "Path: x!y\nSubject: s\nFrom: a@b\n\n";
    text += "body of " + Name(i) + "\n";
    while (text.size() < bodyBytes) text += "more of the body of " + Name(i) + "\n";
    return text;
  }
  // A failure said at once counts as one given later.
  static void Hand(BodySink& sink, int i, size_t bodyBytes, std::vector<BodySink::Failure>* failures) {
    sink.Begin(Name(i));
    sink.Append(Whole(i, bodyBytes));
    if (status_t status = sink.CommitLater(2, i); status != B_OK) failures->push_back({i, status});
    for (const BodySink::Failure& failure : sink.Failures()) failures->push_back(failure);
  }
  // Whole, with its attributes and the body marked, or as it was.
  void ExpectWhole(int i, size_t bodyBytes) const {
    EXPECT_EQ(disk::Read(Path(i)), Whole(i, bodyBytes)) << Name(i);
    NewsFile file(Path(i).c_str(), B_READ_ONLY);
    EXPECT_TRUE(file.HasBody()) << Name(i);
    EXPECT_EQ(file.State(), ArticleState::kRead) << Name(i);
    EXPECT_EQ(file.MsgID(), Name(i));
  }
  void ExpectAsItWas(int i) const {
    EXPECT_EQ(disk::Read(Path(i)), kHeader) << Name(i);
    EXPECT_FALSE(NewsFile(Path(i).c_str(), B_READ_ONLY).HasBody()) << Name(i);
  }
  void ExpectNothingStaged() const {
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      (void)entry;
      ++entries;
    }
    EXPECT_LE(entries, size_t(kCount)) << "nothing staged is left";
  }

  static constexpr int kCount = 100;
  BDirectory folder_;
};

}  // namespace

// A failure names its own article and the rest still go in place.
TEST_F(BodySinkLaterTest, EveryArticleHandedOverIsPutInPlaceWholeAndAFailureNamesItsOwn) {
  MakeFolder();
  ASSERT_EQ(std::remove(Path(50).c_str()), 0);
  std::vector<BodySink::Failure> failures;
  {
    BodySink sink(folder_);
    for (int i = 0; i < kCount; ++i) Hand(sink, i, 3000, &failures);
    for (const BodySink::Failure& failure : sink.Settle()) failures.push_back(failure);
    for (int i = 0; i < kCount; ++i)
      if (i != 50) ExpectWhole(i, 3000);
    EXPECT_TRUE(sink.Settle().empty()) << "each failure is given once";
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].tag, 50);
  EXPECT_EQ(failures[0].status, B_ENTRY_NOT_FOUND);
  EXPECT_FALSE(std::filesystem::exists(Path(50))) << "a file removed meanwhile stays removed";
  ExpectNothingStaged();
}

// The sink going puts in place what was handed over first.
TEST_F(BodySinkLaterTest, ASinkThatGoesPutsInPlaceWhatWasHandedOver) {
  MakeFolder();
  {
    BodySink sink(folder_);
    std::vector<BodySink::Failure> failures;
    for (int i = 0; i < kCount; ++i) Hand(sink, i, 200, &failures);
    EXPECT_TRUE(failures.empty());
  }
  for (int i = 0; i < kCount; ++i) ExpectWhole(i, 200);
  ExpectNothingStaged();
}

namespace {

class BodySinkNoRoomTest : public BodySinkLaterTest {
 protected:
  void SetUp() override {
    BodySinkLaterTest::SetUp();
    disk_ = std::make_unique<SmallDisk>(Home() + "/News", 2 * 1024 * 1024);
  }
  std::unique_ptr<SmallDisk> disk_;
};

}  // namespace

// Put in place in the order they came: the first the disk refuses is the
// last tried, though smaller ones after it would fit; none is half there.
// The third is refused only when it is put in place, on the store thread,
// or while it is written: then what it took may leave no room for one
// before it that still waits, and that one is the first refused.
class BodySinkRefusedTest : public BodySinkNoRoomTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(BodySinkRefusedTest, TheFirstArticleTheDiskRefusesEndsThemAll) {
  if (!disk_->Usable()) GTEST_SKIP() << disk_->Why();
  MakeFolder();
  // Each of the first two takes three pages more than its header did.
  disk_->FillLeaving(8 * 4096);
  std::vector<BodySink::Failure> failures;
  {
    BodySink sink(folder_);
    Hand(sink, 0, 12000, &failures);
    Hand(sink, 1, 12000, &failures);
    Hand(sink, 2, GetParam(), &failures);
    for (int i = 3; i < 10; ++i) Hand(sink, i, 100, &failures);
    for (const BodySink::Failure& failure : sink.Settle()) failures.push_back(failure);
  }
  ASSERT_EQ(failures.size(), 1u);
  const int refused = int(failures[0].tag);
  if (GetParam() < 64 * 1024) EXPECT_EQ(refused, 2);
  EXPECT_LE(refused, 2);
  EXPECT_TRUE(is_out_of_room(failures[0].status)) << failures[0].status;
  for (int i = 0; i < refused; ++i) ExpectWhole(i, 12000);
  for (int i = refused; i < kCount; ++i) ExpectAsItWas(i);
  ExpectNothingStaged();
}

INSTANTIATE_TEST_SUITE_P(Sizes, BodySinkRefusedTest, ::testing::Values(size_t(40000), size_t(100000)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return info.param > 64 * 1024 ? std::string("WhileWritten") : std::string("WhenPutInPlace");
                         });
