// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/Subscriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "store/StagedFile.h"

#include "tests/prefs/NewsHome.h"

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Subscribes and unsubscribes groups in a temporary home and looks at the folders this leaves
// under News. A subscribed group is a folder whose attributes name its server, its last article
// and, if not the default, its backlog. The server attribute is what makes a folder count: listing
// and unsubscribing pass over folders without it. That protects the outbox, which lies in the same
// News folder. Tests therefore compare folder, attributes and listing with one another.
class SubscriptionsTest : public NewsHomeTest {
 protected:
  // Sorted, because the order of the listing is not part of what is tested.
  Names Subscribed() {
    Names names = prefs::ReadSubscriptions();
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SubscriptionsTest, ANewGroupFolderNamesItsServerAndNoArticle) {
  prefs::Subscribe("news.example.net:1119", "comp.lang.c");
  // 21 characters and the closing NUL make 22 bytes.
  EXPECT_EQ(disk::Xattr(NewsPath("comp.lang.c"), "PARCH:Server"),
            std::string("news.example.net:1119\0", 22));
  // The number is stored as the four raw bytes of an int32, not as text; -1 stands for no article
  // yet.
  int32 minusOne = -1;
  EXPECT_EQ(disk::Xattr(NewsPath("comp.lang.c"), "PARCH:LastArticle"),
            std::string(reinterpret_cast<const char*>(&minusOne), 4));
  EXPECT_EQ(Subscribed(), Names{"comp.lang.c"});
}

TEST_F(SubscriptionsTest, AGroupIsSubscribedFromOneServerOnly) {
  prefs::Subscribe("a.example", "comp.lang.c");
  // The server already in use is refused just like another one, and the first server's name must
  // stay on the group.
  for (const char* server : {"a.example", "b.example"})
    ExpectRaised<PLDirectoryError>([&] { prefs::Subscribe(server, "comp.lang.c"); },
                                   "Could not create directory for newsgroup");
  EXPECT_EQ(disk::Xattr(NewsPath("comp.lang.c"), "PARCH:Server"), std::string("a.example\0", 10));
}

TEST_F(SubscriptionsTest, NamesThatAreNoPlainEntryAreRefused) {
  // "out" is a plain name but belongs to the outbox, which must not be turned into a group.
  for (const char* group : {".", "..", "a/b", "../escape", "out"})
    ExpectRaised<PLDirectoryError>([&] { prefs::Subscribe("news", group); },
                                   "Could not create directory for newsgroup");
  EXPECT_FALSE(fs::exists(Home() + "/escape"));
  EXPECT_FALSE(fs::exists(NewsPath("a")));
  EXPECT_TRUE(Subscribed().empty());
  EXPECT_FALSE(disk::Xattr(OutboxPath(), "PARCH:Server"));
}

// A subscription killed in an earlier version left the folder without its
// attributes; the next subscription gives them to it. A folder that holds
// anything is someone else's and stays as it is.
TEST_F(SubscriptionsTest, AFolderLeftWithoutAttributesIsMendedByTheNextSubscription) {
  // Empty and without attributes, so the subscription may take it over and set server, last
  // article and backlog.
  fs::create_directory(NewsPath("comp.lang.c"));
  prefs::Subscribe("news", "comp.lang.c", 100);
  EXPECT_EQ(Subscribed(), Names{"comp.lang.c"});
  EXPECT_EQ(GroupFolder(alldirs->News(), "comp.lang.c").Server(), "news");
  EXPECT_EQ(GroupFolder(alldirs->News(), "comp.lang.c").LastArticle(), GroupFolder::kNoArticle);
  EXPECT_EQ(GroupFolder(alldirs->News(), "comp.lang.c").Backlog(), 100);

  // This folder has no attributes either, but the file in it makes the difference: it is refused,
  // and neither attribute may have been set on the way.
  fs::create_directory(NewsPath("alt.kept"));
  disk::Write(NewsPath("alt.kept/notes"), "mine");
  ExpectRaised<PLDirectoryError>([] { prefs::Subscribe("news", "alt.kept"); },
                                 "Could not create directory for newsgroup");
  EXPECT_FALSE(disk::Xattr(NewsPath("alt.kept"), "PARCH:Server"));
  EXPECT_FALSE(disk::Xattr(NewsPath("alt.kept"), "PARCH:LastArticle"));
  EXPECT_EQ(disk::Read(NewsPath("alt.kept/notes")), "mine");
}

// The folder is made under a staged name and renamed whole; staged ones of
// processes that no longer run go with the next subscription.
TEST_F(SubscriptionsTest, AGroupFolderAppearsWholeAndStagedOnesOfDeadProcessesGo) {
  // The number after the prefix is a process id: 1 is always running, 99999999 is not.
  const std::string dead = std::string(StagedFile::kPrefix) + "99999999.4";
  const std::string running = std::string(StagedFile::kPrefix) + "1.4";
  fs::create_directory(NewsPath(dead));
  // Four 0xff bytes are -1 as an int32, so this folder looks like a subscription that ended after
  // its last article was set and before its server was.
  disk::SetXattr(NewsPath(dead), "PARCH:LastArticle", std::string(4, '\xff'));
  fs::create_directory(NewsPath(running));
  prefs::Subscribe("news", "comp.lang.c");
  std::set<std::string> entries;
  for (const auto& entry : fs::directory_iterator(NewsPath())) entries.insert(entry.path().filename());
  // The folder of the running process stays, since that process may still be about to rename it.
  // It is on disk but, having no server, not in the listing checked next.
  EXPECT_EQ(entries, (std::set<std::string>{"comp.lang.c", "out", running}));
  EXPECT_EQ(Subscribed(), Names{"comp.lang.c"});
}

TEST_F(SubscriptionsTest, NothingSelected) {
  ExpectRaised<PLException>([] { prefs::Subscribe("", "comp.lang.c"); }, "Nothing selected in serverlist");
  ExpectRaised<PLException>([] { prefs::Subscribe("news", ""); }, "Nothing selected in grouplist");
  // Unsubscribing with no group chosen does nothing, unlike subscribing, which raises an error.
  EXPECT_NO_THROW(prefs::Unsubscribe(""));
}

TEST_F(SubscriptionsTest, AMissingNewsFolderIsReported) {
  Block(NewsPath());
  ExpectRaised<PLDirectoryError>([] { prefs::Subscribe("news", "comp.lang.c"); },
                                 "Can't find \"News\" directory");
  ExpectRaised<PLDirectoryError>([] { prefs::Unsubscribe("comp.lang.c"); }, "News directory not found");
  // Listing gives an empty result where the two calls above raise an error.
  EXPECT_TRUE(prefs::ReadSubscriptions().empty());
}

TEST_F(SubscriptionsTest, OnlyFoldersWithAServerAreListed) {
  prefs::Subscribe("news", "comp.lang.c");
  prefs::Subscribe("news", "alt.test");
  fs::create_directory(NewsPath("left.over"));
  disk::Write(NewsPath("a.file"), "");
  // The server attribute alone is not enough: on a plain file it doesn't make a group.
  disk::SetXattr(NewsPath("a.file"), "PARCH:Server", std::string("news\0", 5));
  EXPECT_EQ(Subscribed(), (Names{"alt.test", "comp.lang.c"}));
}

TEST_F(SubscriptionsTest, UnsubscribingAReadGroupRemovesItsArticles) {
  prefs::Subscribe("news", "comp.lang.c");
  prefs::Subscribe("news", "alt.test");
  disk::Write(NewsPath("comp.lang.c/1@example"), "Subject: one\n\nbody\n");
  disk::Write(NewsPath("comp.lang.c/2@example"), "Subject: two\n");
  // A message in the outbox, which must outlive the removal of a group beside it.
  disk::Write(OutboxPath("20231218.090507.me@example"), "From: me\n");
  prefs::Unsubscribe("comp.lang.c");
  EXPECT_FALSE(fs::exists(NewsPath("comp.lang.c")));
  EXPECT_EQ(Subscribed(), Names{"alt.test"});
  EXPECT_TRUE(fs::exists(OutboxPath("20231218.090507.me@example")));
}

TEST_F(SubscriptionsTest, WhatIsNoSubscribedGroupIsNeverRemoved) {
  disk::Write(OutboxPath("20231218.090507.me@example"), "From: me\n");
  fs::create_directory(NewsPath("left.over"));
  // Two are existing folders without a server, one doesn't exist, and two are no plain names. All
  // get the same error.
  for (const char* group : {"out", "left.over", "missing", "..", "a/b"})
    ExpectRaised<PLError>([&] { prefs::Unsubscribe(group); }, "Entry for subscribed group not found");
  EXPECT_TRUE(fs::exists(OutboxPath("20231218.090507.me@example")));
  EXPECT_TRUE(fs::exists(NewsPath("left.over")));
}

TEST_F(SubscriptionsTest, AGroupHoldingMoreThanArticlesStays) {
  prefs::Subscribe("news", "comp.lang.c");
  disk::Write(NewsPath("comp.lang.c/1@example"), "Subject: one\n");
  // Articles are plain files, so a folder among them means the group holds something else.
  fs::create_directory(NewsPath("comp.lang.c/private"));
  ExpectRaised<PLDirectoryError>([] { prefs::Unsubscribe("comp.lang.c"); },
                                 "Could not delete directory of newsgroup");
  // The article is still there, so the refusal comes before anything is deleted, and the group
  // stays subscribed.
  EXPECT_TRUE(fs::exists(NewsPath("comp.lang.c/1@example")));
  EXPECT_EQ(Subscribed(), Names{"comp.lang.c"});
}

}  // namespace

namespace {

TEST_F(SubscriptionsTest, TheChosenBacklogIsKeptOnTheGroup) {
  for (auto [group, backlog] : {std::pair{"a.default", GroupFolder::kDefaultBacklog}, std::pair{"a.some", 100},
                                std::pair{"a.all", GroupFolder::kWholeBacklog}}) {
    prefs::Subscribe("news.example.net", group, backlog);
    EXPECT_EQ(GroupFolder(alldirs->News(), group).Backlog(), backlog) << group;
  }
  // The default is kept by leaving the attribute out; Backlog() gives kDefaultBacklog when there
  // is none.
  EXPECT_FALSE(disk::Xattr(NewsPath("a.default"), "PARCH:Backlog")) << "the default needs no note";
}

}  // namespace
