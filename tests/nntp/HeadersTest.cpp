// SPDX-License-Identifier: GPL-3.0-or-later
// GROUP and HEAD into article files, against the scripted server.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/nntp/HeadersFixture.h"

namespace {

// Runs whole header fetches against a server that answers from a script, and checks what they
// leave behind: commands sent, article files with their attributes, the group's last article
// number, alerts, statuses and completions. A test scripts the replies, subscribes a group with a
// stored number, which decides where the fetch starts, and then runs the batch. Where two scripted
// replies fit one command, the one added first answers, so exceptions such as a 423 go in ahead of
// the general replies. The parameterized suites take one such path through tables of header lines,
// message-ids, number ranges and window sizes.
TEST_F(HeadersTest, AFirstFetchTakesTheNewestTwentyFive) {
  ScriptedServer server;
  Serve(server, 1, 1000);
  // Both ends count: 1000 - 25 + 1 = 976, so 976 to 1000 is 25 articles.
  ServeHeads(server, 976, 1000);
  Subscribe(kGroup, server.ServerName());
  ASSERT_TRUE(Fetch(server));

  EXPECT_EQ(ReaderCommands(server), HeadCommands(976, 1000));
  EXPECT_EQ(Files(kGroup).size(), 25u);
  EXPECT_EQ(LastArticle(kGroup), 1000);
  EXPECT_EQ(Completions(), std::vector<uint32>{READ_HEADERS});
  EXPECT_EQ(Statuses().back(), "Idle");
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(HeadersTest, NothingNewSendsNoHead) {
  ScriptedServer server;
  Serve(server, 1, 1000);
  Subscribe(kGroup, server.ServerName(), 1000);
  ASSERT_TRUE(Fetch(server));
  // The range is empty, its first number above its last. ReaderCommands lists GROUP too, so what
  // is expected is that command with no HEAD after it.
  EXPECT_EQ(ReaderCommands(server), HeadCommands(1, 0));
  EXPECT_EQ(LastArticle(kGroup), 1000);
  EXPECT_EQ(Statuses().back(), "Idle");
  EXPECT_EQ(Completions(), std::vector<uint32>{READ_HEADERS});
}

TEST_F(HeadersTest, WritesTheArticleFileAndItsAttributes) {
  ScriptedServer server;
  Serve(server, 1, 7);
  server.On("HEAD 7", Head(7, "abc@example.net",
                           "Path: news!poster\nFrom: Jo <jo@example.net>\nSubject: Hello there\n"
                           "Date: Mon, 18 Dec 2023 09:05:07 +0100\nLines: 12\nMessage-ID: <abc@example.net>\n"));
  // With 6 stored and 7 the highest on the server, article 7 is the only one to fetch.
  Subscribe(kGroup, server.ServerName(), 6);
  ASSERT_TRUE(Fetch(server));

  const std::string path = ArticlePath(kGroup, "abc@example.net");
  // The file gets the header lines alone, without the status line of the reply or the dot that
  // ends it.
  EXPECT_EQ(disk::Read(path),
            "Path: news!poster\nFrom: Jo <jo@example.net>\nSubject: Hello there\n"
            "Date: Mon, 18 Dec 2023 09:05:07 +0100\nLines: 12\nMessage-ID: <abc@example.net>\n");
  EXPECT_EQ(Attr(path, "mime_type"), "message/news");
  EXPECT_EQ(Text(path, "NEWS:newsgroup"), kGroup);
  EXPECT_EQ(Text(path, "NEWS:state"), "unread");
  EXPECT_EQ(Int32(path, "NEWS:msgnumber"), 7);
  EXPECT_EQ(Text(path, "PARCH:msgid"), "abc@example.net");
  EXPECT_EQ(Text(path, "PARCH:location"), "remote");
  EXPECT_EQ(Text(path, "NEWS:subject"), "Hello there");
  EXPECT_EQ(Text(path, "NEWS:from"), "Jo <jo@example.net>");
  EXPECT_EQ(Text(path, "NEWS:date"), "Mon, 18 Dec 2023 09:05:07 +0100");
  EXPECT_EQ(Int32(path, "NEWS:lines"), 12);
  // The whole list can be compared here because a single header gives a single progress line; with
  // more of them the number shown depends on timing.
  EXPECT_EQ(Statuses(), (Lines{"Connecting to server " + server.ServerName(), "Selecting group misc.test",
                               "Receiving header 7 of group misc.test", "Idle"}));
}

struct HeaderCase {
  const char* name;
  std::string headers;
  const char* attribute;
  // Without a value the attribute must be missing from the file, which is not the same as being
  // there and empty.
  std::optional<std::string> value;
};

class HeaderFields : public HeadersTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderFields, AreReadAsHeaderFields) {
  const HeaderCase& c = GetParam();
  ScriptedServer server;
  Serve(server, 1, 1);
  server.On("HEAD 1", Head(1, "x@y", c.headers));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  const std::string path = ArticlePath(kGroup, "x@y");
  EXPECT_EQ(Text(path, c.attribute), c.value);
  // The file holds the lines as they came, folded ones too.
  EXPECT_EQ(disk::Read(path), c.headers);
}

// Field names match in any case, and a blank after the colon is not part of the value. Unfolding
// drops the line break but keeps the blank that starts the next line, so "Hello\n\tagain" gives
// "Hello\tagain". When a field comes twice, the second value replaces the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderFields,
    ::testing::Values(
        HeaderCase{"OneBlank", "Subject: Hello\n", "NEWS:subject", "Hello"},
        HeaderCase{"NoBlank", "Subject:Hello\n", "NEWS:subject", "Hello"},
        HeaderCase{"LowerCaseName", "subject: Hello\n", "NEWS:subject", "Hello"},
        HeaderCase{"Folded", "Subject: Hello\n\tagain\nFrom: a@b\n", "NEWS:subject", "Hello\tagain"},
        HeaderCase{"LaterWins", "From: first@a\nFrom: second@a\n", "NEWS:from", "second@a"},
        HeaderCase{"UpperCaseDate", "DATE: Tue, 2 Jan 2024 10:00:00 +0000\n", "NEWS:date",
                   "Tue, 2 Jan 2024 10:00:00 +0000"},
        HeaderCase{"NoSubject", "From: a@b\n", "NEWS:subject", std::nullopt}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST_F(HeadersTest, LinesIsANumberAndAbsentWithoutItsField) {
  ScriptedServer server;
  Serve(server, 1, 2);
  // Lower case and three blanks, yet the attribute must be the number 42.
  server.On("HEAD 1", Head(1, "one@x", "lines:   42\n"));
  server.On("HEAD 2", Head(2, "two@x", "Subject: none\n"));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Int32(ArticlePath(kGroup, "one@x"), "NEWS:lines"), 42);
  // A missing field leaves no attribute at all, so a reader can tell "not given" from a count of
  // 0.
  EXPECT_EQ(Attr(ArticlePath(kGroup, "two@x"), "NEWS:lines"), std::nullopt);
}

TEST_F(HeadersTest, AMissingArticleCostsOnlyItself) {
  ScriptedServer server;
  Serve(server, 1, 3);
  // This has to come before ServeHeads, whose range covers 2 as well: the earlier reply wins, and
  // article 2 is missing.
  server.On("HEAD 2", Reply::Line("423 no such article"));
  ServeHeads(server, 1, 3);
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 3}));
  // The number moves past the gap to 3, so the missing article is not asked for again.
  EXPECT_EQ(LastArticle(kGroup), 3);
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(HeadersTest, AMessageIdWithASlashNamesAFileInTheGroup) {
  ScriptedServer server;
  Serve(server, 1, 1);
  // The header lines have no Message-ID field, so the id can only be taken from the status line of
  // the reply.
  server.On("HEAD 1", Head(1, "a/b/../c@x", "Subject: s\n"));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  // Each slash becomes an underscore, which leaves ".." as plain characters inside one name
  // instead of a step up to the parent folder. The attribute keeps the id as the server gave it,
  // since the file name can't be turned back into it.
  EXPECT_EQ(Files(kGroup), Lines{"a_b_.._c@x"});
  EXPECT_EQ(Text(ArticlePath(kGroup, "a_b_.._c@x"), "PARCH:msgid"), "a/b/../c@x");
}

struct BadIdCase {
  const char* name;
  // The full first line of the reply to HEAD, with the id in the form under test.
  std::string statusLine;
  std::string shownName;
};

class UnusableMessageIds : public HeadersTest, public ::testing::WithParamInterface<BadIdCase> {};

// However many there are, they are said once, with their count, and
// dealt with: the next fetch does not ask again.
TEST_P(UnusableMessageIds, AreLeftOutAndSaidOnceWithTheirCount) {
  const BadIdCase& c = GetParam();
  ScriptedServer server;
  Serve(server, 1, 4);
  // Bad articles 1 and 3 alternate with good ones 2 and 4, so a fetch that stopped at the first
  // bad id would lose both good files. They are scripted before ServeHeads because its range
  // includes 3.
  for (int32 bad : {1, 3})
    server.On("HEAD " + std::to_string(bad), Reply::Text(c.statusLine + "\nSubject: bad\n."));
  ServeHeads(server, 2, 4);
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));

  EXPECT_EQ(alerts_.Texts(),
            Lines{"Headers of misc.test: 2 articles were left out, as the server gave no usable message-id for them"});
  // The id has to be turned down before it leads to a failed file operation, which would show in
  // the log as a FileError.
  EXPECT_EQ(Log().find("FileError"), std::string::npos);
  EXPECT_EQ(Files(kGroup), FilesFor({2, 4}));
  EXPECT_EQ(LastArticle(kGroup), 4);
}

// The first three give no id between brackets. "." and ".." would name the group folder and its
// parent, and 300 characters are more than the 255 bytes a file name may usually have. An id that
// merely contains "..", such as a/b/../c@x, stays usable.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableMessageIds,
    ::testing::Values(BadIdCase{"NoBrackets", "221 1 abc@x head", ""},
                      BadIdCase{"NoClosingBracket", "221 1 <abc@x head", ""},
                      BadIdCase{"Empty", "221 1 <> head", ""},
                      BadIdCase{"Dot", "221 1 <.> head", "."},
                      BadIdCase{"DotDot", "221 1 <..> head", ".."},
                      BadIdCase{"StagedName", "221 1 <.parchlet-part.1.1> head", ".parchlet-part.1.1"},
                      BadIdCase{"TooLong", "221 1 <" + std::string(300, 'x') + "> head", std::string(300, 'x')}),
    [](const ::testing::TestParamInfo<BadIdCase>& info) { return std::string(info.param.name); });

TEST_F(HeadersTest, AStoredArticleIsNeverEmptied) {
  ScriptedServer server;
  Serve(server, 1, 2);
  ServeHeads(server, 1, 2);
  // With 0 stored, article 1 counts as new although its file is already there, so the fetch meets
  // the existing file.
  Subscribe(kGroup, server.ServerName(), 0);
  const std::string path = ArticlePath(kGroup, IdOf(1));
  // Written to the very path the fetch would use for article 1, with a body, a state and a
  // location that all differ from what a fresh header file gets.
  WriteArticle(path, "Subject: kept\n\nthe body\n", "read", "local");
  NewsFile stored(path.c_str(), B_READ_WRITE);
  int32 number = 1;
  stored.SetMsgNumber(&number);
  stored.SetMsgID(IdOf(1).c_str());
  ASSERT_TRUE(Fetch(server));
  // Headers written over this file would lose the body, and with it the only local copy; article 2
  // is still stored as usual.
  EXPECT_EQ(disk::Read(path), "Subject: kept\n\nthe body\n");
  EXPECT_EQ(Text(path, "NEWS:state"), "read");
  EXPECT_EQ(Text(path, "PARCH:location"), "local");
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

// One fetch in numbers: what the group has stored, the low and high marks GROUP reports, the HEAD
// range that must follow, and the number stored afterwards. A last below first means that no HEAD
// is sent.
struct RangeCase {
  const char* name;
  int32 stored;
  int32 low, high;
  int32 first, last;  // the HEAD commands expected
  int32 storedAfter;
};

class FetchRange : public HeadersTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(FetchRange, AsksOnlyForNewNumbersAboveZero) {
  const RangeCase& c = GetParam();
  ScriptedServer server;
  Serve(server, c.low, c.high);
  // No article exists, so the test is about the numbers alone. The stored number still has to
  // reach the high mark, as 423 settles an article.
  server.On("HEAD *", Reply::Line("423 gone"));
  Subscribe(kGroup, server.ServerName(), c.stored);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(ReaderCommands(server), HeadCommands(c.first, c.last));
  EXPECT_EQ(LastArticle(kGroup), c.storedAfter);
}

// The start is the number after the stored one, but not below the low mark: 40 stored with 60 to
// 63 on the server starts at 60. A stored number above the high mark, 1000 against 10, means the
// server counts anew, so the fetch starts at its low mark. With -1 the newest 25 are wanted; for a
// high mark of 3 that would start at -21, so it is raised to 1.
INSTANTIATE_TEST_SUITE_P(Cases, FetchRange,
                         ::testing::Values(RangeCase{"SmallNewGroup", -1, 1, 3, 1, 3, 3},
                                           // Its first articles get the backlog when they come.
                                           RangeCase{"EmptyNewGroup", -1, 0, -1, 1, 0, -1},
                                           RangeCase{"SomeNew", 40, 1, 43, 41, 43, 43},
                                           RangeCase{"ExpiredMeanwhile", 40, 60, 63, 60, 63, 63},
                                           RangeCase{"RenumberedLower", 1000, 1, 10, 1, 10, 10}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST_F(HeadersTest, ARefusedGroupKeepsTheStoredNumber) {
  ScriptedServer server({{"GROUP *", Reply::Line("411 no such news group")}});
  Subscribe(kGroup, server.ServerName(), 55);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(ReaderCommands(server), Lines{std::string("GROUP ") + kGroup});
  EXPECT_EQ(alerts_.Texts(), Lines{"Server " + server.ServerName() + " has no group " + kGroup + ": 411 no such news group"});
  // Were the number reset, a group that comes back would be fetched as a new one instead of going
  // on from 56.
  EXPECT_EQ(LastArticle(kGroup), 55);
  // Answered all the same: a window counts the groups of its batch by it.
  EXPECT_EQ(Completions(), std::vector<uint32>{READ_HEADERS});
}

// The asker tells the answers of its batches apart by the number it gave,
// for a group fetched and for one refused alike.
TEST_F(HeadersTest, TheAnswerCarriesTheBatchNumberOfItsRequest) {
  ScriptedServer server;
  Serve(server, 1, 2);
  ServeHeads(server, 1, 2);
  server.On("GROUP gone", Reply::Line("411 no such news group"));
  Subscribe(kGroup, server.ServerName(), 0);
  Subscribe("gone", server.ServerName(), 0);
  BMessage fetched = WithGroup(GET_HEADERS, kGroup);
  fetched.AddInt32(field::kBatch, 7);
  BMessage refused = WithGroup(GET_HEADERS, "gone");
  refused.AddInt32(field::kBatch, 8);
  // The last request names no batch, to show that the number of an earlier one does not stick to
  // it.
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), fetched, refused, WithGroup(GET_HEADERS, kGroup),
                        BMessage(DISCONNECT)}));
  std::vector<int32> batches;
  for (const BMessage& report : reports_)
    if (report.what == READ_HEADERS) batches.push_back(report.GetInt32(field::kBatch, -1));
  // The -1 is the default passed to GetInt32 above, used when a report has no batch field.
  EXPECT_EQ(batches, (std::vector<int32>{7, 8, -1}));
}

TEST_F(HeadersTest, A480AmongThePipelinedHeadsLogsInAndSendsTheRestAgain) {
  ScriptedServer server;
  Serve(server, 1, 4);
  // The final 1 lets this reply serve once; when HEAD 2 comes again, the reply from ServeHeads
  // answers it.
  server.On("HEAD 2", Reply::Line("480 authentication required"), 1);
  server.On("HEAD 3", Reply::Line("480 authentication required"), 1);
  server.On("AUTHINFO USER *", Reply::Line("381 more"));
  server.On("AUTHINFO PASS *", Reply::Line("281 ok"));
  ServeHeads(server, 1, 4);
  StoreLogin(server.ServerName(), "reader", "pw");
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));

  // All four HEADs are out before the first 480 is dealt with. The answers to 1 and 4 are kept,
  // one login covers both refusals, and only 2 and 3 are sent again.
  EXPECT_EQ(ReaderCommands(server), (Lines{"GROUP misc.test", "HEAD 1", "HEAD 2", "HEAD 3", "HEAD 4",
                                           "AUTHINFO USER reader", "AUTHINFO PASS pw", "HEAD 2", "HEAD 3"}));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2, 3, 4}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(HeadersTest, BadRequestsAreAlerted) {
  ScriptedServer server;
  Serve(server, 1, 1);
  Subscribe(kGroup, server.ServerName(), 0);
  // There is no Connect in this batch, so even the good request at the end fails, with "Server
  // didn't respond". The line break in the fourth name would end the GROUP command and make QUIT a
  // command of its own; it is refused, and shown with a question mark for each of the two
  // characters.
  ASSERT_TRUE(RunBatch({BMessage(GET_HEADERS), WithGroup(GET_HEADERS, "not.subscribed"),
                        WithGroup(GET_HEADERS, "../escape"), WithGroup(GET_HEADERS, "a\r\nQUIT"),
                        WithGroup(GET_HEADERS, kGroup)}));
  EXPECT_EQ(alerts_.Texts(), (Lines{"Internal: No groupname found in message GET_HEADERS",
                                    "Can not find directory for newsgroup: " + std::to_string(B_ENTRY_NOT_FOUND),
                                    "Can not find directory for newsgroup: " + std::to_string(B_BAD_VALUE),
                                    "Not a usable newsgroup name: \"a??QUIT\"", "Server didn't respond"}));
  EXPECT_EQ(LastArticle(kGroup), 0);
}

// The same replies give the same files, statuses and commands whatever the
// number of HEAD commands in flight.
class HeadWindow : public HeadersTest, public ::testing::WithParamInterface<uint32> {};

TEST_P(HeadWindow, ChangesNothingButTheTiming) {
  engine_.SetHeadWindow(GetParam());
  ScriptedServer server;
  Serve(server, 1, 30);
  server.On("HEAD 5", Reply::Line("423 gone"));
  // Article 9 trickles in, so its reply is split in the middle of lines and the replies queued
  // behind it have to wait.
  server.On("HEAD 9", Head(9, IdOf(9), HeadersOf(9)).InPiecesOf(11, std::chrono::milliseconds(2)));
  ServeHeads(server, 1, 30);
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));

  std::vector<int32> stored;
  for (int32 n = 1; n <= 30; ++n)
    if (n != 5) stored.push_back(n);
  // Progress starts with the first number and is shown at most ten times
  // a second after it, in order.
  Lines statuses = Statuses();
  // Connecting, selecting, the first header and Idle are certain; how many progress lines come
  // between the last two depends on the time taken.
  ASSERT_GE(statuses.size(), 4u);
  EXPECT_EQ(Lines(statuses.begin(), statuses.begin() + 3),
            (Lines{"Connecting to server " + server.ServerName(), "Selecting group misc.test",
                   "Receiving header 1 of group misc.test"}));
  EXPECT_EQ(statuses.back(), "Idle");
  int32 shown = 1;
  for (size_t i = 3; i + 1 < statuses.size(); ++i) {
    int32 number = 0;
    ASSERT_EQ(std::sscanf(statuses[i].c_str(), "Receiving header %d of group misc.test", &number), 1) << statuses[i];
    // Numbers may be skipped but must rise, which also rules out showing one twice.
    EXPECT_GT(number, shown);
    shown = number;
  }
  EXPECT_EQ(ReaderCommands(server), HeadCommands(1, 30));
  EXPECT_EQ(Files(kGroup), FilesFor(stored));
  EXPECT_EQ(Text(ArticlePath(kGroup, IdOf(9)), "NEWS:subject"), "article 9");
}

// 1 waits for each reply before the next command, 2 and 7 need several rounds for 30 articles, and
// 64 has room for all of them at once.
INSTANTIATE_TEST_SUITE_P(Windows, HeadWindow, ::testing::Values(1u, 2u, 7u, 64u));

TEST_F(HeadersTest, SelectGroupSendsGroupAndReportsARefusal) {
  ScriptedServer server({{"GROUP a.b", Reply::Line("211 3 1 3 a.b")},
                         {"GROUP gone", Reply::Line("411 no such group")}});
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), WithGroup(SELECT_GROUP, "a.b"),
                        WithGroup(SELECT_GROUP, "gone"), BMessage(SELECT_GROUP)}));
  // The request without a group name stops before the connection: it gives an alert, but neither a
  // command nor a status.
  EXPECT_EQ(ReaderCommands(server), (Lines{"GROUP a.b", "GROUP gone"}));
  EXPECT_EQ(Statuses(), (Lines{"Connecting to server " + server.ServerName(), "Selecting group a.b",
                               "Selecting group gone"}));
  EXPECT_EQ(alerts_.Texts(), (Lines{"Server " + server.ServerName() + " has no group gone: 411 no such group",
                                    "Internal: No groupname found in message SELECT_GROUP"}));
  // Unlike GET_HEADERS, selecting a group reports no completion, whether it succeeds or is
  // refused.
  EXPECT_TRUE(Completions().empty());
}

}  // namespace
