// SPDX-License-Identifier: GPL-3.0-or-later
// Overview lines read by the server's LIST OVERVIEW.FMT order.
#include "nntp/OverviewFormat.h"

#include <gtest/gtest.h>

#include "store/ArticleHeader.h"

namespace {

using Lines = std::vector<std::string>;

// Checks how a server's overview line becomes the header lines of an article file. FromList turns
// the server's field list into names in order, with an empty name for a field that gives no header
// line; Parse splits a line at its tabs and pairs each field with the name at its place. The
// article number stands before the listed fields, and the message-id and size are also returned
// apart from the headers. This sample holds the number, the seven standard fields and an Xref
// beyond them.
const std::string kLine =
    "7\tHello there\tJo <jo@example.net>\tMon, 18 Dec 2023 09:05:07 +0100\t<abc@example.net>\t<p@x> <q@x>\t1234\t12\t"
    "Xref: news.example misc.test:7";

TEST(OverviewFormat, TheStandardOrderGivesTheHeaderLinesOfAnArticleFile) {
  std::optional<OverviewFormat::Article> article = OverviewFormat().Parse(kLine);
  ASSERT_TRUE(article);
  EXPECT_EQ(article->number, 7);
  EXPECT_EQ(article->messageId, "<abc@example.net>");
  // Xref is not in the standard seven; bytes are no header.
  EXPECT_EQ(article->headers,
            "Subject: Hello there\nFrom: Jo <jo@example.net>\nDate: Mon, 18 Dec 2023 09:05:07 +0100\n"
            "Message-ID: <abc@example.net>\nReferences: <p@x> <q@x>\nLines: 12\n");
  ArticleHeader header = ArticleHeader::Parse(article->headers);
  // The header text must be readable by the parser for article files, which finds the name in any
  // case.
  EXPECT_EQ(header.Value("references"), "<p@x> <q@x>");
  // The size is kept apart, for the score rules.
  EXPECT_EQ(article->bytes, 1234);
}

TEST(OverviewFormat, TheSizeComesFromEitherFormOfItsFieldOrIsNotKnown) {
  const OverviewFormat old = OverviewFormat::FromList(
      {"Subject:", "From:", "Date:", "Message-ID:", "References:", "Bytes:", "Lines:"});
  EXPECT_EQ(old.Parse(kLine)->bytes, 1234);
  // Ends just before the size: the references are empty, and what a check appends starts with the
  // size field, followed by a tab and the line count.
  const std::string base = "7\ts\tf\td\t<abc@x>\t\t";
  EXPECT_EQ(OverviewFormat().Parse(base + "\t12")->bytes, std::nullopt);
  // Digits followed by a letter are not taken as 12; the size counts as unknown.
  EXPECT_EQ(OverviewFormat().Parse(base + "12k\t12")->bytes, std::nullopt);
  // A size beyond 32 bits is held at the largest value, 2147483647, instead of wrapping round.
  EXPECT_EQ(OverviewFormat().Parse(base + "99999999999\t12")->bytes, INT32_MAX);
  // This list has no size field, so the 12 below is the line count and must not be taken for the
  // size.
  const OverviewFormat without = OverviewFormat::FromList({"Subject:", "From:", "Date:", "Message-ID:", ":lines"});
  EXPECT_EQ(without.Parse("7\ts\tf\td\t<abc@x>\t12")->bytes, std::nullopt);
}

struct FormatCase {
  const char* name;
  Lines list;
  Lines names;
};

class FormatLists : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatLists, MapFieldsByName) { EXPECT_EQ(OverviewFormat::FromList(GetParam().list).Names(), GetParam().names); }

// Names come out in one spelling however the list writes them, so " subject: " gives "Subject".
// The size has an empty name in both its forms, which keeps the later fields at their places. A
// list without Message-ID is dropped as a whole: two fields in, the seven standard names out.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatLists,
    ::testing::Values(
        FormatCase{"OldStyle",
                   {"Subject:", "From:", "Date:", "Message-ID:", "References:", "Bytes:", "Lines:", "Xref:full"},
                   {"Subject", "From", "Date", "Message-ID", "References", "", "Lines", "Xref"}},
        FormatCase{"MetadataItems",
                   {"Subject:", "From:", "Date:", "Message-ID:", "References:", ":bytes", ":lines", "Xref:full"},
                   {"Subject", "From", "Date", "Message-ID", "References", "", "Lines", "Xref"}},
        FormatCase{"OtherCaseAndBlanks",
                   {" subject: ", "FROM:", "date:", "message-id:", "references:", ":BYTES", ":Lines"},
                   {"Subject", "From", "Date", "Message-ID", "References", "", "Lines"}},
        // Extra fields the file is not written with are stepped over.
        FormatCase{"ExtraFields",
                   {"Subject:", "From:", "Date:", "Message-ID:", "References:", ":bytes", ":lines", "Newsgroups:full",
                    "Path:full", "Xref:full"},
                   {"Subject", "From", "Date", "Message-ID", "References", "", "Lines", "", "", "Xref"}},
        FormatCase{"NoMessageIdMeansStandard", {"Subject:", "From:"},
                   {"Subject", "From", "Date", "Message-ID", "References", "", "Lines"}},
        FormatCase{"EmptyMeansStandard", {}, {"Subject", "From", "Date", "Message-ID", "References", "", "Lines"}}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(OverviewFormat, FollowsTheServersOrderAndItsFullFields) {
  OverviewFormat format = OverviewFormat::FromList(
      {"Message-ID:", "Subject:", ":lines", "Newsgroups:full", "Xref:full", "From:", "Date:", "References:"});
  std::optional<OverviewFormat::Article> article =
      format.Parse("3\t<m@x>\tThe subject\t5\tNewsgroups: a.b\txref: host a.b:3\tme@x\t\t");
  ASSERT_TRUE(article);
  EXPECT_EQ(article->messageId, "<m@x>");
  // Newsgroups is stepped over, and the empty date and references give no line. A full field
  // brings its own header name, which is matched in any case and written anew: "xref: host a.b:3"
  // becomes "Xref: host a.b:3".
  EXPECT_EQ(article->headers, "Message-ID: <m@x>\nSubject: The subject\nLines: 5\nXref: host a.b:3\nFrom: me@x\n");
}

struct LineCase {
  const char* name;
  std::string line;
  std::optional<std::string> headers;  // nothing: not an overview line
};

class OverviewLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(OverviewLines, GiveOneHeaderLineEachOrNone) {
  std::optional<OverviewFormat::Article> article = OverviewFormat().Parse(GetParam().line);
  // Stops the test on a mismatch, so that below both optionals hold a value.
  ASSERT_EQ(article.has_value(), GetParam().headers.has_value());
  if (article) {
    EXPECT_EQ(article->headers, *GetParam().headers);
  }
}

// Empty headers and nullopt differ: "12" alone is an article without header lines, while a line
// without a number from 1 to 2147483647 is no overview line at all. Blanks at the ends of a field
// are trimmed and those inside kept. In BareLineBreaks each break becomes a blank, so the forged
// "From:" stays inside the value of the real From line.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverviewLines,
    ::testing::Values(
        // Servers make the tab of a folded field a blank; it stays inside.
        LineCase{"TabsMadeBlanksInside", "1\tHello  world \t\t\t<i@x>", "Subject: Hello  world\nMessage-ID: <i@x>\n"},
        LineCase{"EncodedWordsAsTheyCame", "1\t=?UTF-8?Q?Caf=C3=A9?= again\ta@b",
                 "Subject: =?UTF-8?Q?Caf=C3=A9?= again\nFrom: a@b\n"},
        // A line break the server let through would start a header line.
        LineCase{"BareLineBreaks", "1\tone\rtwo\nthree\t\nFrom: forged",
                 "Subject: one two three\nFrom: From: forged\n"},
        LineCase{"FewerFields", "12\tOnly a subject", "Subject: Only a subject\n"},
        LineCase{"NumberAlone", "12", ""},
        LineCase{"NoNumber", "\tSubject", std::nullopt},
        LineCase{"NotANumber", "12a\tSubject", std::nullopt},
        LineCase{"Zero", "0\tSubject", std::nullopt},
        LineCase{"TooLarge", "2147483648\tSubject", std::nullopt},
        LineCase{"Negative", "-3\tSubject", std::nullopt}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

}  // namespace
