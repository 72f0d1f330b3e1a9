// SPDX-License-Identifier: GPL-3.0-or-later
// The .newsrc exchange for real: a .newsrc comes in against a private
// INN 2, headers are fetched, an article is read, and the .newsrc that
// goes out is read by tin, which must count the same unread articles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>

#include "store/NewsFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/InnServer.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTin = "/usr/bin/tin";

class SyncNewsrcInnTest : public ToolHomeTest {
 protected:
  void SetUp() override {
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(inn_.Start({.groups = {"test.one", "test.two", "test.three", "test.four"}}), B_OK) << inn_.Error();
    Seed("test.one", 5);
    Seed("test.two", 3);
    Seed("test.three", 2);
    Seed("test.four", 2);
    server_ = inn_.ServerName();
    SyncOk({"add-server", server_});
  }
  void Seed(const std::string& group, int count) {
    for (int i = 1; i <= count; ++i)
      ASSERT_EQ(inn_.Post({.newsgroups = group, .messageId = "<" + std::to_string(i) + "." + group + "@parchlet.test>",
                           .subject = group + " " + std::to_string(i)}),
                B_OK)
          << inn_.Error();
  }
  std::string FileOf(const std::string& group, int number) const {
    return NewsPath(group + "/" + std::to_string(number) + "." + group + "@parchlet.test");
  }
  // The states of the stored articles by number, as Parchlet lists them.
  std::map<int32, ArticleState> States(const std::string& group) const {
    std::map<int32, ArticleState> states;
    for (const auto& entry : fs::directory_iterator(NewsPath(group))) {
      NewsFile file(entry.path().c_str(), B_READ_ONLY);
      if (std::optional<int32> number = file.MsgNumber()) states[*number] = file.State();
    }
    return states;
  }
  size_t Unread(const std::string& group) const {
    size_t unread = 0;
    for (const auto& [number, state] : States(group)) unread += state == ArticleState::kUnread;
    return unread;
  }

  InnServer inn_;
  std::string server_;
};

TEST_F(SyncNewsrcInnTest, ANewsrcComesInAndGoesOutAsTinReadsIt) {
  std::string incoming = Home() + "/incoming.newsrc";
  disk::Write(incoming, "test.one: 1-2,4\ntest.two:\ntest.three! 1-2\ntest.four:\n");
  EXPECT_EQ(SyncOk({"import-newsrc", "--backlog", "all", server_, incoming}),
            "test.one: subscribed; headers from article 3 on\n"
            "test.two: subscribed; the first fetch takes every article\n"
            "test.four: subscribed; the first fetch takes every article\n");
  EXPECT_EQ(SyncOk({"subscriptions"}).find("test.three"), std::string::npos);

  SyncOk({"headers"});
  using S = ArticleState;
  EXPECT_EQ(States("test.one"), (std::map<int32, S>{{3, S::kUnread}, {4, S::kUnread}, {5, S::kUnread}}))
      << "the articles read below the first gap are not fetched again";
  EXPECT_EQ(States("test.two"), (std::map<int32, S>{{1, S::kUnread}, {2, S::kUnread}, {3, S::kUnread}}));
  // Once they are stored, the same .newsrc marks the one above the gap.
  EXPECT_EQ(SyncOk({"import-newsrc", server_, incoming}),
            "test.one: subscribed already; 1 article marked read; headers from article 6 on\n"
            "test.two: subscribed already; headers from article 4 on\n"
            "test.four: subscribed already; headers from article 3 on\n");
  EXPECT_EQ(States("test.one")[4], S::kRead);

  // Reading an article in Parchlet.
  ASSERT_EQ(NewsFile(FileOf("test.two", 2).c_str(), B_READ_WRITE).MarkRead(), B_OK);

  std::string tinHome = Home() + "/tin";
  fs::create_directories(tinHome);
  SyncOk({"export-newsrc", server_, tinHome + "/.newsrc"});
  EXPECT_EQ(disk::Read(tinHome + "/.newsrc"), "test.four:\ntest.one: 1-2,4\ntest.two: 2\n");
  EXPECT_EQ(Unread("test.one"), 2u);
  EXPECT_EQ(Unread("test.two"), 2u);
  EXPECT_EQ(Unread("test.four"), 2u);

  if (access(kTin, X_OK) != 0) GTEST_SKIP() << "tin is not installed: the exported file was not shown to it";
  // -Z: count the unread articles of the subscribed groups and exit, 2
  // meaning "there is unread news"; -v prints the counts, which must be
  // the ones Parchlet shows.
  std::string output = Home() + "/tin.out";
  ChildProcess::Options tin;
  tin.argv = {kTin, "-r", "-Z", "-v", "-q", "-p", std::to_string(inn_.Port())};
  tin.environment = {"HOME=" + tinHome, "NNTPSERVER=127.0.0.1", "TERM=dumb", "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  tin.outputPath = output;
  std::optional<int> status = ChildProcess::Run(tin, std::chrono::seconds(60));
  std::string said = disk::Read(output);
  ASSERT_EQ(status, 2) << said;
  // "   2 unread (   0 hot) articles in test.one", one line per group.
  std::map<std::string, size_t> counted;
  std::regex line("(\\d+) unread \\([^)]*\\) articles? in (\\S+)");
  for (auto it = std::sregex_iterator(said.begin(), said.end(), line); it != std::sregex_iterator(); ++it)
    counted[(*it)[2]] = std::stoul((*it)[1]);
  EXPECT_EQ(counted, (std::map<std::string, size_t>{{"test.one", Unread("test.one")}, {"test.two", Unread("test.two")}, {"test.four", Unread("test.four")}}))
      << said;
}

}  // namespace
