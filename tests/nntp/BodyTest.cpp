// BODY into the article file, against the scripted server.
#include <gtest/gtest.h>

#include "tests/nntp/HandlerFixture.h"

namespace {

const char kGroup[] = "misc.test";
const char kFile[] = "abc@example.net";
const char kHeader[] = "From: a@b\nSubject: s\nLines: 2\n";

class BodyTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    server_.On("GROUP misc.test", Reply::Line("211 9 1 9 misc.test"));
    Subscribe(kGroup, server_.ServerName(), 9);
    WriteArticle(Path(), kHeader, "unread", "remote");
  }
  std::string Path() const { return ArticlePath(kGroup, kFile); }
  bool FetchBody(int32 number = 5, const std::string& file = kFile) {
    return RunBatch({Connect(server_.ServerName()), WithGroup(SELECT_GROUP, kGroup),
                     GetBodyOf(kGroup, number, file), BMessage(DISCONNECT)});
  }
  static Reply Body(const std::string& lines) {
    return Reply::Text(std::string("222 5 <") + kFile + "> body\n" + lines + ".");
  }
  // The reports of GET_BODY: from its first status on.
  Lines BodyStatuses() const {
    Lines all = Statuses(), body;
    for (const std::string& text : all)
      if (text.rfind("Retrieving body", 0) == 0 || text == "Idle") body.push_back(text);
    return body;
  }
  std::string Retrieved() const {
    for (const BMessage& report : reports_)
      if (report.what == BODY_RETRIEVED) return report.GetString(field::kFilename, "<none>");
    return "<no BODY_RETRIEVED>";
  }

  ScriptedServer server_;
};

TEST_F(BodyTest, AppendsTheBodyAfterOneEmptyLine) {
  server_.On("BODY 5", Body("first line\nsecond line\n"));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), std::string(kHeader) + "\nfirst line\nsecond line\n");
  EXPECT_EQ(Text(Path(), "PARCH:location"), "local");
  EXPECT_EQ(Text(Path(), "NEWS:state"), "unread");
  EXPECT_EQ(BodyStatuses(), (Lines{"Retrieving body 5 lines: 0", "Retrieving body 5 lines: 1",
                                   "Retrieving body 5 lines: 2", "Idle"}));
  EXPECT_EQ(Retrieved(), kFile);
  EXPECT_EQ(ReaderCommands(server_), (Lines{"GROUP misc.test", "BODY 5"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(BodyTest, DotStuffedLinesLoseTheirExtraDot) {
  server_.On("BODY 5", Reply::Raw("222 5 <abc@example.net>\r\n..sig\r\n...\r\n. \r\nplain.\r\n.\r\n"));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), std::string(kHeader) + "\n.sig\n..\n \nplain.\n");
}

TEST_F(BodyTest, ALineLongerThanTheProtocolLimitIsStoredWhole) {
  const std::string longLine(1500, 'w');
  server_.On("BODY 5", Body(longLine + "\nshort\n"));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), std::string(kHeader) + "\n" + longLine + "\nshort\n");
}

TEST_F(BodyTest, ABodyInSmallPiecesArrivesWhole) {
  server_.On("BODY 5", Body("one\ntwo\nthree\n").InPiecesOf(3, std::chrono::milliseconds(2)));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), std::string(kHeader) + "\none\ntwo\nthree\n");
}

TEST_F(BodyTest, ARefusalLeavesTheFileSaysWhyAndStillReportsTheEnd) {
  server_.On("BODY 5", Reply::Line("423 no such article number"));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), kHeader);
  EXPECT_EQ(Text(Path(), "PARCH:location"), "remote");
  EXPECT_EQ(BodyStatuses(), (Lines{"Retrieving body 5 lines: 0", "Idle"}));
  EXPECT_EQ(Retrieved(), kFile);
  EXPECT_EQ(alerts_.Texts(), Lines{"The server refused the body of article 5: 423 no such article number"});
}

TEST_F(BodyTest, AStoredBodyIsNotFetchedAgain) {
  WriteArticle(Path(), std::string(kHeader) + "\nstored body\n", "read", "local");
  server_.On("BODY 5", Body("second copy\n"));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), std::string(kHeader) + "\nstored body\n");
  EXPECT_EQ(ReaderCommands(server_), Lines{"GROUP misc.test"});
  EXPECT_EQ(BodyStatuses(), Lines{"Idle"});
  EXPECT_EQ(Retrieved(), kFile);
}

TEST_F(BodyTest, AFileGoneMeanwhileIsAFileErrorAndTheBodyIsDropped) {
  server_.On("BODY 5", Reply::Text("222 5 <a/b@x> body\nline\n."));
  server_.On("BODY 6", Body("next\n"));
  ASSERT_TRUE(RunBatch({Connect(server_.ServerName()), GetBodyOf(kGroup, 5, "gone@x"),
                        GetBodyOf(kGroup, 6, kFile)}));
  const std::string text = "GetBody(): FileError 'a_b@x' Errorcode " + std::to_string(B_ENTRY_NOT_FOUND);
  ASSERT_EQ(alerts_.Alerts().size(), 1u);
  EXPECT_EQ(alerts_.Alerts()[0].title, "Error");
  EXPECT_EQ(alerts_.Alerts()[0].text, text);
  EXPECT_EQ(alerts_.Alerts()[0].buttons, Lines{"Ouch"});
  EXPECT_NE(Log().find(text + "\n"), std::string::npos);
  EXPECT_FALSE(disk::Xattr(ArticlePath(kGroup, "gone@x"), "PARCH:location"));
  // The connection stayed in step: the next body went where it belongs.
  EXPECT_EQ(disk::Read(Path()), std::string(kHeader) + "\nnext\n");
}

TEST_F(BodyTest, AnUnusableFileNameIsAFileError) {
  server_.On("BODY 5", Body("line\n"));
  ASSERT_TRUE(FetchBody(5, "../../escape"));
  EXPECT_EQ(alerts_.Texts(), Lines{"GetBody(): FileError 'abc@example.net' Errorcode " + std::to_string(B_BAD_VALUE)});
  EXPECT_EQ(Retrieved(), "../../escape");
}

TEST_F(BodyTest, WithoutAConnectionNothingIsSentAndTheEndIsReported) {
  ASSERT_TRUE(RunBatch({GetBodyOf(kGroup, 5, kFile)}));
  EXPECT_EQ(Statuses(), (Lines{"Retrieving body 5 lines: 0", "Idle"}));
  EXPECT_EQ(Retrieved(), kFile);
  EXPECT_EQ(disk::Read(Path()), kHeader);
}

TEST_F(BodyTest, ABodyCutOffByALostConnectionIsTakenBackToBeFetchedAgain) {
  server_.On("BODY 5", Reply::Raw("222 5 <abc@example.net>\r\nfirst\r\nsecond\r\nthi").ThenClose(), 1);
  server_.On("BODY 5", Body("first\nsecond\nthird\n"));
  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), kHeader);
  EXPECT_EQ(Text(Path(), "PARCH:location"), "remote");
  EXPECT_EQ(alerts_.Texts(), Lines{"The connection was lost while the body of article 5 came in; "
                                   "fetch it again to read it"});
  EXPECT_EQ(BodyStatuses().back(), "Idle");
  EXPECT_EQ(Retrieved(), kFile);

  ASSERT_TRUE(FetchBody());
  EXPECT_EQ(disk::Read(Path()), std::string(kHeader) + "\nfirst\nsecond\nthird\n");
  EXPECT_EQ(Text(Path(), "PARCH:location"), "local");
}

struct MissingFieldCase {
  const char* name;
  bool group, number, file;
  const char* alert;
};

class BodyRequest : public BodyTest, public ::testing::WithParamInterface<MissingFieldCase> {};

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

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyRequest,
    ::testing::Values(MissingFieldCase{"Group", false, true, true, "Internal: No groupname found in message GET_BODY"},
                      MissingFieldCase{"Number", true, false, true, "Internal: No msgnumber found in message GET_BODY"},
                      MissingFieldCase{"File", true, true, false, "Internal: GetBody() no messageid found"}),
    [](const ::testing::TestParamInfo<MissingFieldCase>& info) { return std::string(info.param.name); });

}  // namespace
