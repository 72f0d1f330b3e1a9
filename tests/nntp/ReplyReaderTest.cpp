// SPDX-License-Identifier: GPL-3.0-or-later
// The socket-free reply reader, fed real reply transcripts cut at every
// possible point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nntp/ReplyReader.h"

namespace {

using namespace std::string_literals;
using Result = ReplyReader::Result;
using Lines = std::vector<std::string>;

// A GROUP reply, then a HEAD reply with a stuffed line, an empty line, a
// NUL and a CR inside a line, as a server sends them.
const std::string kTranscript =
    "211 3 1 3 misc.test\r\n"
    "221 1 <a@b> head\r\n"
    "Subject: dots\r\n"
    "..starts with a dot\r\n"
    "\r\n"
    "a\rb\r\n"
    "nul\0here\r\n"
    ".\r\n"
    "223 next\r\n"s;
// The stuffed dot is dropped, the lone CR stays in its line and the NUL comes out as '?'. "<end>"
// is no reply text but the mark ReadAll puts down for the end of the block.
const Lines kExpected{"211 3 1 3 misc.test", "221 1 <a@b> head", "Subject: dots", ".starts with a dot", "",
                      "a\rb",                "nul?here",         "<end>",         "223 next"};

// Reads the transcript's lines: a status line, a status line, a block, a
// status line, feeding the pieces as the reader asks for more.
Lines ReadAll(const std::vector<std::string>& pieces) {
  ReplyReader reader(1000);
  Lines lines;
  size_t next = 0;
  // Asks the reader first and feeds one more piece only on kNeedMore, so lines already buffered
  // are used up before new bytes go in.
  auto read = [&](bool block) {
    std::string line;
    for (;;) {
      Result result = block ? reader.NextBlockLine(&line) : reader.NextLine(&line);
      if (result == Result::kNeedMore && next < pieces.size()) {
        reader.Feed(pieces[next++]);
        continue;
      }
      if (result == Result::kEndOfBlock) line = "<end>";
      // Running out of pieces and a refused line leave the same mark. The result is not kLine, so
      // the block loop below ends too, and the comparison with kExpected fails instead of hanging.
      if (result == Result::kNeedMore || result == Result::kTooLong) line = "<stuck>";
      lines.push_back(line);
      return result;
    }
  };
  read(false);
  read(false);
  while (read(true) == Result::kLine) {
  }
  read(false);
  return lines;
}

TEST(ReplyReaderTest, EverySplitPointGivesTheSameLines) {
  const std::string& bytes = kTranscript;
  ASSERT_EQ(ReadAll({bytes}), kExpected);
  // Cuts at 0 and at the full size feed an empty piece, which must change nothing. Others fall
  // between CR and LF or between the two dots of the stuffed line.
  for (size_t cut = 0; cut <= bytes.size(); ++cut)
    EXPECT_EQ(ReadAll({bytes.substr(0, cut), bytes.substr(cut)}), kExpected) << "cut at " << cut;
  // Steps of 7 and 5 sample the pairs of cuts; where second equals first the middle piece is
  // empty.
  for (size_t first = 1; first < bytes.size(); first += 7)
    for (size_t second = first; second < bytes.size(); second += 5)
      EXPECT_EQ(ReadAll({bytes.substr(0, first), bytes.substr(first, second - first), bytes.substr(second)}),
                kExpected)
          << "cut at " << first << " and " << second;
}

TEST(ReplyReaderTest, ByteByByteGivesTheSameLines) {
  std::vector<std::string> pieces;
  for (char c : kTranscript) pieces.emplace_back(1, c);
  EXPECT_EQ(ReadAll(pieces), kExpected);
}

TEST(ReplyReaderTest, AnUnfinishedLineNeedsMore) {
  ReplyReader reader(100);
  std::string line = "untouched";
  // The CR alone does not end the line, and kNeedMore must leave the caller's string as it was.
  reader.Feed("200 no line end yet\r");
  EXPECT_EQ(reader.NextLine(&line), Result::kNeedMore);
  EXPECT_EQ(line, "untouched");
  reader.Feed("\n");
  EXPECT_EQ(reader.NextLine(&line), Result::kLine);
  EXPECT_EQ(line, "200 no line end yet");
  EXPECT_EQ(reader.Buffered(), 0u);
}

TEST(ReplyReaderTest, ALineOverTheLimitIsRefusedNotCut) {
  struct Row {
    const char* what;
    std::string bytes;
    Result expected;
  };
  // The limit counts the line without its CR LF: ten x and CR LF are 12 bytes and pass a limit of
  // 10. A CR after ten x may be half of the line end, so the reader waits; after eleven no later
  // byte can help.
  const Row rows[] = {
      {"exactly the limit", std::string(10, 'x') + "\r\n", Result::kLine},
      {"one byte over, ended", std::string(11, 'x') + "\r\n", Result::kTooLong},
      {"over the limit, no end yet", std::string(11, 'x'), Result::kTooLong},
      {"at the limit, no end yet", std::string(10, 'x'), Result::kNeedMore},
      {"at the limit, its LF still to come", std::string(10, 'x') + "\r", Result::kNeedMore},
      {"over the limit, its LF still to come", std::string(11, 'x') + "\r", Result::kTooLong},
  };
  for (const Row& row : rows) {
    ReplyReader reader(10);
    reader.Feed(row.bytes);
    std::string line;
    EXPECT_EQ(reader.NextLine(&line), row.expected) << row.what;
  }
}

TEST(ReplyReaderTest, OnlyALoneDotEndsABlock) {
  ReplyReader reader(100);
  // Read in turn: "." as a status line, then ".." as ".", ". " as " " with its first dot taken
  // off, and the last "." as the end.
  reader.Feed(".\r\n..\r\n. \r\n.\r\n");
  std::string line;
  EXPECT_EQ(reader.NextLine(&line), Result::kLine);  // a status line is taken as it is
  EXPECT_EQ(line, ".");
  EXPECT_EQ(reader.NextBlockLine(&line), Result::kLine);
  EXPECT_EQ(line, ".");
  EXPECT_EQ(reader.NextBlockLine(&line), Result::kLine);
  EXPECT_EQ(line, " ");
  EXPECT_EQ(reader.NextBlockLine(&line), Result::kEndOfBlock);
}

TEST(ReplyReaderTest, AHugeReplyFedInSmallPiecesKeepsTheBufferSmall) {
  ReplyReader reader(1000);
  const std::string line(98, 'y');
  size_t largest = 0, lines = 0;
  std::string out;
  for (int i = 0; i < 20000; ++i) {
    reader.Feed(line + "\r\n");
    while (reader.NextBlockLine(&out) == Result::kLine) ++lines;
    // Measured once the complete lines are drained. Each feed is 98 + 2 = 100 bytes, so at most
    // one feed's worth may remain although 2,000,000 bytes pass through.
    largest = std::max(largest, reader.Buffered());
  }
  EXPECT_EQ(lines, 20000u);
  EXPECT_LE(largest, 100u);
}

}  // namespace
