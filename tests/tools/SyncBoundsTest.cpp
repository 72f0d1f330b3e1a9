// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-sync against a server that never ends a reply: the run ends
// with the limit's line on stderr, and its memory stays small.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/net/DeflateStream.h"
#include "nntp/ReplyLimits.h"
#include "tests/support/ScriptedServer.h"
#include "tests/tools/ToolHome.h"

namespace {

using Reply = ScriptedReply;

// Far above what the tool needs, far below what an unbounded reply takes.
constexpr long kPeakKiB = 64 * 1024;

class SyncBoundsTest : public ToolHomeTest {
 protected:
  void AddAndSubscribe(const ScriptedServer& server) {
    SyncOk({"add-server", server.ServerName()});
    SyncOk({"subscribe", "--force", server.ServerName(), "misc.test"});
  }
};

TEST_F(SyncBoundsTest, AHeadWithoutEndOrALineWithoutEndEndsTheRunInBoundedMemory) {
  struct Row {
    const char* what;
    Reply reply;
    std::string reason;
  };
  const Row rows[] = {
      {"lines without end", Reply::Raw("221 1 <a@x> head\r\n").ThenForever("X-Filler: " + std::string(500, 'x') + "\r\n"),
       "the header of article 1 from server SERVER passed the limit of 1 MiB; it was skipped"},
      {"a line without end", Reply::Raw("221 1 <a@x> head\r\nSubject: ").ThenForever(std::string(64 * 1024, 's')),
       "server SERVER sent a line longer than 1 MiB; it was skipped"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScriptedServer server({{"GROUP misc.test", Reply::Line("211 1 1 1 misc.test")}, {"HEAD 1", row.reply}});
    AddAndSubscribe(server);
    ToolResult result = Sync({"headers"});
    std::string reason = row.reason;
    reason.replace(reason.find("SERVER"), 6, server.ServerName());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "parchlet-sync: Headers of misc.test stopped after article 1 of 1: " + reason +
                              "; the next fetch goes on from there\n");
    EXPECT_LT(result.peakKiB, PeakBoundKiB(kPeakKiB));
    SyncOk({"unsubscribe", "misc.test"});
    SyncOk({"remove-server", server.ServerName()});
  }
}

// A COMPRESS DEFLATE reply whose stream inflates, from about 128 KiB, to
// a LIST line of 128 MiB: what one receive brings is inflated only as far
// as the line reader takes it, and the line ends the run at its limit.
TEST_F(SyncBoundsTest, ACompressionBombEndsAtTheLineLimitInBoundedMemory) {
  const std::string started = "206 Compression active\r\n";
  std::string bomb;
  {
    // Gone before the tool starts: a child counts what it was forked with.
    BDeflateStream deflate;
    const std::string list = "215 list follows\r\n" + std::string(128 << 20, 'a');
    ASSERT_EQ(B_OK, deflate.Compress(list.data(), list.size(), &bomb));
  }
  ScriptedServer server({
      {"CAPABILITIES", Reply::Text("101 Capability list:\nVERSION 2\nREADER\nCOMPRESS DEFLATE\n.")},
      {"MODE READER", Reply::Line("200 reader")},
      // Apart, so that the bomb comes only once compression is on.
      {"COMPRESS DEFLATE", Reply::Raw(started + bomb).SplitAt({started.size()})},
  });
  SyncOk({"add-server", "--compress", server.ServerName()});
  ToolResult result = Sync({"get-list", server.ServerName()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("sent a line longer than 1 MiB"), std::string::npos) << result.err;
  EXPECT_LT(result.peakKiB, PeakBoundKiB(32 * 1024));
}

// A block of short group names, as a hostile LIST repeats them: the names
// go to disk in runs as they come, so memory does not grow with them.
std::string ShortNames() {
  std::string names;
  for (int i = 0; i < 1000; ++i) names += "g." + std::to_string(i) + " 1 1 y\r\n";
  return names;
}

struct EndlessListCase {
  const char* name;
  bool compressed;  // a bomb: a few MiB of deflate that inflate past the list's limit
};

void PrintTo(const EndlessListCase& c, std::ostream* out) { *out << c.name; }

class EndlessLists : public SyncBoundsTest, public ::testing::WithParamInterface<EndlessListCase> {};

TEST_P(EndlessLists, EndAtTheListsLimitInBoundedMemory) {
  const std::string started = "206 Compression active\r\n";
  const std::string head = "215 list follows\r\n";
  Reply list = Reply::Raw(head).ThenForever(ShortNames());
  if (GetParam().compressed) {
    std::string bomb;
    BDeflateStream deflate;
    ASSERT_EQ(B_OK, deflate.Compress(head.data(), head.size(), &bomb));
    std::string block;
    while (block.size() < (1 << 20)) block += ShortNames();
    // Past the limit however its lines are counted.
    for (size_t inflated = 0; inflated <= ReplyLimits().list / 4 * 5; inflated += block.size())
      ASSERT_EQ(B_OK, deflate.Compress(block.data(), block.size(), &bomb));
    list = Reply::Raw(started + bomb).SplitAt({started.size()});
  }
  ScriptedServer server({
      {"CAPABILITIES", Reply::Text("101 Capability list:\nVERSION 2\nREADER\nCOMPRESS DEFLATE\n.")},
      {"MODE READER", Reply::Line("200 reader")},
      {GetParam().compressed ? "COMPRESS DEFLATE" : "LIST", list},
  });
  SyncOk({"add-server", GetParam().compressed ? "--compress" : "--no-compress", server.ServerName()});
  ToolResult result = Sync({"get-list", server.ServerName()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("512 MiB"), std::string::npos) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_LT(result.peakKiB, PeakBoundKiB(kPeakKiB));
  RecordProperty("peakKiB", std::to_string(result.peakKiB));
}

INSTANTIATE_TEST_SUITE_P(Cases, EndlessLists,
                         ::testing::Values(EndlessListCase{"Plain", false}, EndlessListCase{"ACompressionBomb", true}),
                         [](const ::testing::TestParamInfo<EndlessListCase>& info) { return std::string(info.param.name); });

// Bytes after COMPRESS that are no deflate stream, or a stream that
// breaks after a good start, are said as such, not as a silent server.
TEST_F(SyncBoundsTest, ABrokenCompressedStreamIsSaidAsSuch) {
  const std::string started = "206 Compression active\r\n";
  std::string good;
  {
    BDeflateStream deflate;
    const std::string start = "215 list follows\r\nalt.test 1 1 y\r\n";
    ASSERT_EQ(B_OK, deflate.Compress(start.data(), start.size(), &good));
  }
  struct Row {
    const char* what;
    std::string stream;
  };
  const Row rows[] = {
      {"no deflate at all", std::string("\xff\xff\xff\xff garbage", 12)},
      {"a good start, then garbage", good + std::string("\xff\xfe\xfd\xfc\xfb\xfa", 6)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScriptedServer server({
        {"CAPABILITIES", Reply::Text("101 Capability list:\nVERSION 2\nREADER\nCOMPRESS DEFLATE\n.")},
        {"COMPRESS DEFLATE", Reply::Raw(started + row.stream).SplitAt({started.size()})},
    });
    SyncOk({"add-server", "--compress", server.ServerName()});
    ToolResult result = Sync({"get-list", server.ServerName()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(server.ServerName() + " sent a compressed stream that is broken"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("didn't respond"), std::string::npos) << result.err;
    SyncOk({"remove-server", server.ServerName()});
  }
}

}  // namespace
