// Finding a stored article by its message-id: by the attribute, whatever
// the file is called, and only in group folders.
#include "store/ArticlePlace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/storage/Directory.h"
#include "store/GroupFolder.h"
#include "store/NewsFile.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

class ArticlePlaceTest : public TempHomeTest {
 protected:
  void SetUp() override {
    fs::create_directories(newsPath_ + "/out");
    news_.SetTo(newsPath_.c_str());
    ASSERT_EQ(news_.InitCheck(), B_OK);
  }
  // Writing the server is what turns the plain folder into a group. Create has to come first,
  // because the server is kept as an attribute of that folder.
  void MakeGroup(const std::string& name) {
    GroupFolder folder(news_, name);
    ASSERT_EQ(folder.Create(), B_OK);
    ASSERT_EQ(folder.WriteServer("news.example.net"), B_OK);
  }
  // The file name and the message-id are separate arguments, so that a test can store an article
  // whose name differs from its id.
  void Store(const std::string& folder, const std::string& name, const std::string& id) {
    disk::Write(newsPath_ + "/" + folder + "/" + name, "Subject: x\n");
    NewsFile file((newsPath_ + "/" + folder + "/" + name).c_str(), B_READ_WRITE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    // The setter returns the number of bytes written, so success is a positive count and not B_OK.
    ASSERT_GT(file.SetMsgID(id.c_str()), 0);
  }

  std::string newsPath_ = Home() + "/News";
  BDirectory news_;
};

TEST_F(ArticlePlaceTest, FindsTheArticleUnderItsNameWhenItsMessageIdAttributeSaysSo) {
  MakeGroup("comp.lang.c");
  MakeGroup("comp.lang.d");
  Store("comp.lang.c", "a_b@example.net", "a/b@example.net");
  Store("comp.lang.d", "c@example.net", "c@example.net");
  // A name that looks right over another article's id is no match: "a/d"
  // and "a_d" share a name.
  Store("comp.lang.d", "a_d@example.net", "a/d@example.net");

  std::optional<ArticlePlace> slash = ArticlePlace::Find(news_, "a/b@example.net");
  ASSERT_TRUE(slash);
  EXPECT_EQ(slash->group, "comp.lang.c");
  EXPECT_EQ(slash->fileName, "a_b@example.net");
  std::optional<ArticlePlace> plain = ArticlePlace::Find(news_, "c@example.net");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->group, "comp.lang.d");
  EXPECT_EQ(plain->fileName, "c@example.net");
  EXPECT_FALSE(ArticlePlace::Find(news_, "a_d@example.net"));
  EXPECT_TRUE(ArticlePlace::Find(news_, "a/d@example.net"));
  EXPECT_FALSE(ArticlePlace::Find(news_, "missing@example.net"));
  EXPECT_FALSE(ArticlePlace::Find(news_, ""));
}

TEST_F(ArticlePlaceTest, AGroupFindsAnArticleByItsNumber) {
  MakeGroup("g");
  Store("g", "a@example.net", "a@example.net");
  Store("g", "b@example.net", "b@example.net");
  // SetMsgNumber takes a pointer, so the numbers need variables of their own.
  int32 seven = 7, eight = 8;
  NewsFile((newsPath_ + "/g/a@example.net").c_str(), B_READ_WRITE).SetMsgNumber(&seven);
  NewsFile((newsPath_ + "/g/b@example.net").c_str(), B_READ_WRITE).SetMsgNumber(&eight);
  GroupFolder group(news_, "g");
  EXPECT_EQ(group.ArticleWithNumber(8), "b@example.net");
  // An unused number, zero and a missing group folder all give an empty name, not an error.
  EXPECT_EQ(group.ArticleWithNumber(9), "");
  EXPECT_EQ(group.ArticleWithNumber(0), "");
  EXPECT_EQ(GroupFolder(news_, "missing").ArticleWithNumber(7), "");
}

TEST_F(ArticlePlaceTest, SearchesGroupFoldersOnly) {
  // The outbox and a folder without a server are no groups.
  Store("out", "mine@example.net", "mine@example.net");
  // Made without MakeGroup, so it has no server attribute. The article stored in it is otherwise
  // complete, which leaves the folder as the only reason not to find it.
  fs::create_directory(newsPath_ + "/stray");
  Store("stray", "s@example.net", "s@example.net");
  MakeGroup("g");
  // A folder inside a real group, named like a message-id, must not pass for an article.
  fs::create_directory(newsPath_ + "/g/sub@example.net");
  EXPECT_FALSE(ArticlePlace::Find(news_, "mine@example.net"));
  EXPECT_FALSE(ArticlePlace::Find(news_, "s@example.net"));
  EXPECT_FALSE(ArticlePlace::Find(news_, "sub@example.net"));
}

}  // namespace
