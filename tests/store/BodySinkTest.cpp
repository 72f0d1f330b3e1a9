// The body sink fed as the article family feeds it: what the stored file
// says, and an article that replaces it only when it came whole.
#include "store/BodySink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "store/NewsFile.h"
#include "tests/support/DiskHelpers.h"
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
