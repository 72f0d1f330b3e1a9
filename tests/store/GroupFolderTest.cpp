// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/GroupFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Runs GroupFolder against a real news folder in a temporary home, and checks through the file
// system what it wrote, refused or removed. A group here is a real folder that carries a server
// attribute, and MakeGroup builds one by the calls in their needed order: the folder first, then
// its attributes. The folder "out" stands beside the groups in each test as one that exists but is
// no group.
class GroupFolderTest : public TempHomeTest {
 protected:
  void SetUp() override {
    // Makes News along with "out", so it has to come before SetTo, which opens that folder.
    fs::create_directories(newsPath_ + "/out");
    news_.SetTo(newsPath_.c_str());
    ASSERT_EQ(news_.InitCheck(), B_OK);
  }
  std::string PathOf(const std::string& name) const { return newsPath_ + "/" + name; }
  // An ASSERT that fails in here leaves this helper alone; the test that called it goes on.
  void MakeGroup(const std::string& name, const std::string& server) {
    GroupFolder folder(news_, name);
    ASSERT_EQ(folder.Create(), B_OK);
    ASSERT_EQ(folder.WriteServer(server), B_OK);
    ASSERT_EQ(folder.WriteLastArticle(GroupFolder::kNoArticle), B_OK);
  }

  std::string newsPath_ = Home() + "/News";
  BDirectory news_;
};

TEST_F(GroupFolderTest, ANewGroupHoldsItsServerAndNoArticleYet) {
  MakeGroup("comp.lang.c", "news.example.net");
  // The attribute keeps the closing NUL: 16 characters and 1 make 17. The length is given because
  // a string built from the literal alone would stop before the NUL.
  EXPECT_EQ(disk::Xattr(PathOf("comp.lang.c"), "PARCH:Server"), std::string("news.example.net\0", 17));
  int32 minusOne = -1;
  EXPECT_EQ(disk::Xattr(PathOf("comp.lang.c"), "PARCH:LastArticle"),
            std::string(reinterpret_cast<const char*>(&minusOne), 4));
  GroupFolder folder(news_, "comp.lang.c");
  std::string server;
  int32 last = 0;
  // The result counts the stored bytes, NUL included, while the string comes back without it.
  EXPECT_EQ(folder.ReadServer(&server), 17);
  EXPECT_EQ(server, "news.example.net");
  EXPECT_EQ(folder.ReadLastArticle(&last), 4);
  EXPECT_EQ(last, -1);
}

TEST_F(GroupFolderTest, ATakenNameIsNotCreatedAgain) {
  MakeGroup("comp.lang.c", "a.example");
  EXPECT_EQ(GroupFolder(news_, "comp.lang.c").Create(), B_FILE_EXISTS);
  // Any folder of that name is enough to refuse, whether or not it is a group.
  EXPECT_EQ(GroupFolder(news_, "out").Create(), B_FILE_EXISTS);
  for (const char* name : {"", ".", "..", "a/b", "../../etc"})
    EXPECT_EQ(GroupFolder(news_, name).Create(), B_BAD_VALUE) << name;
}

TEST_F(GroupFolderTest, OnlyARealFolderWithAServerCountsAsGroup) {
  MakeGroup("real.group", "news");
  fs::create_directory(PathOf("no.server"));
  fs::create_directory(PathOf("empty.server"));
  disk::SetXattr(PathOf("empty.server"), "PARCH:Server", "");
  disk::Write(PathOf("a.file"), "");
  // The file carries a proper server attribute, so its type is all that keeps it from counting.
  // The link likewise leads to a real group and must still be judged as a link.
  disk::SetXattr(PathOf("a.file"), "PARCH:Server", std::string("news\0", 5));
  fs::create_directory_symlink(PathOf("real.group"), PathOf("a.link"));
  struct Row {
    const char* name;
    bool group;
  };
  for (Row row : {Row{"real.group", true}, Row{"no.server", false}, Row{"empty.server", false},
                  Row{"a.file", false}, Row{"a.link", false}, Row{"out", false},
                  Row{"missing", false}, Row{"..", false}})
    EXPECT_EQ(GroupFolder(news_, row.name).IsGroup(), row.group) << row.name;
}

TEST_F(GroupFolderTest, ALastArticleOfAnotherSizeIsNoNumber) {
  MakeGroup("g", "news");
  // Two bytes of text, where a number takes the four of an int32. The read fails and leaves the
  // caller's 7 as it was.
  disk::SetXattr(PathOf("g"), "PARCH:LastArticle", "12");
  int32 last = 7;
  EXPECT_LT(GroupFolder(news_, "g").ReadLastArticle(&last), 0);
  EXPECT_EQ(last, 7);
}

TEST_F(GroupFolderTest, RemoveWithArticlesTakesTheFilesAndTheFolder) {
  MakeGroup("g", "news");
  disk::Write(PathOf("g/one@example"), "Subject: one\n");
  disk::Write(PathOf("g/two@example"), "Subject: two\n");
  EXPECT_EQ(GroupFolder(news_, "g").RemoveWithArticles(), B_OK);
  EXPECT_FALSE(fs::exists(PathOf("g")));
  EXPECT_TRUE(fs::exists(PathOf("out")));
}

TEST_F(GroupFolderTest, RemoveWithArticlesLeavesEverythingWhenItHoldsMore) {
  MakeGroup("g", "news");
  disk::Write(PathOf("g/one@example"), "Subject: one\n");
  // A folder among the articles stops the removal before the first file is deleted, so one@example
  // has to survive too.
  fs::create_directory(PathOf("g/keep"));
  EXPECT_EQ(GroupFolder(news_, "g").RemoveWithArticles(), B_DIRECTORY_NOT_EMPTY);
  EXPECT_TRUE(fs::exists(PathOf("g/one@example")));
  EXPECT_TRUE(fs::exists(PathOf("g/keep")));
}

TEST_F(GroupFolderTest, RemoveWithArticlesRefusesWhatIsNoGroup) {
  disk::Write(PathOf("out/20231218.090507.me@example"), "pending\n");
  MakeGroup("target", "news");
  disk::Write(PathOf("target/article"), "x\n");
  // Were the link followed, the article in "target" would be lost; that file is looked for at the
  // end, as is the pending one in "out".
  fs::create_directory_symlink(PathOf("target"), PathOf("link"));
  for (const char* name : {"out", "link", "missing", ".."})
    EXPECT_EQ(GroupFolder(news_, name).RemoveWithArticles(), B_BAD_VALUE) << name;
  EXPECT_TRUE(fs::exists(PathOf("out/20231218.090507.me@example")));
  EXPECT_TRUE(fs::exists(PathOf("target/article")));
}

}  // namespace
