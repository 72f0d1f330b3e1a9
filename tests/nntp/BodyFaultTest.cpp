// SPDX-License-Identifier: GPL-3.0-or-later
// ARTICLE when things go wrong: a full disk, a body an interrupted fetch
// left behind, a server that answers with another article or none.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "tests/nntp/HandlerFixture.h"
#include "tests/support/SmallDisk.h"

namespace {

const char kGroup[] = "misc.test";
const char kHeader[] = "From: a@b\nSubject: s\nMessage-ID: <a2@x>\n";

// An ARTICLE reply: the status line, the header block as the server has
// it, the body lines, the end marker.
Reply Article(const std::string& statusLine, const std::string& lines) {
  return Reply::Text(statusLine + "\n" + kHeader + "\n" + lines + ".");
}

class BodyFaultTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    server_.On("GROUP misc.test", Reply::Line("211 9 1 9 misc.test"));
  }
  // The group folder, and articles in it as header retrieval leaves them;
  // each file is named after its message-id.
  void MakeGroup(const Lines& names, const std::string& content = kHeader) {
    Subscribe(kGroup, server_.ServerName(), 9);
    for (const std::string& name : names) {
      WriteArticle(Path(name), content, "unread", "remote");
      ASSERT_GE(NewsFile(Path(name).c_str(), B_READ_WRITE).SetMsgID(name.c_str()), 0);
    }
  }
  std::string Path(const std::string& name = "a2@x") const { return ArticlePath(kGroup, name); }
  std::optional<std::string> Location(const std::string& name = "a2@x") const {
    return Text(Path(name), "PARCH:location");
  }
  bool Fetch(const std::vector<BMessage>& bodies) {
    std::vector<BMessage> batch{Connect(server_.ServerName()), WithGroup(SELECT_GROUP, kGroup)};
    batch.insert(batch.end(), bodies.begin(), bodies.end());
    batch.push_back(BMessage(DISCONNECT));
    return RunBatch(batch);
  }
  bool FetchBody(int32 number = 2, const std::string& name = "a2@x") {
    return Fetch({GetBodyOf(kGroup, number, name)});
  }
  size_t Retrieved() const {
    return size_t(std::count_if(reports_.begin(), reports_.end(),
                                [](const BMessage& report) { return report.what == BODY_RETRIEVED; }));
  }
  // Every GET_BODY still ends with "Idle" and BODY_RETRIEVED.
  void ExpectEndsReported(size_t bodies = 1) const {
    Lines statuses = Statuses();
    EXPECT_EQ(size_t(std::count(statuses.begin(), statuses.end(), "Idle")), bodies);
    EXPECT_EQ(Retrieved(), bodies);
  }

  ScriptedServer server_;
};

std::string LongBody() {
  std::string body;
  for (int i = 0; body.size() < 100 * 1024; ++i) body += "line " + std::to_string(i) + " of a long body\n";
  return body;
}

// The small disk goes over the news folder before the engine opens it.
class BodyFullDiskTest : public BodyFaultTest {
 protected:
  void SetUp() override {
    disk_ = std::make_unique<SmallDisk>(Home() + "/News", 512 * 1024);
    BodyFaultTest::SetUp();
  }
  std::unique_ptr<SmallDisk> disk_;
};

struct NoRoomCase {
  const char* name;
  bool readOnly;  // the disk turns read-only instead of full
  const char* words;
};

void PrintTo(const NoRoomCase& c, std::ostream* out) { *out << c.name; }

class BodiesWithoutRoom : public BodyFullDiskTest, public ::testing::WithParamInterface<NoRoomCase> {};

// The first body the disk can't take ends the batch: said once in words,
// its file cut back to its header, nothing after it fetched; with room
// again the next fetch stores both whole.
TEST_P(BodiesWithoutRoom, StopTheBatchAtTheFirstAndTheNextFetchStoresThemWhole) {
  const NoRoomCase& c = GetParam();
  if (!disk_->Usable()) GTEST_SKIP() << disk_->Why();
  MakeGroup({"a2@x", "a3@x"});
  const std::string body = LongBody();
  server_.On("ARTICLE <a2@x>", Article("220 2 <a2@x>", body));
  server_.On("ARTICLE <a3@x>", Article("220 3 <a3@x>", "short\n"));
  if (c.readOnly)
    disk_->MakeReadOnly();
  else
    disk_->FillLeaving(4096);

  ASSERT_TRUE(Fetch({GetBodyOf(kGroup, 2, "a2@x"), GetBodyOf(kGroup, 3, "a3@x")}));
  EXPECT_EQ(disk::Read(Path()), kHeader);
  EXPECT_EQ(Location(), "remote");
  EXPECT_EQ(Location("a3@x"), "remote");
  EXPECT_EQ(disk::Read(Path("a3@x")), kHeader);
  EXPECT_EQ(Files(kGroup), (Lines{"a2@x", "a3@x"}));
  EXPECT_EQ(alerts_.Texts(),
            Lines{std::string("The body of article 2 could not be stored: ") + c.words + "; the fetch of bodies stopped there"});
  Lines commands = ReaderCommands(server_);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "ARTICLE <a3@x>"), 0) << "the next body was asked for";

  if (c.readOnly)
    disk_->MakeWritable();
  else
    disk_->Free();
  ASSERT_TRUE(Fetch({GetBodyOf(kGroup, 2, "a2@x"), GetBodyOf(kGroup, 3, "a3@x")}));
  EXPECT_EQ(disk::Read(Path()), std::string(kHeader) + "\n" + body);
  EXPECT_EQ(disk::Read(Path("a3@x")), std::string(kHeader) + "\nshort\n");
  EXPECT_EQ(Location(), "local");
  EXPECT_EQ(Location("a3@x"), "local");
  EXPECT_EQ(alerts_.Texts().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BodiesWithoutRoom,
                         ::testing::Values(NoRoomCase{"Full", false, "No space left on device"},
                                           NoRoomCase{"ReadOnly", true, "Read-only file system"}),
                         [](const ::testing::TestParamInfo<NoRoomCase>& info) { return std::string(info.param.name); });

std::string BodyOf(const std::string& name, size_t bytes) {
  std::string body = "the body of " + name + "\n";
  while (body.size() < bytes) body += "more of the body of " + name + "\n";
  return body;
}

// Bodies put in place on the store thread while the next ones are read:
// the first the disk refuses still ends the batch there, though smaller
// ones after it would fit, and every file is whole or as it was.
TEST_F(BodyFullDiskTest, ABodyRefusedWhileTheNextAreReadStopsTheBatchThere) {
  if (!disk_->Usable()) GTEST_SKIP() << disk_->Why();
  const Lines names{"a1@x", "a2@x", "a3@x", "a4@x", "a5@x", "a6@x"};
  const std::vector<size_t> sizes{12000, 12000, 40000, 10, 10, 10};
  MakeGroup(names);
  // One request for all of them, as a fetch of a group's bodies asks.
  BMessage bodies = GetBodyOf(kGroup, 1, names[0]);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    server_.On("ARTICLE <" + names[i] + ">", Article("220 " + number + " <" + names[i] + ">", BodyOf(names[i], sizes[i])));
    if (i == 0) continue;
    bodies.AddInt32(field::kMsgNumber, int32(i + 1));
    bodies.AddString(field::kFilename, names[i]);
  }
  // Each of the first two takes three pages more than its header did.
  disk_->FillLeaving(8 * 4096);

  ASSERT_TRUE(Fetch({bodies}));
  for (size_t i = 0; i < names.size(); ++i) {
    const bool stored = i < 2;
    EXPECT_EQ(disk::Read(Path(names[i])), stored ? std::string(kHeader) + "\n" + BodyOf(names[i], sizes[i]) : kHeader)
        << names[i];
    EXPECT_EQ(Location(names[i]), stored ? "local" : "remote") << names[i];
  }
  EXPECT_EQ(Files(kGroup), names);
  EXPECT_EQ(alerts_.Texts(),
            Lines{"The body of article 3 could not be stored: No space left on device; the fetch of bodies stopped there"});
  // Each article of the one request is reported.
  EXPECT_EQ(Retrieved(), names.size());
}

// Stopped while a body is on its way: those that came before it are in
// place, whole, before the articles are reported; none is half there.
TEST_F(BodyFaultTest, AStopWhileTheBodiesComeKeepsThoseThatCameWhole) {
  const Lines names{"a1@x", "a2@x", "a3@x", "a4@x", "a5@x", "a6@x"};
  MakeGroup(names);
  auto gate = std::make_shared<ReplyGate>();
  BMessage bodies = GetBodyOf(kGroup, 1, names[0]);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    Reply reply = Article("220 " + number + " <" + names[i] + ">", BodyOf(names[i], 3000));
    server_.On("ARTICLE <" + names[i] + ">", i == 3 ? reply.HeldBy(gate) : reply);
    if (i == 0) continue;
    bodies.AddInt32(field::kMsgNumber, int32(i + 1));
    bodies.AddString(field::kFilename, names[i]);
  }
  std::future<void> end = engine_.ExpectEnd();
  for (const BMessage& message : {Connect(server_.ServerName()), WithGroup(SELECT_GROUP, kGroup), bodies,
                                  BMessage(DISCONNECT)})
    engine_.PostMessage(message);
  for (int tries = 0; tries < 10000 && Location(names[2]) != "local"; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  engine_.RequestStop();
  gate->Open();
  engine_.PostMessage(TestEngine::kBatchEnd);
  ASSERT_EQ(end.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  for (BMessage& report : owner_.Take()) reports_.push_back(report);

  for (size_t i = 0; i < names.size(); ++i) {
    const std::string whole = std::string(kHeader) + "\n" + BodyOf(names[i], 3000);
    const std::string text = disk::Read(Path(names[i]));
    if (i < 3) EXPECT_EQ(text, whole) << names[i];
    EXPECT_TRUE(text == whole || text == kHeader) << names[i] << " is half there";
    EXPECT_EQ(Location(names[i]), text == whole ? "local" : "remote") << names[i];
  }
  EXPECT_EQ(Files(kGroup), names);
  EXPECT_TRUE(alerts_.Texts().empty());
  EXPECT_EQ(Retrieved(), names.size());
}

struct LeftoverCase {
  const char* name;
  std::string header;  // what header retrieval wrote
  std::string left;    // what an interrupted fetch added after it
};

class BodyLeftover : public BodyFaultTest, public ::testing::WithParamInterface<LeftoverCase> {};

// What an interrupted fetch of an earlier version left goes with the rest.
TEST_P(BodyLeftover, IsReplacedByTheWholeArticle) {
  const LeftoverCase& c = GetParam();
  MakeGroup({"a2@x"}, c.header + c.left);
  server_.On("ARTICLE <a2@x>", Article("220 2 <a2@x>", "first line\nsecond line\n"));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), std::string(kHeader) + "\nfirst line\nsecond line\n");
  EXPECT_EQ(Location(), "local");
  EXPECT_TRUE(alerts_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyLeftover,
    ::testing::Values(LeftoverCase{"PartOfABody", kHeader, "\nfirst line\nsec"},
                      LeftoverCase{"TheEmptyLineAlone", kHeader, "\n"},
                      LeftoverCase{"ABodyWithEmptyLines", kHeader, "\nfirst line\n\n\nsecond"},
                      LeftoverCase{"AnEmptyHeaderBlock", "", "\nfirst line\n"}),
    [](const ::testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

struct AnswerCase {
  const char* name;
  Reply answer;            // to ARTICLE <a2@x>
  std::string stored;      // the file afterwards
  std::string alert;       // "" for none
};

class BodyAnswer : public BodyFaultTest, public ::testing::WithParamInterface<AnswerCase> {};

// A file with a message-id is asked for by it, whatever its number is now;
// an answer under another id is not believed, and the next one goes on.
TEST_P(BodyAnswer, IsStoredOnlyForTheStoredMessageId) {
  const AnswerCase& c = GetParam();
  MakeGroup({"a2@x", "a3@x"});
  server_.On("ARTICLE <a2@x>", c.answer);
  server_.On("ARTICLE <a3@x>", Article("220 3 <a3@x>", "next\n"));
  ASSERT_TRUE(Fetch({GetBodyOf(kGroup, 2, "a2@x"), GetBodyOf(kGroup, 3, "a3@x")}));
  EXPECT_EQ(ReaderCommands(server_), (Lines{"GROUP misc.test", "ARTICLE <a2@x>", "ARTICLE <a3@x>"}));
  EXPECT_EQ(disk::Read(Path()), c.stored);
  EXPECT_EQ(Location(), c.alert.empty() ? "local" : "remote");
  EXPECT_EQ(alerts_.Texts(), c.alert.empty() ? Lines{} : Lines{c.alert});
  EXPECT_EQ(disk::Read(Path("a3@x")), std::string(kHeader) + "\nnext\n");
  EXPECT_EQ(Files(kGroup), (Lines{"a2@x", "a3@x"}));
  ExpectEndsReported(2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyAnswer,
    ::testing::Values(
        AnswerCase{"SameId", Article("220 0 <a2@x> article", "the body of a2\n"),
                   std::string(kHeader) + "\nthe body of a2\n", ""},
        // A server that leaves the id out is taken at its word.
        AnswerCase{"NoId", Article("220 0", "the body of a2\n"), std::string(kHeader) + "\nthe body of a2\n", ""},
        AnswerCase{"OtherId", Article("220 0 <other@x> article", "not this one\n"), kHeader,
                   "The server answered with article <other@x> when asked for <a2@x> (number 2); "
                   "its body was not stored"},
        AnswerCase{"Refused", Reply::Line("502 no permission"), kHeader,
                   "The server refused the body of article 2: 502 no permission"},
        // No login is stored to give it.
        AnswerCase{"LoginWanted", Reply::Line("480 authentication required"), kHeader,
                   "The server refused the body of article 2: 480 authentication required"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

}  // namespace
