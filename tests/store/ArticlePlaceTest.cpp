// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a stored article by its message-id: by the attribute, whatever
// the file is called, and only in group folders.
#include "store/ArticlePlace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "kit/storage/Directory.h"
#include "store/ArticleName.h"
#include "store/GroupFolder.h"
#include "store/NewArticle.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Works on a News folder in a temporary home. Tests lay down groups and articles through the
// helpers and then look them up through news_.
class ArticlePlaceTest : public TempHomeTest {
 protected:
  // The folder is made before news_ is set to it, since a BDirectory can not be set to a path that
  // does not exist. The outbox is created along with it, as a folder that must not be searched.
  void SetUp() override {
    fs::create_directories(newsPath_ + "/out");
    news_.SetTo(newsPath_.c_str());
    ASSERT_EQ(news_.InitCheck(), B_OK);
  }
  // The server written here is what makes the folder a group for the search; a folder without one
  // is passed over, as the "stray" folder below shows. A failed ASSERT leaves just this helper,
  // and the test goes on.
  void MakeGroup(const std::string& name) {
    GroupFolder folder(news_, name);
    ASSERT_EQ(folder.Create(), B_OK);
    ASSERT_EQ(folder.WriteServer("news.example.net"), B_OK);
  }
  // The file name and the message-id are given separately, so a test can make them disagree. The
  // folder must exist already. SetMsgID() returns the size written, hence a result above zero for
  // success.
  void Store(const std::string& folder, const std::string& name, const std::string& id) {
    disk::Write(newsPath_ + "/" + folder + "/" + name, "Subject: x\n");
    NewsFile file((newsPath_ + "/" + folder + "/" + name).c_str(), B_READ_WRITE);
    ASSERT_EQ(file.InitCheck(), B_OK);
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
  // An empty id is a plain miss, not an error.
  EXPECT_FALSE(ArticlePlace::Find(news_, ""));
}

TEST_F(ArticlePlaceTest, AGroupFindsAnArticleByItsNumber) {
  MakeGroup("g");
  Store("g", "a@example.net", "a@example.net");
  Store("g", "b@example.net", "b@example.net");
  int32 seven = 7, eight = 8;
  // The setter takes a pointer, hence the two variables. Each NewsFile is a temporary that is gone
  // at the end of its line, before the group is asked.
  NewsFile((newsPath_ + "/g/a@example.net").c_str(), B_READ_WRITE).SetMsgNumber(&seven);
  NewsFile((newsPath_ + "/g/b@example.net").c_str(), B_READ_WRITE).SetMsgNumber(&eight);
  GroupFolder group(news_, "g");
  EXPECT_EQ(group.ArticleWithNumber(8), "b@example.net");
  // An empty name stands for "no such article", and the same answer comes for the number 0 and for
  // a group whose folder does not exist.
  EXPECT_EQ(group.ArticleWithNumber(9), "");
  EXPECT_EQ(group.ArticleWithNumber(0), "");
  EXPECT_EQ(GroupFolder(news_, "missing").ArticleWithNumber(7), "");
}

TEST_F(ArticlePlaceTest, SearchesGroupFoldersOnly) {
  // The outbox and a folder without a server are no groups.
  Store("out", "mine@example.net", "mine@example.net");
  fs::create_directory(newsPath_ + "/stray");
  Store("stray", "s@example.net", "s@example.net");
  MakeGroup("g");
  // A directory inside a real group, named like a message-id. It is no article, so the search must
  // not report it.
  fs::create_directory(newsPath_ + "/g/sub@example.net");
  EXPECT_FALSE(ArticlePlace::Find(news_, "mine@example.net"));
  EXPECT_FALSE(ArticlePlace::Find(news_, "s@example.net"));
  EXPECT_FALSE(ArticlePlace::Find(news_, "sub@example.net"));
}

// Two message-ids that give one file name: whichever comes first keeps
// the name, the other takes its twin name; each is found by its id, and
// meeting either again stores nothing new.
TEST_F(ArticlePlaceTest, TwoIdsOfOneNameAreBothStoredAndBothFound) {
  // Both orders are tried, because the id stored first gets the plain name and the roles of the
  // two ids change with it.
  for (bool slashFirst : {true, false}) {
    SCOPED_TRACE(slashFirst);
    // The second pass has to start without the files of the first, or the plain name would already
    // be taken. The BDirectory below is therefore opened anew on the folder just made.
    fs::remove_all(newsPath_ + "/g");
    MakeGroup("g");
    BDirectory folder((newsPath_ + "/g").c_str());
    const std::string slash = "a/b@c", underscore = "a_b@c";
    const std::string first = slashFirst ? slash : underscore, second = slashFirst ? underscore : slash;
    // The name asked for is the same for both ids; it is left to Store() to notice that another id
    // holds it and to use the twin name.
    auto store = [&](const std::string& id, int32 number) {
      return NewArticle("g", number, id, "Subject: " + id + "\nMessage-ID: <" + id + ">\n", 0).Store(folder, "a_b@c");
    };
    ASSERT_EQ(store(first, 1), B_OK);
    ASSERT_EQ(store(second, 2), B_OK);
    // Storing an id again succeeds without adding a file, under the plain name and under the twin
    // name alike; the list of names below must still have two entries.
    ASSERT_EQ(store(first, 1), B_OK);
    ASSERT_EQ(store(second, 2), B_OK);

    GroupFolder group(news_, "g");
    std::vector<std::string> names = group.ArticleNames();
    // Sorted so that the check does not depend on the order in which the folder lists its files.
    std::sort(names.begin(), names.end());
    const std::string twin = article_name::TwinOf(second);
    EXPECT_EQ(names, (std::vector<std::string>{"a_b@c", twin}));
    EXPECT_EQ(group.ArticleWithMsgID(first), "a_b@c");
    EXPECT_EQ(group.ArticleWithMsgID(second), twin);
    // The attribute holds the real id and not the twin name, which is how the article can be found
    // again.
    EXPECT_EQ(NewsFile((newsPath_ + "/g/" + twin).c_str(), B_READ_ONLY).MsgID(), second);
    EXPECT_EQ(disk::Read(newsPath_ + "/g/" + twin), "Subject: " + second + "\nMessage-ID: <" + second + ">\n");
    std::optional<ArticlePlace> found = ArticlePlace::Find(news_, second);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fileName, twin);
  }
}

// A twin name stays a file name: no "/", within the longest name, and never
// one that a message-id gives.
TEST_F(ArticlePlaceTest, TwinNamesAreFileNamesNoIdGives) {
  // Three hard inputs: an id with a "/", one of 252 bytes that leaves just three below the limit
  // of 255, and one of 300 bytes that is too long by itself and made up of slashes.
  for (const std::string& id : {std::string("a/b@c"), std::string(250, 'x') + "@c", std::string(300, '/')}) {
    std::string twin = article_name::TwinOf(id);
    EXPECT_TRUE(IsSafeName(twin)) << twin;
    EXPECT_LE(twin.size(), 255u);
    EXPECT_EQ(twin.find('/'), std::string::npos);
    // A ">" closes a message-id and so can not be part of one. With it in the name, a twin never
    // takes the plain name of another article.
    EXPECT_NE(twin.find('>'), std::string::npos);
    EXPECT_EQ(twin, article_name::TwinOf(id)) << "the same every time";
  }
  // Both ids give the plain name "a_b@c", so the twin name has to be made from the id itself; made
  // from the plain name, the two would be equal.
  EXPECT_NE(article_name::TwinOf("a/b@c"), article_name::TwinOf("a_b@c"));
}

}  // namespace
