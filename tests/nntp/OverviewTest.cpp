// SPDX-License-Identifier: GPL-3.0-or-later
// Headers from overview lines (OVER), against the scripted server: when
// the server is asked for them, what the article files hold, and how a
// fetch stops and goes on.
#include <gtest/gtest.h>

#include "store/KnownCapabilities.h"
#include "store/ServerFile.h"
#include "tests/nntp/HeadersFixture.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/SmallDisk.h"

namespace {

const Lines kStandardFormat{"Subject:", "From:", "Date:", "Message-ID:", "References:", ":bytes", ":lines",
                            "Xref:full"};

std::string Block(const std::string& status, const Lines& lines) {
  std::string text = status + "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text + ".";
}

// The overview line of the article ServeHeads' HEAD reply of `number`
// stands for (art7@example.net and so on).
std::string LineOf(int32 number) {
  return std::to_string(number) + "\tarticle " + std::to_string(number) + "\tposter" + std::to_string(number) +
         "@example.net\tMon, 18 Dec 2023 09:05:07 +0100\t<art" + std::to_string(number) + "@example.net>\t\t321\t" +
         std::to_string(number % 7) + "\tXref: news.example misc.test:" + std::to_string(number);
}
Lines LinesOf(int32 first, int32 last) {
  Lines lines;
  for (int32 n = first; n <= last; ++n) lines.push_back(LineOf(n));
  return lines;
}

class OverviewTest : public HeadersTest {
 protected:
  // A server that offers OVER, with the given LIST OVERVIEW.FMT.
  static void OfferOver(ScriptedServer& server, const Lines& format = kStandardFormat) {
    server.On("CAPABILITIES", Reply::Text(Block("101 capability list", {"VERSION 2", "READER", "OVER", "HDR"})));
    server.On("LIST OVERVIEW.FMT", Reply::Text(Block("215 order of fields", format)));
  }
  static Reply Overview(const Lines& lines) { return Reply::Text(Block("224 overview follows", lines)); }
  static std::string OverviewFile(int32 number) {
    return "Subject: article " + std::to_string(number) + "\nFrom: poster" + std::to_string(number) +
           "@example.net\nDate: Mon, 18 Dec 2023 09:05:07 +0100\nMessage-ID: <" + IdOf(number) + ">\nLines: " +
           std::to_string(number % 7) + "\nXref: news.example misc.test:" + std::to_string(number) + "\n";
  }
  // ExpectWhole for a file written from an overview line.
  void ExpectFromOverview(int32 number) const {
    const std::string path = ArticlePath(kGroup, IdOf(number));
    SCOPED_TRACE(path);
    EXPECT_EQ(disk::Read(path), OverviewFile(number));
    ExpectAttributesOf(path, number, kGroup);
    EXPECT_EQ(Text(path, "NEWS:date"), "Mon, 18 Dec 2023 09:05:07 +0100");
    NewsFile file(path.c_str(), B_READ_ONLY);
    EXPECT_EQ(file.ReadTimes().date, 1702886707);
  }
  // The first range of a fetch that goes on from `first`: it goes out with
  // GROUP, before the fetch knows where it ends; on loopback it is short.
  static std::string Early(int32 first, uint32 size = NNTPLooper::kShortTripFirstChunk) {
    return "OVER " + std::to_string(first) + "-" + std::to_string(first + size - 1);
  }
  static Lines Commands(std::initializer_list<std::string> work) {
    Lines commands{std::string("GROUP ") + kGroup};
    commands.insert(commands.end(), work);
    return commands;
  }
};

std::string Stopped(const std::string& where, const std::string& reason) {
  return "Headers of misc.test stopped " + where + ": " + reason + "; the next fetch goes on from there";
}

TEST_F(OverviewTest, OneOverForTheRangeWritesEveryArticleFile) {
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 6);
  // 4 is gone from the server: the overview leaves it out.
  server.On(Early(1), Overview({LineOf(1), LineOf(2), LineOf(3), LineOf(5), LineOf(6)}));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));

  EXPECT_EQ(ReaderCommands(server), Commands({Early(1)}));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2, 3, 5, 6}));
  for (int32 n : {1, 2, 3, 5, 6}) ExpectFromOverview(n);
  EXPECT_EQ(LastArticle(kGroup), 6);
  EXPECT_EQ(Statuses(), (Lines{"Connecting to server " + server.ServerName(), "Selecting group misc.test",
                               "Receiving header 1 of group misc.test", "Idle"}));
  EXPECT_EQ(Completions(), std::vector<uint32>{READ_HEADERS});
  EXPECT_TRUE(alerts_.Texts().empty());
}

struct OfferCase {
  const char* name;
  std::optional<Lines> capabilities;  // nothing: 500
  std::optional<Lines> format;        // nothing: 500
  Lines work;                         // the commands after GROUP
};

class OverviewOffer : public OverviewTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OverviewOffer, DecidesBetweenOverAndHead) {
  const OfferCase& c = GetParam();
  ScriptedServer server;
  if (c.capabilities) server.On("CAPABILITIES", Reply::Text(Block("101 capability list", *c.capabilities)));
  if (c.format) server.On("LIST OVERVIEW.FMT", Reply::Text(Block("215 order of fields", *c.format)));
  Serve(server, 1, 2);
  server.On(Early(1), Overview(LinesOf(1, 2)));
  server.On("XOVER 1-2", Overview(LinesOf(1, 2)));
  ServeHeads(server, 1, 2);
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));

  // Asked together with GROUP, after the connection's own set-up.
  Lines expected{"CAPABILITIES", "LIST OVERVIEW.FMT", "GROUP misc.test"};
  expected.insert(expected.end(), c.work.begin(), c.work.end());
  Lines commands = server.Commands();
  ASSERT_GE(commands.size(), expected.size());
  EXPECT_EQ(Lines(commands.end() - expected.size(), commands.end()), expected);
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2}));
  EXPECT_EQ(LastArticle(kGroup), 2);
  EXPECT_TRUE(alerts_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverviewOffer,
    ::testing::Values(OfferCase{"CapabilitiesListOver", Lines{"VERSION 2", "READER", "OVER"}, kStandardFormat,
                                {"OVER 1-500"}},
                      OfferCase{"OverWithArguments", Lines{"VERSION 2", "READER", "over MSGID"}, std::nullopt,
                                {"OVER 1-500"}},
                      OfferCase{"CapabilitiesWithoutOver", Lines{"VERSION 2", "READER", "HDR"}, kStandardFormat,
                                {"HEAD 1", "HEAD 2"}},
                      OfferCase{"OlderServerWithAFormat", std::nullopt, kStandardFormat, {"XOVER 1-2"}},
                      OfferCase{"NeitherWorks", std::nullopt, std::nullopt, {"HEAD 1", "HEAD 2"}}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

struct FormatCase {
  const char* name;
  Lines format;
  std::string line;
  std::string file;
  std::optional<int32> lines;
};

class OverviewFormats : public OverviewTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(OverviewFormats, MapTheFieldsByTheServersOrder) {
  const FormatCase& c = GetParam();
  ScriptedServer server;
  OfferOver(server, c.format);
  Serve(server, 1, 1);
  server.On("OVER 1-1", Overview({c.line}));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  const std::string path = ArticlePath(kGroup, "m@x");
  EXPECT_EQ(disk::Read(path), c.file);
  EXPECT_EQ(Int32(path, "NEWS:lines"), c.lines);
  EXPECT_EQ(Text(path, "PARCH:msgid"), "m@x");
  EXPECT_TRUE(alerts_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverviewFormats,
    ::testing::Values(
        FormatCase{"LinesHeader",
                   {"Subject:", "From:", "Date:", "Message-ID:", "References:", "Bytes:", "Lines:", "Xref:full"},
                   "1\ts\ta@b\t\t<m@x>\t<p@x>\t100\t9\tXref: h misc.test:1",
                   "Subject: s\nFrom: a@b\nMessage-ID: <m@x>\nReferences: <p@x>\nLines: 9\nXref: h misc.test:1\n", 9},
        FormatCase{"LinesMetadata", kStandardFormat, "1\ts\ta@b\t\t<m@x>\t\t100\t4\t",
                   "Subject: s\nFrom: a@b\nMessage-ID: <m@x>\nLines: 4\n", 4},
        FormatCase{"ExtraFieldsAndAnotherOrder",
                   {"Message-ID:", "Subject:", "Path:full", ":lines", "From:", "Newsgroups:full", "Xref:full"},
                   "1\t<m@x>\ts\tPath: a!b\t3\ta@b\tNewsgroups: misc.test\tXref: h misc.test:1",
                   "Message-ID: <m@x>\nSubject: s\nLines: 3\nFrom: a@b\nXref: h misc.test:1\n", 3},
        // Servers make a folded field's tab a blank; encoded words stay
        // as they came in the file and are read for the list.
        FormatCase{"BlanksAndEncodedWords", kStandardFormat,
                   "1\t=?UTF-8?Q?Caf=C3=A9?=  talk\t=?ISO-8859-1?Q?Fran=E7ois?= <f@x>\t\t<m@x>",
                   "Subject: =?UTF-8?Q?Caf=C3=A9?=  talk\nFrom: =?ISO-8859-1?Q?Fran=E7ois?= <f@x>\nMessage-ID: <m@x>\n",
                   std::nullopt}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST_F(OverviewTest, EncodedWordsAreDecodedForTheList) {
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 1);
  server.On("OVER 1-1", Overview({"1\t=?UTF-8?Q?Caf=C3=A9?= talk\t=?ISO-8859-1?Q?Fran=E7ois?= <f@x>\t\t<m@x>"}));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Text(ArticlePath(kGroup, "m@x"), "NEWS:subject"), "Café talk");
  EXPECT_EQ(Text(ArticlePath(kGroup, "m@x"), "NEWS:from"), "François <f@x>");
}

// A large range goes out in chunks, every command after the first in one
// write.
TEST_F(OverviewTest, ALargeRangeIsAskedForInChunks) {
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 4500);
  server.On("OVER 1-500", Overview(LinesOf(1, 2)));
  server.On("OVER 501-2500", Reply::Line("423 no articles in that range"));
  server.On("OVER 2501-4500", Overview(LinesOf(4499, 4500)));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(ReaderCommands(server), Commands({"OVER 1-500", "OVER 501-2500", "OVER 2501-4500"}));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2, 4499, 4500}));
  EXPECT_EQ(LastArticle(kGroup), 4500);
}

// Where a round trip is long, the first range is a whole chunk: the more
// its one round trip brings, the better.
TEST_F(OverviewTest, ALongRoundTripAsksForAWholeFirstChunk) {
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 3000);
  server.On(Early(1, NNTPLooper::kOverviewChunk), Overview(LinesOf(1, 2)));
  server.On("OVER 2001-3000", Overview(LinesOf(2999, 3000)));
  DelayProxy far(server.port(), std::chrono::milliseconds(15));
  engine_.SetShortTrip(NNTPLooper::kShortTrip);
  Subscribe(kGroup, far.ServerName(), 0);
  ASSERT_TRUE(RunBatch({Connect(far.ServerName()), WithGroup(GET_HEADERS, kGroup), BMessage(DISCONNECT)}));
  EXPECT_EQ(ReaderCommands(server), Commands({"OVER 1-2000", "OVER 2001-3000"}));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2, 2999, 3000}));
}

// Without compression, what a server's list said is kept as well: the
// first session asks for it beside MODE READER, which lets its first
// range go out with GROUP; a later one sends MODE READER (which changes
// nothing on a reader) in the same write as GROUP and its first range,
// so the first lines come after one round trip.
TEST_F(OverviewTest, AKnownServerWithoutCompressionGetsItsFirstLinesInOneRoundTrip) {
  ScriptedServer server;
  OfferOver(server);
  server.On("MODE READER", Reply::Line("200 reader mode"));
  Serve(server, 1, 3);
  server.On(Early(1), Overview(LinesOf(1, 2)));
  server.On(Early(4), Reply::Line("423 no articles in that range"));
  ServerFile file(alldirs->Servers(), server.ServerName());
  ASSERT_EQ(file.Create(), B_OK);
  ASSERT_EQ(file.SetCompression(false), B_OK);
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2}));
  const std::string ask = "CAPABILITIES\r\nLIST OVERVIEW.FMT\r\nGROUP misc.test\r\n";
  Lines first = server.Receipts(0);
  first.resize(std::min<size_t>(first.size(), 2));
  EXPECT_EQ(first, (Lines{"CAPABILITIES\r\nMODE READER\r\n", ask + Early(1) + "\r\n"}));
  EXPECT_FALSE(known_capabilities::Read(server.ServerName()).empty());

  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(LastArticle(kGroup), 3);
  ASSERT_FALSE(server.Receipts(1).empty());
  EXPECT_EQ(server.Receipts(1)[0], "CAPABILITIES\r\nMODE READER\r\n" + ask + Early(4) + "\r\n");
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
}

// Articles that came after GROUP answered are in the early reply too:
// they wait for the next fetch, and the reply may bring them.
TEST_F(OverviewTest, EarlyLinesPastTheGroupsHighestWaitForTheNextFetch) {
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 3);
  server.On(Early(1), Overview(LinesOf(1, 5)));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2, 3}));
  EXPECT_EQ(LastArticle(kGroup), 3);
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
}

struct EarlyCase {
  const char* name;
  Reply group;     // to GROUP of the second group
  int32 stored;    // its last stored article
  bool refused;    // whether its fetch fails
};

class EarlyReadPast : public OverviewTest, public ::testing::WithParamInterface<EarlyCase> {};

// Lines of an early range the fetch does not take are read past: the
// connection stays in step for the next group of the batch.
TEST_P(EarlyReadPast, KeepsTheConnectionInStep) {
  const EarlyCase& c = GetParam();
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 2);
  server.On("GROUP second.group", c.group);
  Serve(server, 1, 2, "third.group");
  // For each group, as the scripted server can't tell them apart: the
  // second one's are another group's lines, or ones it already has.
  server.On(Early(1), Overview(LinesOf(1, 2)));
  server.On(Early(c.stored + 1), Overview(LinesOf(1, 2)));
  Subscribe(kGroup, server.ServerName(), 0);
  Subscribe("second.group", server.ServerName(), c.stored);
  Subscribe("third.group", server.ServerName(), 0);
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), WithGroup(GET_HEADERS, kGroup),
                        WithGroup(GET_HEADERS, "second.group"), WithGroup(GET_HEADERS, "third.group"),
                        BMessage(DISCONNECT)}));
  EXPECT_EQ(Files("second.group"), Lines{});
  EXPECT_EQ(Files("third.group"), FilesFor({1, 2}));
  EXPECT_EQ(LastArticle("third.group"), 2);
  EXPECT_EQ(alerts_.Texts().size(), c.refused ? 1u : 0u);
  EXPECT_EQ(Completions(), (std::vector<uint32>{READ_HEADERS, READ_HEADERS, READ_HEADERS}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyReadPast,
    ::testing::Values(EarlyCase{"GroupRefused", Reply::Line("411 no such group"), 0, true},
                      EarlyCase{"NothingNew", Reply::Line("211 2 1 2 second.group"), 2, false}),
    [](const ::testing::TestParamInfo<EarlyCase>& info) { return std::string(info.param.name); });

struct EmptyCase {
  const char* name;
  Reply reply;
};

class EmptyRanges : public OverviewTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyRanges, AreDealtWith) {
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 8);
  server.On(Early(6), GetParam().reply);
  Subscribe(kGroup, server.ServerName(), 5);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(ReaderCommands(server), Commands({Early(6)}));
  EXPECT_EQ(Files(kGroup), Lines{});
  EXPECT_EQ(LastArticle(kGroup), 8);
  EXPECT_TRUE(alerts_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyRanges,
                         ::testing::Values(EmptyCase{"NoLines", Reply::Text("224 overview follows\n.")},
                                           EmptyCase{"NoArticlesInThatRange", Reply::Line("423 no articles")},
                                           EmptyCase{"NoCurrentArticle", Reply::Line("420 no current article")}),
                         [](const ::testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

struct OverStopCase {
  const char* name;
  Reply reply;  // to the first OVER of the range
  std::string reason;
  int32 reached;
  bool lost;
};

class OverviewStops : public OverviewTest, public ::testing::WithParamInterface<OverStopCase> {};

// Ten new articles; the reply goes wrong after the fourth; another group
// of the same batch follows; the next fetch goes on from there.
TEST_P(OverviewStops, KeepWhatCameWholeAndTheNextFetchGoesOn) {
  const OverStopCase& c = GetParam();
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 10);
  Serve(server, 1, 1, "other.group");
  // A refused early range is asked for again as the range it stands for.
  server.On(Early(1), c.reply, 1);
  server.On("OVER 1-10", c.reply, 1);
  // The next fetch's, and the other group's.
  server.On(Early(c.reached + 1), Overview(LinesOf(c.reached + 1, 10)));
  Subscribe(kGroup, server.ServerName(), 0);
  Subscribe("other.group", server.ServerName(), 0);
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), WithGroup(GET_HEADERS, kGroup),
                        WithGroup(GET_HEADERS, "other.group"), BMessage(DISCONNECT)}));

  std::vector<int32> stored;
  for (int32 n = 1; n <= std::min(c.reached, 4); ++n) stored.push_back(n);
  EXPECT_EQ(Files(kGroup), FilesFor(stored));
  for (int32 n : stored) ExpectFromOverview(n);
  EXPECT_EQ(LastArticle(kGroup), c.reached);
  Lines alerts{Stopped(c.reached > 0 ? "after article " + std::to_string(c.reached) + " of 10" : "at article 1 of 10",
                       c.reason)};
  if (c.lost) alerts.push_back("Server didn't respond");
  EXPECT_EQ(alerts_.Texts(), alerts);
  EXPECT_EQ(Files("other.group"), c.lost ? Lines{} : FilesFor({1}));

  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(CommandsOf(server, server.Connections() - 1), Commands({Early(c.reached + 1)}));
  for (int32 n = c.reached + 1; n <= 10; ++n) ExpectFromOverview(n);
  EXPECT_EQ(LastArticle(kGroup), 10);
}

const std::string kLost = "the connection was lost";

std::string Crlf(const Lines& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string Raw(const Lines& lines, const std::string& tail) { return "224 overview follows\r\n" + Crlf(lines) + tail; }

INSTANTIATE_TEST_SUITE_P(
    Cases, OverviewStops,
    ::testing::Values(
        OverStopCase{"ClosedInsideALine", Reply::Raw(Raw(LinesOf(1, 4), "5\tarticle 5\tcut")).ThenClose(), kLost, 4,
                     true},
        OverStopCase{"ClosedAfterALine", Reply::Raw(Raw(LinesOf(1, 4), "")).ThenClose(), kLost, 4, true},
        OverStopCase{"ClosedBeforeTheReply", Reply::Close(), kLost, 0, true},
        // A fault of the moment: the next fetch asks by OVER again.
        OverStopCase{"Refused", Reply::Line("403 overview database down"),
                     "the server answered \"403 overview database down\"", 0, false},
        OverStopCase{"LoginAskedForNoneStored", Reply::Line("480 authentication required"),
                     "the server answered \"480 authentication required\"", 0, false}),
    [](const ::testing::TestParamInfo<OverStopCase>& info) { return std::string(info.param.name); });

// A backlog of several batches comes in one fetch, each batch stored by
// the writers and noted before the next is asked for.
TEST_F(OverviewTest, ABacklogOfSeveralBatchesComesInOneFetch) {
  ReplyLimits limits;
  limits.articlesPerFetch = 10;
  engine_.SetLimits(limits);
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 25);
  server.On("OVER 1-10", Overview(LinesOf(1, 10)));
  server.On("OVER 11-20", Overview(LinesOf(11, 20)));
  server.On("OVER 21-25", Overview(LinesOf(21, 25)));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_TRUE(alerts_.Texts().empty());
  EXPECT_EQ(CommandsOf(server, 0), Commands({"OVER 1-10", "OVER 11-20", "OVER 21-25"}));
  for (int32 n = 1; n <= 25; ++n) ExpectFromOverview(n);
  EXPECT_EQ(LastArticle(kGroup), 25);
}

// A line too long to read ends the connection; it is skipped, so that the
// next fetch is not stuck on it.
TEST_F(OverviewTest, ALineOverTheLimitIsSkippedAndTheNextFetchGoesOn) {
  ReplyLimits limits;
  limits.line = 400;
  engine_.SetLimits(limits);
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 5);
  std::string huge = "3\t" + std::string(1000, 'x') + "\ta@b\t\t<" + IdOf(3) + ">";
  server.On(Early(1), Overview({LineOf(1), LineOf(2), huge, LineOf(4), LineOf(5)}), 1);
  server.On(Early(4), Overview(LinesOf(4, 5)));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2}));
  EXPECT_EQ(LastArticle(kGroup), 3);
  EXPECT_EQ(alerts_.Texts(),
            Lines{Stopped("after article 3 of 5", "server " + server.ServerName() +
                                                      " sent a line longer than 400 bytes; it was skipped")});

  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(CommandsOf(server, 1), Commands({Early(4)}));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2, 4, 5}));
  EXPECT_EQ(LastArticle(kGroup), 5);
}

struct FailsCase {
  const char* name;
  Reply reply;      // to the OVER of the range, the early one and the one asked again
  int32 reached;    // the last article it brought
};

void PrintTo(const FailsCase& c, std::ostream* out) { *out << c.name; }

class OverviewFails : public OverviewTest, public ::testing::WithParamInterface<FailsCase> {};

// A server that lists OVER and fails it: the rest of the group comes by
// HEAD, without a word, and the server is asked by HEAD from then on.
TEST_P(OverviewFails, TheRestComesByHeadAndTheServerIsRemembered) {
  const FailsCase& c = GetParam();
  ScriptedServer server;
  OfferOver(server);
  server.On(std::string("GROUP ") + kGroup, Reply::Line("211 10 1 10 misc.test"), 1);
  server.On(Early(1), c.reply, 1);
  server.On("OVER 1-10", c.reply, 1);
  ServeHeads(server, 1, 12);
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));

  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts()[0];
  for (int32 n = 1; n <= c.reached; ++n) ExpectFromOverview(n);
  for (int32 n = c.reached + 1; n <= 10; ++n) ExpectWhole(n);
  EXPECT_EQ(LastArticle(kGroup), 10);
  Lines commands = CommandsOf(server, 0);
  Lines heads = HeadCommands(c.reached + 1, 10);
  EXPECT_EQ(Lines(commands.end() - (heads.size() - 1), commands.end()), Lines(heads.begin() + 1, heads.end()));
  EXPECT_TRUE(known_capabilities::OverviewFails(server.ServerName()));

  // The next connection asks by HEAD at once, and nothing about overviews.
  Serve(server, 1, 12);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(CommandsOf(server, 1), (Lines{std::string("GROUP ") + kGroup, "HEAD 11", "HEAD 12"}));
  EXPECT_EQ(Files(kGroup), FilesFor(Range(1, 12)));
  EXPECT_TRUE(alerts_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverviewFails,
    ::testing::Values(FailsCase{"NotKnownAfterAll", Reply::Line("500 what?"), 0},
                      FailsCase{"Refused", Reply::Line("502 no overviews for you"), 0},
                      FailsCase{"ALineThatCanNotBeRead",
                                Reply::Raw(Raw(LinesOf(1, 4), "garbage\tnot an overview line\r\n" +
                                                                  Crlf(LinesOf(6, 10)) + ".\r\n")),
                                4}),
    [](const ::testing::TestParamInfo<FailsCase>& info) { return std::string(info.param.name); });

// An overview line without a usable message-id costs only its article,
// and all of them are said once.
TEST_F(OverviewTest, LinesWithoutAUsableMessageIdAreSaidOnceWithTheirCount) {
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 5);
  std::string empty = LineOf(2), dots = LineOf(4);
  empty.replace(empty.find("<"), IdOf(2).size() + 2, "");
  dots.replace(dots.find("<"), IdOf(4).size() + 2, "<..>");
  server.On(Early(1), Overview({LineOf(1), empty, LineOf(3), dots, LineOf(5)}));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 3, 5}));
  EXPECT_EQ(LastArticle(kGroup), 5);
  EXPECT_EQ(alerts_.Texts(),
            Lines{"Headers of misc.test: 2 articles were left out, as the server gave no usable message-id for them"});
  EXPECT_FALSE(known_capabilities::OverviewFails(server.ServerName()));
}

// A reply that never ends is cut off once it holds more lines than there
// are numbers in its range.
TEST_F(OverviewTest, MoreLinesThanNumbersEndTheConnection) {
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 2);
  server.On("OVER 1-2", Reply::Raw(Raw(LinesOf(1, 2), "")).ThenForever(LineOf(2) + "\r\n"));
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2}));
  EXPECT_EQ(LastArticle(kGroup), 2);
  EXPECT_EQ(alerts_.Texts(), Lines{Stopped("after article 2 of 2", "server " + server.ServerName() +
                                                                    " sent more overview lines than there are "
                                                                    "articles in 1-2")});
}

TEST_F(OverviewTest, A480LogsInAndAsksForTheRangeAgain) {
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 3);
  server.On(Early(1), Reply::Line("480 authentication required"));
  server.On("OVER 1-3", Reply::Line("480 authentication required"), 1);
  server.On("OVER 1-3", Overview(LinesOf(1, 3)));
  server.On("AUTHINFO USER *", Reply::Line("381 more"));
  server.On("AUTHINFO PASS *", Reply::Line("281 ok"));
  StoreLogin(server.ServerName(), "reader", "pw");
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(ReaderCommands(server),
            Commands({Early(1), "OVER 1-3", "AUTHINFO USER reader", "AUTHINFO PASS pw", "OVER 1-3"}));
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2, 3}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

// A GROUP answered with 480 logs in; what the server offers is asked
// again after the login, which may change it.
TEST_F(OverviewTest, ALoginForGroupAsksAboutOverviewLinesAgain) {
  ScriptedServer server;
  server.On("CAPABILITIES", Reply::Text(Block("101 capability list", {"VERSION 2", "AUTHINFO USER"})), 1);
  OfferOver(server);
  server.On("GROUP misc.test", Reply::Line("480 authentication required"), 1);
  Serve(server, 1, 2);
  server.On("AUTHINFO USER *", Reply::Line("381 more"));
  server.On("AUTHINFO PASS *", Reply::Line("281 ok"));
  server.On("OVER 1-2", Overview(LinesOf(1, 2)));
  StoreLogin(server.ServerName(), "reader", "pw");
  Subscribe(kGroup, server.ServerName(), 0);
  ASSERT_TRUE(Fetch(server));
  Lines expected{"CAPABILITIES", "LIST OVERVIEW.FMT", "GROUP misc.test", "AUTHINFO USER reader",
                 "AUTHINFO PASS pw", "GROUP misc.test", "CAPABILITIES", "LIST OVERVIEW.FMT", "OVER 1-2"};
  Lines commands = server.Commands();
  ASSERT_GE(commands.size(), expected.size());
  EXPECT_EQ(Lines(commands.end() - expected.size(), commands.end()), expected);
  EXPECT_EQ(Files(kGroup), FilesFor({1, 2}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

// Older articles come by overview as well.
TEST_F(OverviewTest, OlderArticlesComeByOverviewToo) {
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 20);
  server.On("OVER 7-9", Overview(LinesOf(7, 9)));
  Subscribe(kGroup, server.ServerName(), 20);
  WriteArticle(ArticlePath(kGroup, IdOf(10)), "Subject: kept\n", "read", "remote");
  NewsFile stored(ArticlePath(kGroup, IdOf(10)).c_str(), B_READ_WRITE);
  int32 ten = 10;
  stored.SetMsgNumber(&ten);
  BMessage older = WithGroup(GET_HEADERS, kGroup);
  older.AddInt32(field::kOlder, 3);
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), older, BMessage(DISCONNECT)}));
  EXPECT_EQ(ReaderCommands(server), Commands({"OVER 7-9"}));
  for (int32 n = 7; n <= 9; ++n) ExpectFromOverview(n);
  EXPECT_EQ(LastArticle(kGroup), 20);
}

// Forty articles onto a disk with room for a few, stored while the reply
// is read: one alert; every file there is whole and the group's number
// stays below the first that could not be stored; with room the rest
// comes.
TEST_F(OverviewTest, AFullDiskStopsTheFetchOnceAndTheNextFetchBringsTheRest) {
  SmallDisk disk(Home() + "/News", 256 * 1024);
  if (!disk.Usable()) GTEST_SKIP() << disk.Why();
  dirs_ = std::make_unique<NewsDirs>();
  alldirs = dirs_.get();
  ScriptedServer server;
  OfferOver(server);
  Serve(server, 1, 40);
  for (int32 first = 1; first <= 40; ++first) server.On(Early(first), Overview(LinesOf(first, 40)));
  Subscribe(kGroup, server.ServerName(), 0);
  disk.FillLeaving(4 * 4096);
  ASSERT_TRUE(Fetch(server));

  const int32 reached = LastArticle(kGroup);
  ASSERT_GE(reached, 0);
  ASSERT_LT(reached, 40);
  Lines files = Files(kGroup);
  for (int32 n = 1; n <= reached; ++n) EXPECT_NE(std::find(files.begin(), files.end(), IdOf(n)), files.end()) << n;
  EXPECT_EQ(std::find(files.begin(), files.end(), IdOf(reached + 1)), files.end());
  for (const std::string& name : files) {
    NewsFile file(ArticlePath(kGroup, name).c_str(), B_READ_ONLY);
    EXPECT_TRUE(file.IsWhole()) << name;
  }
  ASSERT_EQ(alerts_.Texts().size(), 1u);
  EXPECT_EQ(alerts_.Texts()[0],
            Stopped(reached > 0 ? "after article " + std::to_string(reached) + " of 40" : "at article 1 of 40",
                    "article " + IdOf(reached + 1) + " could not be stored (No space left on device)"));
  EXPECT_EQ(Completions(), std::vector<uint32>{READ_HEADERS});

  disk.Free();
  ASSERT_TRUE(Fetch(server));
  EXPECT_EQ(CommandsOf(server, 1), Commands({Early(reached + 1)}));
  EXPECT_EQ(Files(kGroup), FilesFor(Range(1, 40)));
  for (int32 n = 1; n <= 40; ++n) ExpectFromOverview(n);
  EXPECT_EQ(LastArticle(kGroup), 40);
  EXPECT_EQ(alerts_.Texts().size(), 1u);
}

}  // namespace
