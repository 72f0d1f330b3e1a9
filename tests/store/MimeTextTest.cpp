// SPDX-License-Identifier: GPL-3.0-or-later
// Header words, dates and bodies made readable: the cases real articles
// bring that the article fixture does not show one by one.
#include "store/MimeText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Gives mime_text raw header values, dates and whole articles, and compares the UTF-8 text, the
// time or the body that comes back. The header cases run as one parameterised test, in which each
// case carries its own test name. HeaderLine is checked apart, for control characters and for its
// cap in bytes. The last test decodes on four threads at once, where state shared between calls
// could show up as wrong results.
struct HeaderCase {
  const char* name;
  std::string value;
  std::string text;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of HeaderCase; a
// failure then shows the case's name.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class HeaderWords : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderWords, DecodeToUtf8) { EXPECT_EQ(mime_text::Header(GetParam().value), GetParam().text); }

// The names become test names, so they must be unique and hold no blanks or punctuation. In the
// split character, one word ends with C3 and the next begins with A9; only together are they "é",
// so the bytes of neighbouring words have to be joined before they are converted. A lone E9 is not
// valid UTF-8 and is read as Latin-1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderWords,
    ::testing::Values(
        HeaderCase{"PlainTextStaysAsItIs", "  Hello  there ", "  Hello  there "},
        HeaderCase{"TextAroundAWordIsKept", "Re: =?UTF-8?Q?Caf=C3=A9?= (was: x)", "Re: Café (was: x)"},
        HeaderCase{"BlanksBetweenWordsGo", "=?UTF-8?Q?a?=  \t =?ISO-8859-1?Q?=E9?=", "aé"},
        HeaderCase{"BlanksBeforeAndAfterWordsStay", "x =?UTF-8?Q?a?= y", "x a y"},
        HeaderCase{"ACharacterSplitOverTwoWords", "=?UTF-8?Q?Caf=C3?= =?UTF-8?Q?=A9?=", "Café"},
        HeaderCase{"LowerCaseEncodingAndLanguage", "=?utf-8*fr?q?caf=c3=a9?=", "café"},
        HeaderCase{"BytesNotUtf8InAUtf8Word", "=?UTF-8?Q?Ren=E9?=", "René"},
        HeaderCase{"AnUnknownCharsetShowsLatin1", "=?X-NOWHERE?Q?Caf=E9?=", "Café"},
        HeaderCase{"AWordWithBlanksIsNoWord", "=?UTF-8?Q?a b?=", "=?UTF-8?Q?a b?="},
        HeaderCase{"AnUnfinishedWord", "=?UTF-8?Q?abc", "=?UTF-8?Q?abc"},
        HeaderCase{"RawLatin1Bytes", "Jos\xe9", "José"},
        HeaderCase{"RawUtf8Bytes", "José", "José"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a header becomes for the list: one line of text within its cap,
// whatever the words decode to. A decoded text may be longer than the
// value (Latin-1 bytes take two in UTF-8).
TEST(HeaderLines, HoldNoControlCharacterAndStayWithinTheirCap) {
  // The replacement character U+FFFD, three bytes long in UTF-8, which matters where the cap is
  // near.
  const std::string fffd = "\xEF\xBF\xBD";
  struct Row {
    const char* what;
    std::string value;
    size_t limit;
    std::string line;
  };
  // The cap counts bytes and never splits a character. Nine x and a two-byte "é" would make 11, so
  // the "é" goes and 9 bytes are left; six "é" would make 12, so five stay. Eight x and a
  // replacement would also make 11, so only the x stay. "\x01" is a literal of its own because a
  // "b" right after it would be read as part of the hex number.
  const Row rows[] = {
      {"a NUL in a word", "=?UTF-8?Q?a=00b?=", 100, "a" + fffd + "b"},
      {"an escape in a word", "=?UTF-8?B?G1szMW1yZWQ=?=", 100, fffd + "[31mred"},
      {"a line end in a word", "=?ISO-8859-1?Q?one=0D=0Atwo?=", 100, "one" + fffd + fffd + "two"},
      {"raw control bytes", "a\x01" "b\x7f", 100, "a" + fffd + "b\x7f"},
      {"a tab stays", "=?UTF-8?Q?a=09b?=", 100, "a\tb"},
      {"cut at the cap", std::string(12, 'x'), 10, std::string(10, 'x')},
      {"cut before a character", std::string(9, 'x') + "\xe9", 10, std::string(9, 'x')},
      {"Latin-1 that grows", std::string(6, '\xe9'), 10, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"a replacement at the cap", std::string(8, 'x') + "=?UTF-8?Q?=00?=", 10, std::string(8, 'x')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string line = mime_text::HeaderLine(row.value, row.limit);
    EXPECT_EQ(line, row.line);
    EXPECT_LE(line.size(), row.limit);
  }
}

TEST(MimeDates, ReadTheFormsArticlesUse) {
  // All three forms name the same moment, 08:05:07 UTC: 09:05:07 less one hour, the GMT time as it
  // is, and 03:05:07 EST plus five hours. The year 23 is read as 2023.
  EXPECT_EQ(mime_text::Date("Mon, 18 Dec 2023 09:05:07 +0100"), 1702886707);
  EXPECT_EQ(mime_text::Date("18 Dec 2023 08:05:07 GMT"), 1702886707);
  EXPECT_EQ(mime_text::Date("Mon, 18 Dec 23 03:05:07 EST"), 1702886707);
  EXPECT_EQ(mime_text::Date("yesterday"), std::nullopt);
  EXPECT_EQ(mime_text::Date(""), std::nullopt);
}

TEST(MimeBodies, AnArticleWithoutMimeIsItsBody) {
  // Only the first blank line parts header from body; the second belongs to the text. Without MIME
  // headers "=3D" is not decoded.
  mime_text::Body body = mime_text::BodyOf("Subject: x\n\nline one\n\nline =3D two\n");
  EXPECT_EQ(body.text, "line one\n\nline =3D two\n");
  EXPECT_TRUE(body.others.empty());
}

TEST(MimeBodies, AnAttachmentIsListedNotShown) {
  mime_text::Body body = mime_text::BodyOf(
      "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=x\n\n--x\nContent-Type: text/plain\n\nSee it.\n"
      "--x\nContent-Type: text/plain; name=notes.txt\nContent-Disposition: attachment; filename=notes.txt\n"
      "Content-Transfer-Encoding: base64\n\nbm90ZXM=\n--x--\n");
  // The size is that of the decoded content: the eight base64 characters "bm90ZXM=" give the five
  // bytes "notes". The part is plain text too, so it is its disposition that keeps it out of the
  // shown text.
  EXPECT_EQ(body.Shown(), "See it.\n[notes.txt, text/plain, 5 bytes]\n");
}

// The summary index reads a large group on several threads, and articles
// of earlier versions are decoded there.
TEST(MimeThreads, SeveralThreadsDecodeAtOnceAndEachGetsItsText) {
  struct Case {
    const char* value;
    const char* text;
  };
  // Four different character sets, so that threads need different conversions. Being static, the
  // table can be used in the lambda without a capture.
  static const Case kCases[] = {{"=?ISO-8859-15?Q?Fran=E7ois_=A4?=", "François €"},
                                {"=?KOI8-R?B?8NLJ18XU?=", "Привет"},
                                {"=?windows-1252?Q?caf=E9_=80?=", "café €"},
                                {"=?Shift_JIS?B?g2WDWINn?=", "テスト"}};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 500; ++i) {
        // Adding the thread's number shifts the starting case, so thread 0 begins with the first
        // and thread 1 with the second.
        const Case& c = kCases[size_t(i + t) % 4];
        if (mime_text::Header(c.value) != c.text) ++wrong;
        if (mime_text::Date("Mon, 18 Dec 2023 09:05:07 +0100") != 1702886707) ++wrong;
        if (mime_text::AuthorName("=?ISO-8859-1?Q?L=E9ger?= <l@example.net>") != "Léger") ++wrong;
      }
    });
  // All threads must have ended before the count is read, and before it goes out of scope, since
  // they hold a reference to it.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
