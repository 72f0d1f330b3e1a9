// SPDX-License-Identifier: GPL-3.0-or-later
// --timeout bounds a whole run: a server that stops in the middle of a
// reply holds it no longer than the limit; what came is kept, and the exit
// code says the limit ended it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "tests/support/ScriptedServer.h"
#include "tests/tools/ToolHome.h"

namespace {

using Reply = ScriptedReply;
using Clock = std::chrono::steady_clock;

constexpr char kGroup[] = "misc.test";
constexpr char kLimit[] = "parchlet-sync: stopped at the time limit of --timeout; what was done so far is kept\n";

std::string Head(int number) {
  std::string id = "art" + std::to_string(number) + "@example.net";
  return "221 " + std::to_string(number) + " <" + id + "> head\nFrom: poster@example.net\nSubject: article " +
         std::to_string(number) + "\nMessage-ID: <" + id + ">\n.";
}

class SyncTimeoutTest : public ToolHomeTest {
 protected:
  int32 LastArticle() const {
    std::string raw = disk::Xattr(NewsPath(std::string(kGroup)), "PARCH:LastArticle").value_or("");
    int32 number = -1;
    if (raw.size() == sizeof number) std::memcpy(&number, raw.data(), sizeof number);
    return number;
  }
};

struct TimeoutCase {
  const char* name;
  std::vector<std::string> words;  // after --timeout 0.3
  int exitCode;
  const char* err;
  int32 last;  // the group's number after the run
};

void PrintTo(const TimeoutCase& c, std::ostream* out) { *out << c.name; }

class Timeouts : public SyncTimeoutTest, public ::testing::WithParamInterface<TimeoutCase> {};

// Articles 1 and 2 come, and the server falls silent in the middle of 3
// (its silence time-out is far away): the limit ends the run.
TEST_P(Timeouts, EndTheRunAtTheLimitAndKeepWhatCame) {
  const TimeoutCase& c = GetParam();
  ScriptedServer server({{"GROUP misc.test", Reply::Line("211 3 1 3 misc.test")},
                         {"HEAD 1", Reply::Text(Head(1))},
                         {"HEAD 2", Reply::Text(Head(2))},
                         {"HEAD 3", Reply::Raw("221 3 <art3@example.net> head\r\nFrom: poster")}});
  SyncOk({"add-server", server.ServerName()});
  SyncOk({"subscribe", "--force", "--backlog", "all", server.ServerName(), kGroup});
  std::vector<std::string> words{"--timeout", "0.3"};
  words.insert(words.end(), c.words.begin(), c.words.end());
  const Clock::time_point began = Clock::now();
  ToolResult result = Sync(words);
  EXPECT_LT(Clock::now() - began, std::chrono::seconds(5));
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(LastArticle(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Timeouts,
    ::testing::Values(TimeoutCase{"AStalledFetch", {"headers"}, 3, kLimit, 2},
                      TimeoutCase{"WorkWithinTheLimit", {"subscriptions"}, 0, "", -1}),
    [](const ::testing::TestParamInfo<TimeoutCase>& info) { return std::string(info.param.name); });

}  // namespace
