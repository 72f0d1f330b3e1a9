// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/OutboxQueue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/MessageCodes.h"
#include "kit/messaging/MessagePort.h"
#include "store/StagedFile.h"
#include "tests/prefs/NewsHome.h"

namespace fs = std::filesystem;

namespace {

using Batch = std::vector<std::string>;

// Checks which messages the queue posts to the engine for the files in the outbox, and in what
// order. Outgoing writes an article with its state and server as extended attributes, a test calls
// SendPending or PostArticle, and Posted turns the waiting messages into lines such as "POST a1"
// to compare. Problems show in the recorded alerts instead.
class OutboxQueueTest : public NewsHomeTest {
 protected:
  // The engine is a plain looper that never runs: what was posted stays in
  // its queue for the test to read.
  Batch Posted() {
    // Taking empties the queue, so a second call gives only what was posted since the first.
    Batch batch;
    while (std::optional<BMessage> message = engine_.Port()->TryTake()) batch.push_back(Describe(*message));
    return batch;
  }
  static std::string Describe(const BMessage& message) {
    switch (message.what) {
      case CONNECT: return "CONNECT " + message.GetString(field::kServer);
      case POST_ARTICLE: return "POST " + message.GetString(field::kMessageId);
      case DISCONNECT: return "DISCONNECT";
      // An unexpected message gets a line of its own, so it makes the comparison fail instead of
      // going unnoticed.
      default: return "other " + std::to_string(message.what);
    }
  }
  void Outgoing(const std::string& name, const std::string& server, const std::string& state = "pending") {
    disk::Write(OutboxPath(name), "Subject: " + name + "\n\nbody\n");
    // The NUL at the end is stored as part of the attribute's value.
    disk::SetXattr(OutboxPath(name), "NEWS:state", state + '\0');
    // The server "-" leaves the attribute out altogether, which is not the same as an empty one.
    if (server != "-") disk::SetXattr(OutboxPath(name), "PARCH:PostServer", server + '\0');
  }
  static BMessage SendNow(const std::string& name) {
    BMessage message(POST_ARTICLE);
    message.AddString(field::kMessageId, name);
    return message;
  }

  BLooper engine_;
  // The queue holds the engine's address, so it is declared after the engine and destroyed before
  // it.
  OutboxQueue queue_{&engine_};
};

TEST_F(OutboxQueueTest, OneConnectionPerServerInServerOrder) {
  Outgoing("b1", "b.example");
  Outgoing("a3", "a.example");
  Outgoing("a1", "a.example");
  Outgoing("b2", "b.example");
  Outgoing("a2", "a.example");
  // The count is of articles, not messages: 5 articles for 2 servers make 9 messages. The files
  // are created out of order, so the order below has to come from sorting by server and then by
  // name.
  EXPECT_EQ(queue_.SendPending(), 5u);
  EXPECT_EQ(Posted(), (Batch{"CONNECT a.example", "POST a1", "POST a2", "POST a3", "DISCONNECT",
                             "CONNECT b.example", "POST b1", "POST b2", "DISCONNECT"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(OutboxQueueTest, NothingPendingPostsOneDisconnect) {
  Outgoing("sent", "a.example", "sent");
  EXPECT_EQ(queue_.SendPending(), 0u);
  EXPECT_EQ(Posted(), Batch{"DISCONNECT"});
}

TEST_F(OutboxQueueTest, OnlyTheExactStatePendingIsPosted) {
  Outgoing("p", "a.example");
  Outgoing("sent", "a.example", "sent");
  // One state is longer than "pending" and the next is shorter, so comparing only a common prefix
  // would let one of them through.
  Outgoing("longer", "a.example", "pendingX");
  Outgoing("shorter", "a.example", "pendin");
  disk::Write(OutboxPath("nostate"), "x\n");
  queue_.SendPending();
  EXPECT_EQ(Posted(), (Batch{"CONNECT a.example", "POST p", "DISCONNECT"}));
}

TEST_F(OutboxQueueTest, AnArticleWithoutServerGoesFirstWithoutConnect) {
  Outgoing("a", "a.example");
  Outgoing("none", "-");
  queue_.SendPending();
  // The missing server sorts before the named ones, and no DISCONNECT comes between the two
  // groups.
  EXPECT_EQ(Posted(), (Batch{"POST none", "CONNECT a.example", "POST a", "DISCONNECT"}));
}

TEST_F(OutboxQueueTest, EntriesThatAreNoPlainFileAreSkippedWithAnAlert) {
  Outgoing("a", "a.example");
  fs::create_directory(OutboxPath("folder"));
  // This is a complete pending article outside the outbox. The link below points to it, so
  // following the link would post it.
  Outgoing("../elsewhere", "a.example");
  fs::create_symlink(NewsPath("elsewhere"), OutboxPath("link"));
  queue_.SendPending();
  EXPECT_EQ(Posted(), (Batch{"CONNECT a.example", "POST a", "DISCONNECT"}));
  EXPECT_EQ(alerts_.Texts(), (Batch{"Can't convert entry to file", "Can't convert entry to file"}));
  EXPECT_EQ(alerts_.Alerts().at(0).type, B_INFO_ALERT);
}

// A save in progress, or one a killed process left, is no article yet.
TEST_F(OutboxQueueTest, AStagedFileIsNeitherQueuedNorAlerted) {
  Outgoing("a", "a.example");
  StagedFile staged(alldirs->Outbox());
  ASSERT_EQ(staged.InitCheck(), B_OK);
  ASSERT_EQ(staged.File().SetState(ArticleState::kPending), B_OK);
  ASSERT_GT(staged.File().SetPostServer("a.example"), 0);
  // The staged file above is still open; this one stands for a leftover. Both have the state and
  // server of a ready article, so only the name's prefix keeps them out.
  Outgoing(std::string(StagedFile::kPrefix) + "999999.1", "a.example");
  EXPECT_EQ(queue_.SendPending(), 1u);
  EXPECT_EQ(Posted(), (Batch{"CONNECT a.example", "POST a", "DISCONNECT"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(OutboxQueueTest, SendPendingWithoutOutboxPostsNothing) {
  Block(OutboxPath());
  queue_.SendPending();
  // Unlike an empty outbox, one that can't be found does not even get a DISCONNECT.
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(alerts_.Texts(), Batch{"Can't find outbox directory"});
}

TEST_F(OutboxQueueTest, SendNowPostsTheArticleAlone) {
  Outgoing("mine", "news.example.net:1119");
  Outgoing("other", "news.example.net:1119");
  queue_.PostArticle(SendNow("mine"));
  // The other article is pending for the same server and still stays where it is.
  EXPECT_EQ(Posted(), (Batch{"CONNECT news.example.net:1119", "POST mine", "DISCONNECT"}));
}

TEST_F(OutboxQueueTest, SendNowProblemsAreShownAndNothingIsPosted) {
  Outgoing("noserver", "-");
  // The file exists and has a server, so the refusal of "../escape" below is due to its name,
  // which leads out of the outbox.
  Outgoing("../escape", "a.example");
  struct Row {
    BMessage message;
    const char* text;
  };
  const Row rows[] = {
      {BMessage(POST_ARTICLE), "Internal: messageid in app:PostArticle() not found"},
      {SendNow("noserver"), "Can not find server attribute for file to post"},
      {SendNow("missing"), "Can not find server attribute for file to post"},
      {SendNow("../escape"), "Can not find server attribute for file to post"},
  };
  for (const Row& row : rows) {
    // Cleared for each row, so the one text expected is that row's own.
    alerts_.Clear();
    queue_.PostArticle(row.message);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(alerts_.Texts(), Batch{row.text});
  }
}

TEST_F(OutboxQueueTest, SendNowWithoutOutboxSaysSo) {
  Block(OutboxPath());
  queue_.PostArticle(SendNow("mine"));
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(alerts_.Texts(), Batch{"Can't find outbox directory"});
}

TEST_F(OutboxQueueTest, SortPendingComparesServersAsUnsignedBytes) {
  struct Row {
    std::string a, b;
    int sign;
  };
  // The last row tells the byte types apart: 0xC3 is 195 unsigned, above "z" at 122, but would be
  // -61 as a signed char and sort first.
  for (const Row& row : {Row{"a", "b", -1}, Row{"b", "a", 1}, Row{"a", "a", 0}, Row{"", "a", -1},
                         Row{"a", "ab", -1}, Row{"\xc3\xa9", "z", 1}}) {
    PendingEntry first{"x", row.a}, second{"y", row.b};
    const PendingEntry* pa = &first;
    const PendingEntry* pb = &second;
    // The comparison takes pointers to pointers to entries, hence pa and pb.
    int order = SortPending(&pa, &pb);
    // Only the sign of the order counts, so it is reduced to -1, 0 or 1 before comparing.
    EXPECT_EQ((order > 0) - (order < 0), row.sign) << row.a << " / " << row.b;
  }
}

}  // namespace
