// SPDX-License-Identifier: GPL-3.0-or-later
// Where header fetches start and go on, against a private INN 2: a group
// whose numbers start high, a number noted beyond the server's (a server
// renumbered lower, or one bogus reply), and a .newsrc range beyond it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "store/NewsFile.h"
#include "tests/support/InnServer.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

constexpr int64 kHighFirst = 1500001;

class SyncNumbersInnTest : public ToolHomeTest {
 protected:
  void SetUp() override {
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(inn_.Start({.groups = {"test.all", "test.newest", "test.renumbered", "test.newsrc"},
                          .firstNumbers = {{"test.all", kHighFirst}, {"test.newest", kHighFirst}}}),
              B_OK)
        << inn_.Error();
    server_ = inn_.ServerName();
    SyncOk({"add-server", server_});
    SyncOk({"get-list", server_});
  }
  void Seed(const std::string& group, int from, int count) {
    ASSERT_EQ(inn_.PostEach(count,
                            [&](int i) {
                              return InnArticle{.newsgroups = group,
                                                .messageId = "<" + std::to_string(from + i - 1) + "." + group +
                                                             "@parchlet.test>",
                                                .subject = group + " " + std::to_string(from + i - 1)};
                            }),
              B_OK)
        << inn_.Error();
  }
  // The numbers of the stored articles.
  std::set<int32> Numbers(const std::string& group) const {
    std::set<int32> numbers;
    for (const auto& entry : fs::directory_iterator(NewsPath(group))) {
      NewsFile file(entry.path().c_str(), B_READ_ONLY);
      if (std::optional<int32> number = file.MsgNumber()) numbers.insert(*number);
    }
    return numbers;
  }
  size_t Files(const std::string& group) const {
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(NewsPath(group))) files += entry.path().filename().string()[0] != '.';
    return files;
  }
  int32 LastArticle(const std::string& group) const {
    std::string raw = disk::Xattr(NewsPath(group), "PARCH:LastArticle").value_or("");
    int32 number = -1;
    if (raw.size() == sizeof number) std::memcpy(&number, raw.data(), sizeof number);
    return number;
  }
  void SetLastArticle(const std::string& group, int32 number) {
    disk::SetXattr(NewsPath(group), "PARCH:LastArticle", std::string(reinterpret_cast<const char*>(&number), 4));
  }
  static std::set<int32> Span(int32 first, int32 last) {
    std::set<int32> numbers;
    for (int32 n = first; n <= last; ++n) numbers.insert(n);
    return numbers;
  }

  InnServer inn_;
  std::string server_;
};

// The whole backlog from the server's first number in one run, the newest
// N of a backlog of N, whatever the numbers.
TEST_F(SyncNumbersInnTest, AGroupWhoseNumbersStartHighIsFetchedInOneRun) {
  Seed("test.all", 1, 30);
  Seed("test.newest", 1, 30);
  SyncOk({"subscribe", "--backlog", "all", server_, "test.all"});
  SyncOk({"subscribe", "--backlog", "5", server_, "test.newest"});
  SyncOk({"headers"});
  EXPECT_EQ(Numbers("test.all"), Span(kHighFirst, kHighFirst + 29));
  EXPECT_EQ(LastArticle("test.all"), kHighFirst + 29);
  EXPECT_EQ(Numbers("test.newest"), Span(kHighFirst + 25, kHighFirst + 29));
  EXPECT_EQ(LastArticle("test.newest"), kHighFirst + 29);
}

// A number noted above the server's last (its pool renumbered lower, or
// a reply once named far too high a number) is said once; the group is
// fetched from the server's first number again, the stored articles are
// not stored twice, and the new ones come.
TEST_F(SyncNumbersInnTest, ANumberAboveTheServersIsARenumberingSaidOnce) {
  Seed("test.renumbered", 1, 5);
  SyncOk({"subscribe", "--backlog", "all", server_, "test.renumbered"});
  SyncOk({"headers"});
  ASSERT_EQ(Files("test.renumbered"), 5u);
  SetLastArticle("test.renumbered", 2147483000);
  Seed("test.renumbered", 6, 2);

  ToolResult result = Sync({"headers"});
  EXPECT_EQ(result.err, "parchlet-sync: Server " + server_ +
                            " renumbered test.renumbered: its last article is 7, below article 2147483000 fetched "
                            "before; the group is fetched again from article 1, and the articles stored already stay "
                            "as they are\n");
  EXPECT_EQ(Files("test.renumbered"), 7u);
  EXPECT_EQ(Numbers("test.renumbered"), Span(1, 7));
  EXPECT_EQ(LastArticle("test.renumbered"), 7);
  // Once: the next run goes on as usual.
  Seed("test.renumbered", 8, 1);
  SyncOk({"headers"});
  EXPECT_EQ(Numbers("test.renumbered"), Span(1, 8));
}

// A .newsrc that marks far more read than the server has: the number is
// cut to the server's last, without a word, and new articles still come.
TEST_F(SyncNumbersInnTest, ANewsrcRangeBeyondTheServersNumbersIsCutToThem) {
  Seed("test.newsrc", 1, 3);
  const std::string newsrc = Home() + "/incoming.newsrc";
  disk::Write(newsrc, "test.newsrc: 1-9223372036854775807\n");
  SyncOk({"import-newsrc", server_, newsrc});
  SyncOk({"headers"});
  EXPECT_EQ(LastArticle("test.newsrc"), 3);
  EXPECT_EQ(Files("test.newsrc"), 0u);
  Seed("test.newsrc", 4, 2);
  SyncOk({"headers"});
  EXPECT_EQ(Numbers("test.newsrc"), Span(4, 5));
}

}  // namespace
