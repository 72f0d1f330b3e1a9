// SPDX-License-Identifier: GPL-3.0-or-later
// ARTICLE in place of the stored header block, against the scripted server.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "tests/nntp/HandlerFixture.h"

namespace {

// Fetches single articles and checks that the server's whole article takes the place of the stored
// header block, or that the file stays as it was when anything goes wrong. The fixture stores one
// file marked "remote"; a test scripts the reply, runs a batch of messages through the engine and
// then looks at the file, its attributes, the statuses, the alerts and the commands sent. Most
// fetches connect and disconnect within their batch. Once the request itself is complete, "Idle"
// and BODY_RETRIEVED are expected even when the fetch fails.
const char kGroup[] = "misc.test";
const char kFile[] = "abc@example.net";
// There is no Message-ID line here, and SetUp sets no id on the file. That is why these tests
// script "ARTICLE 5", although the file is named like an id.
const char kHeader[] = "From: a@b\nSubject: s\nLines: 2\n";
// The server's header block: more than header retrieval kept.
const char kServerHeader[] = "Path: x!y\nFrom: a@b\nSubject: s\nLines: 2\nMessage-ID: <abc@example.net>\n";

class BodyTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    server_.On("GROUP misc.test", Reply::Line("211 9 1 9 misc.test"));
    Subscribe(kGroup, server_.ServerName(), 9);
    WriteArticle(Path(), kHeader, "unread", "remote");
  }
  std::string Path() const { return ArticlePath(kGroup, kFile); }
  // DISCONNECT ends the batch, so a second call starts over on a new connection.
  bool FetchBody(int32 number = 5, const std::string& file = kFile) {
    return RunBatch({Connect(server_.ServerName()), WithGroup(SELECT_GROUP, kGroup),
                     GetBodyOf(kGroup, number, file), BMessage(DISCONNECT)});
  }
  // An ARTICLE reply: the server's header block, the empty line, the body.
  static Reply Article(const std::string& lines) {
    // The lines must end with a newline, or the closing dot would be joined to the last of them
    // and the reply would have no end.
    return Reply::Text(std::string("220 5 <") + kFile + "> article\n" + kServerHeader + "\n" + lines + ".");
  }
  static std::string Whole(const std::string& body) { return std::string(kServerHeader) + "\n" + body; }
  // The reports of GET_BODY: from its first status on.
  Lines BodyStatuses() const {
    // Connecting and selecting the group give statuses of their own; only those of the body are
    // kept, in their order.
    Lines all = Statuses(), body;
    for (const std::string& text : all)
      if (text.rfind("Retrieving body", 0) == 0 || text == "Idle") body.push_back(text);
    return body;
  }
  // Gives the file name in the first report. The two texts in angle brackets tell a report without
  // a name from no report at all.
  std::string Retrieved() const {
    for (const BMessage& report : reports_)
      if (report.what == BODY_RETRIEVED) return report.GetString(field::kFilename, "<none>");
    return "<no BODY_RETRIEVED>";
  }

  ScriptedServer server_;
};

// A file without a message-id is asked for by number.
TEST_F(BodyTest, TheWholeArticleReplacesTheHeaderBlock) {
  server_.On("ARTICLE 5", Article("first line\nsecond line\n"));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), Whole("first line\nsecond line\n"));
  EXPECT_EQ(Text(Path(), "PARCH:location"), "local");
  EXPECT_EQ(Text(Path(), "NEWS:state"), "unread");
  // Only body lines are counted: the reply has five header lines and an empty one as well, but the
  // last status says 2.
  EXPECT_EQ(BodyStatuses(), (Lines{"Retrieving body 5 lines: 0", "Retrieving body 5 lines: 2", "Idle"}));
  EXPECT_EQ(Retrieved(), kFile);
  EXPECT_EQ(ReaderCommands(server_), (Lines{"GROUP misc.test", "ARTICLE 5"}));
  EXPECT_EQ(Files(kGroup), Lines{kFile});
  EXPECT_TRUE(alerts_.Texts().empty());
}

// A header block as an overview gives it, with the attributes a reader
// left on it: afterwards the file is the whole article as the server has
// it, and every attribute is as it was but the body's location.
TEST_F(BodyTest, AnOverviewHeaderBlockMakesWayForTheServersWholeArticle) {
  const std::string overview = "Subject: s\nFrom: a@b\nDate: Tue, 22 Dec 2026 12:00:00 +0000\n"
                               "Message-ID: <abc@example.net>\nReferences: <p@x>\nBytes: 300\nLines: 2\n";
  WriteArticle(Path(), overview, "read", "remote");
  {
    // The inner block closes the file before the attributes are read for the comparison.
    NewsFile file(Path().c_str(), B_READ_WRITE);
    int32 number = 5, lines = 2;
    ASSERT_EQ(file.SetNewsType(), B_OK);
    ASSERT_GE(file.SetMsgID("abc@example.net"), 0);
    ASSERT_GE(file.SetMsgNumber(&number), 0);
    ASSERT_GE(file.SetGroup(kGroup), 0);
    ASSERT_GE(file.SetSubject("s"), 0);
    ASSERT_GE(file.SetAuthor("a@b"), 0);
    ASSERT_GE(file.SetDate("Tue, 22 Dec 2026 12:00:00 +0000"), 0);
    ASSERT_GE(file.SetLines(&lines), 0);
    ASSERT_EQ(file.SetTimes(1000, 2000), B_OK);
  }
  // One the store doesn't know (yet) goes along too.
  disk::SetXattr(Path(), "PARCH:later", "kept");
  // Taken after the last attribute is set. Comparing whole maps also finds an attribute that was
  // lost or added, which checks one by one would miss.
  std::map<std::string, std::string> before = disk::Xattrs(Path());
  const std::string whole = "Path: news.example.net!not-for-mail\nFrom: a@b\nNewsgroups: misc.test\n"
                            "Subject: s\nDate: Tue, 22 Dec 2026 12:00:00 +0000\nOrganization: Example\n"
                            "Message-ID: <abc@example.net>\nReferences: <p@x>\nMIME-Version: 1.0\n"
                            "Content-Type: text/plain; charset=UTF-8\nLines: 2\n\nfirst\nsecond\n";
  server_.On("ARTICLE <abc@example.net>", Reply::Text("220 5 <abc@example.net> article\n" + whole + "."));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(ReaderCommands(server_), (Lines{"GROUP misc.test", "ARTICLE <abc@example.net>"}));
  EXPECT_EQ(disk::Read(Path()), whole);
  std::map<std::string, std::string> after = disk::Xattrs(Path());
  // The raw attribute holds the string with its closing zero byte, so one is appended here.
  EXPECT_EQ(after["PARCH:location"], std::string("local") + '\0');
  // The location is the one attribute that has to change; it is taken out of both maps so that the
  // rest can be compared as equal.
  before.erase("PARCH:location");
  after.erase("PARCH:location");
  EXPECT_EQ(after, before);
  EXPECT_EQ(Files(kGroup), Lines{kFile});
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(BodyTest, ALongBodyShowsItsProgressEveryThousandLines) {
  std::string body;
  for (int i = 0; i < 2500; ++i) body += "line\n";
  server_.On("ARTICLE 5", Article(body));
  ASSERT_TRUE(FetchBody());
  // 2500 lines give a status at 0, 1000 and 2000, and one at the end with the full count.
  EXPECT_EQ(BodyStatuses(), (Lines{"Retrieving body 5 lines: 0", "Retrieving body 5 lines: 1000",
                                   "Retrieving body 5 lines: 2000", "Retrieving body 5 lines: 2500", "Idle"}));
}

TEST_F(BodyTest, DotStuffedLinesLoseTheirExtraDot) {
  // One leading dot goes from each line: "..sig" becomes ".sig", "..." becomes ".." and ". "
  // becomes a single space. A dot followed by a space is not the end marker, which is a dot alone
  // on its line. "plain." keeps its dot, as it is not at the start.
  server_.On("ARTICLE 5", Reply::Raw("220 5 <abc@example.net>\r\nSubject: s\r\n\r\n..sig\r\n...\r\n. \r\nplain.\r\n.\r\n"));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), "Subject: s\n\n.sig\n..\n \nplain.\n");
}

TEST_F(BodyTest, ALineLongerThanTheProtocolLimitIsStoredWhole) {
  const std::string longLine(1500, 'w');
  server_.On("ARTICLE 5", Article(longLine + "\nshort\n"));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), Whole(longLine + "\nshort\n"));
}

TEST_F(BodyTest, ABodyInSmallPiecesArrivesWhole) {
  // Pieces this small cut through the status line, the line ends and the end marker, so what is
  // read must be kept until its line is complete.
  server_.On("ARTICLE 5", Article("one\ntwo\nthree\n").InPiecesOf(3, std::chrono::milliseconds(2)));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), Whole("one\ntwo\nthree\n"));
}

TEST_F(BodyTest, ARefusalLeavesTheFileSaysWhyAndStillReportsTheEnd) {
  server_.On("ARTICLE 5", Reply::Line("423 no such article number"));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), kHeader);
  EXPECT_EQ(Text(Path(), "PARCH:location"), "remote");
  // No second count appears, as no body came, but "Idle" still does.
  EXPECT_EQ(BodyStatuses(), (Lines{"Retrieving body 5 lines: 0", "Idle"}));
  EXPECT_EQ(Retrieved(), kFile);
  EXPECT_EQ(alerts_.Texts(), Lines{"The server refused the body of article 5: 423 no such article number"});
}

TEST_F(BodyTest, AStoredBodyIsNotFetchedAgain) {
  // Replaces the file from SetUp with one that has its body and is marked "local".
  WriteArticle(Path(), std::string(kHeader) + "\nstored body\n", "read", "local");
  server_.On("ARTICLE 5", Article("second copy\n"));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), std::string(kHeader) + "\nstored body\n");
  // The group is selected because the batch asks for it; no ARTICLE follows. The "second copy"
  // scripted above would show in the file if one did.
  EXPECT_EQ(ReaderCommands(server_), Lines{"GROUP misc.test"});
  EXPECT_EQ(BodyStatuses(), Lines{"Idle"});
  EXPECT_EQ(Retrieved(), kFile);
}

TEST_F(BodyTest, AFileGoneIsAFileErrorAndNothingIsAskedForIt) {
  server_.On("ARTICLE 6", Article("next\n"));
  // The batch has no SELECT_GROUP, so the GROUP expected below comes from the body request itself.
  // The first file is missing, and the second request must still be carried out.
  ASSERT_TRUE(RunBatch({Connect(server_.ServerName()), GetBodyOf(kGroup, 5, "gone@x"),
                        GetBodyOf(kGroup, 6, kFile)}));
  const std::string text = "GetBody(): FileError 'gone@x' Errorcode " + std::to_string(B_ENTRY_NOT_FOUND);
  ASSERT_EQ(alerts_.Alerts().size(), 1u);
  EXPECT_EQ(alerts_.Alerts()[0].title, "Error");
  EXPECT_EQ(alerts_.Alerts()[0].text, text);
  EXPECT_EQ(alerts_.Alerts()[0].buttons, Lines{"Ouch"});
  // The alert's text must be in the log too, as a line of its own.
  EXPECT_NE(Log().find(text + "\n"), std::string::npos);
  EXPECT_EQ(Files(kGroup), Lines{kFile});
  // Asked for by number: its group is selected first.
  EXPECT_EQ(ReaderCommands(server_), (Lines{"GROUP misc.test", "ARTICLE 6"}));
  EXPECT_EQ(disk::Read(Path()), Whole("next\n"));
}

// Removed while its article came in: the article is not made again.
TEST_F(BodyTest, AFileRemovedWhileItsArticleComesInStaysRemoved) {
  auto gate = std::make_shared<ReplyGate>();
  server_.On("ARTICLE 5", Article("late\n").HeldBy(gate));
  // RunBatch is not used here, as the test has to act while the reply is held back. The future is
  // taken before anything is posted, so that the end can't be missed.
  std::future<void> end = engine_.ExpectEnd();
  for (const BMessage& message : {Connect(server_.ServerName()), GetBodyOf(kGroup, 5, kFile)})
    engine_.PostMessage(message);
  engine_.PostMessage(TestEngine::kBatchEnd);
  // Until the ARTICLE is in: the set-up commands before it vary.
  for (size_t count = 1; ReaderCommands(server_) != Lines{"GROUP misc.test", "ARTICLE 5"}; ++count)
    ASSERT_TRUE(server_.WaitForCommands(count));
  // The order matters: the file goes after the command has reached the server and before the gate
  // lets the reply out. Earlier, it would be the missing file of the test above.
  ASSERT_EQ(std::remove(Path().c_str()), 0);
  gate->Open();
  ASSERT_EQ(end.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_TRUE(Files(kGroup).empty());
  EXPECT_EQ(alerts_.Texts(), Lines{"The body of article 5 could not be stored: No such file or directory"});
}

TEST_F(BodyTest, AnUnusableFileNameIsAFileError) {
  server_.On("ARTICLE 5", Article("line\n"));
  ASSERT_TRUE(FetchBody(5, "../../escape"));
  // The name is refused as a bad value, not looked up and reported as missing, and no ARTICLE is
  // sent for it.
  EXPECT_EQ(alerts_.Texts(), Lines{"GetBody(): FileError '../../escape' Errorcode " + std::to_string(B_BAD_VALUE)});
  EXPECT_EQ(Retrieved(), "../../escape");
  EXPECT_EQ(ReaderCommands(server_), Lines{"GROUP misc.test"});
}

TEST_F(BodyTest, WithoutAConnectionNothingIsSentAndTheEndIsReported) {
  ASSERT_TRUE(RunBatch({GetBodyOf(kGroup, 5, kFile)}));
  // All statuses are compared here, unfiltered: without a Connect there are no others.
  EXPECT_EQ(Statuses(), (Lines{"Retrieving body 5 lines: 0", "Idle"}));
  EXPECT_EQ(Retrieved(), kFile);
  EXPECT_EQ(disk::Read(Path()), kHeader);
}

TEST_F(BodyTest, AnArticleCutOffByALostConnectionLeavesTheFileToBeFetchedAgain) {
  // The 1 makes this reply serve the first ARTICLE 5 only; the next rule answers the second fetch.
  // The text breaks off inside the third line, with no end marker.
  server_.On("ARTICLE 5", Reply::Raw("220 5 <abc@example.net>\r\nSubject: s\r\n\r\nfirst\r\nsecond\r\nthi").ThenClose(), 1);
  server_.On("ARTICLE 5", Article("first\nsecond\nthird\n"));
  ASSERT_TRUE(FetchBody());
  // Even the two lines that came complete are not kept: without the end marker nothing is put in
  // the file.
  EXPECT_EQ(disk::Read(Path()), kHeader);
  EXPECT_EQ(Files(kGroup), Lines{kFile});
  EXPECT_EQ(Text(Path(), "PARCH:location"), "remote");
  EXPECT_EQ(alerts_.Texts(), Lines{"The connection was lost while the body of article 5 came in; "
                                   "fetch it again to read it"});
  EXPECT_EQ(BodyStatuses().back(), "Idle");
  EXPECT_EQ(Retrieved(), kFile);

  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), Whole("first\nsecond\nthird\n"));
  EXPECT_EQ(Text(Path(), "PARCH:location"), "local");
}

TEST_F(BodyTest, AConnectionLostBeforeTheReplyIsAlerted) {
  // Here not even a status line comes, yet the alert is the same as for an article cut off
  // halfway.
  server_.On("ARTICLE 5", Reply::Close());
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), kHeader);
  EXPECT_EQ(alerts_.Texts(), Lines{"The connection was lost while the body of article 5 came in; "
                                   "fetch it again to read it"});
  EXPECT_EQ(Retrieved(), kFile);
}

struct MissingFieldCase {
  const char* name;
  bool group, number, file;
  const char* alert;
};

class BodyRequest : public BodyTest, public ::testing::WithParamInterface<MissingFieldCase> {};

// The request is built by hand, because GetBodyOf fills in all three fields. It is turned down
// before anything is sent, so neither GROUP nor ARTICLE appears, and unlike a refused article it
// gets no BODY_RETRIEVED.
TEST_P(BodyRequest, WithoutAFieldIsAlerted) {
  const MissingFieldCase& c = GetParam();
  BMessage request(GET_BODY);
  if (c.group) request.AddString(field::kGroup, kGroup);
  if (c.number) request.AddInt32(field::kMsgNumber, 5);
  if (c.file) request.AddString(field::kFilename, kFile);
  ASSERT_TRUE(RunBatch({Connect(server_.ServerName()), request}));
  EXPECT_EQ(alerts_.Texts(), Lines{c.alert});
  EXPECT_EQ(Retrieved(), "<no BODY_RETRIEVED>");
  EXPECT_TRUE(ReaderCommands(server_).empty());
}

// Each case leaves out exactly one field, so its alert can only be about that one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BodyRequest,
    ::testing::Values(MissingFieldCase{"Group", false, true, true, "Internal: No groupname found in message GET_BODY"},
                      MissingFieldCase{"Number", true, false, true, "Internal: No msgnumber found in message GET_BODY"},
                      MissingFieldCase{"File", true, true, false, "Internal: GetBody() no messageid found"}),
    [](const ::testing::TestParamInfo<MissingFieldCase>& info) { return std::string(info.param.name); });

}  // namespace
