// SPDX-License-Identifier: GPL-3.0-or-later
// How far back the first fetch of a group goes, as chosen when subscribing.
#include <gtest/gtest.h>

#include "tests/nntp/HeadersFixture.h"

namespace {

// Checks which articles are asked for when a group is first fetched, and later when older ones are
// wanted. The server holds 1..40, and a choice other than the default is written to the group
// folder before the fetch. The HEAD commands the server received, the files and the last article
// number are then compared. OlderHeadersTest goes down from the lowest stored file and must leave
// the last number alone.
struct BacklogCase {
  const char* name;
  int32 backlog;  // as given to Subscribe
  int32 first;    // the first HEAD asked for, of 1..40
};

class Backlog : public HeadersTest, public ::testing::WithParamInterface<BacklogCase> {};

TEST_P(Backlog, TheFirstFetchTakesTheChosenNewestOrAll) {
  const BacklogCase& c = GetParam();
  ScriptedServer server;
  Serve(server, 1, 40);
  ServeHeads(server, 1, 40);
  Subscribe(kGroup, server.ServerName());
  // The default is not written, so that this case tests the folder as Subscribe leaves it. With 25
  // by default the first is 40 - 25 + 1 = 16; with 100 the sum would be -59, and it stops at 1.
  if (c.backlog != GroupFolder::kDefaultBacklog) {
    ASSERT_EQ(GroupFolder(alldirs->News(), kGroup).WriteBacklog(c.backlog), B_OK);
  }
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(ReaderCommands(server), HeadCommands(c.first, 40));
  EXPECT_EQ(Files(kGroup).size(), size_t(40 - c.first + 1));
  EXPECT_EQ(LastArticle(kGroup), 40);
  EXPECT_TRUE(alerts_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Backlog,
                         ::testing::Values(BacklogCase{"Default", GroupFolder::kDefaultBacklog, 16},
                                           BacklogCase{"Newest5", 5, 36}, BacklogCase{"One", 1, 40},
                                           BacklogCase{"MoreThanThereAre", 100, 1},
                                           BacklogCase{"All", GroupFolder::kWholeBacklog, 1}),
                         [](const ::testing::TestParamInfo<BacklogCase>& info) { return std::string(info.param.name); });

TEST_F(HeadersTest, TheBacklogOnlyCountsForTheFirstFetch) {
  ScriptedServer server;
  Serve(server, 1, 40);
  ServeHeads(server, 1, 40);
  // Read up to 38, so this is no first fetch: only 39 and 40 are asked for, though the whole
  // backlog is chosen.
  Subscribe(kGroup, server.ServerName(), 38);
  ASSERT_EQ(GroupFolder(alldirs->News(), kGroup).WriteBacklog(GroupFolder::kWholeBacklog), B_OK);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(ReaderCommands(server), HeadCommands(39, 40));
}

class OlderHeadersTest : public HeadersTest {
 protected:
  bool FetchOlder(const ScriptedServer& server, int32 count) {
    BMessage older = WithGroup(GET_HEADERS, kGroup);
    older.AddInt32(field::kOlder, count);
    return RunBatch({Connect(server.ServerName()), older, BMessage(DISCONNECT)});
  }
};

TEST_F(OlderHeadersTest, AsksForTheNumbersBelowTheLowestStoredAndKeepsWhereNewOnesGoOn) {
  ScriptedServer server;
  Serve(server, 1, 40);
  ServeHeads(server, 1, 40);
  Subscribe(kGroup, server.ServerName());
  ASSERT_TRUE(Fetch(server));  // the newest 25: 16..40
  ASSERT_TRUE(FetchOlder(server, 10));
  Lines expected = HeadCommands(16, 40);
  for (const std::string& line : HeadCommands(6, 15)) expected.push_back(line);
  EXPECT_EQ(ReaderCommands(server), expected);
  EXPECT_EQ(Files(kGroup), FilesFor(Range(6, 40)));
  EXPECT_EQ(LastArticle(kGroup), 40);

  // Down to 1 and no further; then there is nothing older to ask for.
  ASSERT_TRUE(FetchOlder(server, 10));
  ASSERT_TRUE(FetchOlder(server, 10));
  EXPECT_EQ(Files(kGroup), FilesFor(Range(1, 40)));
  // With 6..40 stored, ten older ones would reach down to -4, so five HEADs go out, for 1..5. Each
  // of the two fetches also sends one command that is no HEAD: 1 + 5 + 1.
  EXPECT_EQ(ReaderCommands(server).size(), expected.size() + 1 + 5 + 1);
  EXPECT_EQ(LastArticle(kGroup), 40);
  EXPECT_TRUE(alerts_.Texts().empty());
}

}  // namespace
