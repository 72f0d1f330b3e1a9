// SPDX-License-Identifier: GPL-3.0-or-later
// Where encoded files stand in a body, and what their control lines say;
// whatever does not follow the rules stays text.
#include "attachments/EncodedBlock.h"

#include <gtest/gtest.h>

#include "tests/support/EncodedFiles.h"

namespace {

using namespace encoded_files;

// Searches the body from its first byte to its end. The blocks are read with offsets into the
// body, so tests can cut the body with them after the source is gone.
std::vector<EncodedBlock> Found(const std::string& body) {
  MemorySource source(body);
  return FindEncodedBlocks(source, 0, body.size());
}

TEST(EncodedBlock, AYencPartSaysWhereItGoes) {
  std::string file = Random(500, 3);
  std::string body = "text\n" + YencPart(file, "a name with blanks.bin", 2, 5, 100, 200) + "more\n";
  std::vector<EncodedBlock> blocks = Found(body);
  ASSERT_EQ(blocks.size(), 1u);
  const EncodedBlock& block = blocks[0];
  EXPECT_EQ(block.name, "a name with blanks.bin");
  EXPECT_EQ(block.part, 2);
  EXPECT_EQ(block.total, 5);
  EXPECT_EQ(block.fileSize, 500u);
  // The control line counts bytes from 1 and includes the last one: offset 100 with 200 bytes is
  // written as 101 to 300, and Announced() gives 300 - 101 + 1 = 200.
  EXPECT_EQ(block.partBegin, 101u);
  EXPECT_EQ(block.partEnd, 300u);
  EXPECT_EQ(block.Announced(), 200u);
  EXPECT_EQ(block.partCrc, Crc(file.substr(100, 200)));
  EXPECT_EQ(block.fileCrc, Crc(file));
  // For a part the CRC to hold the data against is that of the part; the whole file's CRC is only
  // of use once all parts are joined.
  EXPECT_EQ(block.ExpectedCrc(), block.partCrc);
  EXPECT_TRUE(block.IsPartOfMany());
  // The next three lines fix what the offsets mean: first is the start of the =ybegin line, last
  // is just past the =yend line, and dataLast is where the =yend line starts, so the data ends
  // there.
  EXPECT_EQ(body.substr(block.first, 8), "=ybegin ");
  EXPECT_EQ(body.substr(block.last), "more\n");
  EXPECT_EQ(body.substr(block.dataLast, 6), "=yend ");
}

TEST(EncodedBlock, CrLfLinesReadAsLfLines) {
  std::string body = Yenc("abc", "x.bin");
  std::string crlf;
  // Puts a carriage return before each line feed. If it were not stripped from the control line,
  // the name would read "x.bin\r".
  for (char c : body) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::vector<EncodedBlock> blocks = Found(crlf);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].name, "x.bin");
}

struct Malformed {
  const char* name;
  std::string body;
};

class MalformedBlocks : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedBlocks, StayText) { EXPECT_TRUE(Found(GetParam().body).empty()); }

// Each body breaks one rule and must yield no block at all. In the uuencode bodies "#" announces 3
// bytes, which take four characters, so "#86)C" is sound and the cases fail for another reason: no
// end line, no name, a mode of two digits, or sixteen characters where four are announced.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedBlocks,
    ::testing::Values(
        Malformed{"NoYend", "=ybegin line=128 size=3 name=x\nabc\n"},
        Malformed{"NoName", "=ybegin line=128 size=3\nabc\n=yend size=3\n"},
        Malformed{"NoSize", "=ybegin line=128 name=x\nabc\n=yend size=3\n"},
        Malformed{"ANegativeSize", "=ybegin size=-3 name=x\nabc\n=yend\n"},
        Malformed{"APartPastItsFile", "=ybegin part=1 total=2 size=3 name=x\n=ypart begin=1 end=9\nabc\n=yend\n"},
        Malformed{"APartBackwards", "=ybegin part=1 total=2 size=9 name=x\n=ypart begin=5 end=2\nabc\n=yend\n"},
        Malformed{"APartPastTheTotal", "=ybegin part=3 total=2 size=9 name=x\nabc\n=yend\n"},
        Malformed{"ANewBlockBeforeTheEnd", "=ybegin size=3 name=x\nab\n=ybegin size=3\n=yend\n"},
        Malformed{"UuWithoutEnd", "begin 644 x\n#86)C\n`\n"},
        Malformed{"UuWithoutAName", "begin 644 \n#86)C\n`\nend\n"},
        Malformed{"UuWithAShortMode", "begin 64 x\n#86)C\n`\nend\n"},
        Malformed{"UuWithALineTooLong", "begin 644 x\n#86)C86)C86)C86)C\nend\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A broken block does not hide a good one after it.
TEST(EncodedBlock, AGoodBlockAfterABrokenOneIsFound) {
  // The first block has no =yend before the next =ybegin. The search must drop it and go on from
  // there, or the good file would be lost with it.
  std::vector<EncodedBlock> blocks = Found("=ybegin size=3 name=broken\nab\n" + Yenc("abc", "good.bin"));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].name, "good.bin");
}

// The first character minus 32 is the number of bytes, and 3 bytes take four characters: "#" is 35
// and announces 3, so "#86)C" fits and "#86" is too short. A lone "`" is the line of length zero,
// and a carriage return at the end is not counted.
TEST(EncodedBlock, UuLinesAreCheckedByTheirLength) {
  EXPECT_TRUE(encoded_block::IsUuLine("#86)C"));
  EXPECT_TRUE(encoded_block::IsUuLine("`"));
  EXPECT_TRUE(encoded_block::IsUuLine("#86)C\r"));
  EXPECT_FALSE(encoded_block::IsUuLine("#86"));
  EXPECT_FALSE(encoded_block::IsUuLine("hello there"));
  EXPECT_FALSE(encoded_block::IsUuLine(""));
  uint32 mode = 0;
  std::string name;
  EXPECT_TRUE(encoded_block::ReadUuBegin("begin 0755 run me.sh", &mode, &name));
  // The mode is read as octal, hence the octal literal here. The name runs to the end of the line,
  // blanks included.
  EXPECT_EQ(mode, 0755u);
  EXPECT_EQ(name, "run me.sh");
  // An 8 is no octal digit. The line after it shows that "begin" has to be a whole word.
  EXPECT_FALSE(encoded_block::ReadUuBegin("begin 844 x", &mode, &name));
  EXPECT_FALSE(encoded_block::ReadUuBegin("beginning 644 x", &mode, &name));
}

}  // namespace
