// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/TextFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "kit/storage/EntryRef.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

// One ReadString call: its result and the text it left in the buffer.
using Step = std::pair<int32, std::string>;

// Tests TextFile on files in the temporary home that TempHomeTest supplies. Line reading runs as a
// table of cases through one parameterised test, each row giving the file's content and the
// ReadString results expected in order. The other tests cover the file position, buffer limits,
// WriteString, failures, the constructors and copying from a BFile. Contents are mostly set up
// through disk::Write, and appended text is checked through disk::Read, so those checks don't
// depend on TextFile alone.
struct ReadCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* what;
  std::string content;
  std::vector<Step> steps;  // every call after these gives 0
};

// Must stand before kReadCases, which is built from it during static initialisation. With its line
// end it makes 301 bytes: a 200-byte buffer takes 199 and a NUL, which leaves 101 and the line
// end, 102.
const std::string k300(300, 'x');

const ReadCase kReadCases[] = {
    {"two_lines", "a\nbc\n", {{2, "a\n"}, {3, "bc\n"}}},
    {"last_line_without_line_end", "x", {{1, "x"}}},
    {"line_longer_than_the_buffer", k300 + "\n",
     {{199, k300.substr(0, 199)}, {102, k300.substr(199) + "\n"}}},
    {"empty_line_is_not_the_end", "\n\nz", {{1, "\n"}, {1, "\n"}, {1, "z"}}},
    {"cr_is_an_ordinary_byte", "a\r\nb", {{3, "a\r\n"}, {1, "b"}}},
    {"empty_file", "", {}},
};

class ReadStringTest : public TempHomeTest,
                       public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadStringTest, WithA200ByteBuffer) {
  const ReadCase& c = GetParam();
  std::string path = Home() + "/f";
  disk::Write(path, c.content);
  TextFile file(path.c_str(), B_READ_ONLY);
  char buffer[200];
  for (const Step& step : c.steps) {
    // ASSERT rather than EXPECT, since after a wrong count the buffer and all later steps mean
    // nothing.
    ASSERT_EQ(file.ReadString(buffer, sizeof buffer), step.first);
    EXPECT_EQ(std::string(buffer), step.second);
  }
  // The last step left its text in the buffer; the fill makes even a lone NUL written at the end
  // of the file show up.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(file.ReadString(buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer[0], '#') << "the buffer was touched at the end";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadStringTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return info.param.what; });

class TextFileTest : public TempHomeTest {
 protected:
  std::string Path(const char* name = "f") const { return Home() + "/" + name; }
};

TEST_F(TextFileTest, PositionStandsJustBehindTheLineEnd) {
  disk::Write(Path(), "first\nsecond\n");
  TextFile file(Path().c_str(), B_READ_ONLY);
  char buffer[200];
  ASSERT_EQ(file.ReadString(buffer, sizeof buffer), 6);
  EXPECT_EQ(file.Position(), 6);
  // One byte more than is read, and zeroed, so that the six raw bytes end in a NUL for the string
  // comparison.
  char rest[7] = {};
  EXPECT_EQ(file.Read(rest, 6), 6);
  EXPECT_STREQ(rest, "second");
}

TEST_F(TextFileTest, SmallestBufferStillMakesProgress) {
  disk::Write(Path(), "ab\n");
  TextFile file(Path().c_str(), B_READ_ONLY);
  // Room for one byte and the NUL, so the three bytes of the file take three calls.
  char buffer[2];
  std::string all;
  while (file.ReadString(buffer, sizeof buffer) > 0) all += buffer;
  EXPECT_EQ(all, "ab\n");
}

TEST_F(TextFileTest, BuffersTooSmallForAByteAndItsNulAreRefused) {
  disk::Write(Path(), "ab\n");
  TextFile file(Path().c_str(), B_READ_ONLY);
  char buffer[2] = {'#', '#'};
  EXPECT_EQ(file.ReadString(buffer, 1), B_BAD_VALUE);
  EXPECT_EQ(file.ReadString(buffer, 0), B_BAD_VALUE);
  EXPECT_EQ(file.ReadString(nullptr, 200), B_BAD_VALUE);
  // A refused call must neither write to the buffer nor move the file position.
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(file.Position(), 0);
}

struct WriteCase {
  const char* text;
  bool newline;
  const char* added;
};

TEST_F(TextFileTest, WriteStringAddsTheTextAndMaybeALineEnd) {
  for (WriteCase c : {WriteCase{"abc", true, "abc\n"}, WriteCase{"abc", false, "abc"},
                      WriteCase{"", true, "\n"}, WriteCase{"", false, ""}}) {
    // Truncates the file, so each case starts again from "old\n" and not from what the case before
    // it added.
    disk::Write(Path(), "old\n");
    TextFile file(Path().c_str(), B_WRITE_ONLY | B_OPEN_AT_END);
    // Success is 0, not the number of bytes written.
    EXPECT_EQ(file.WriteString(c.text, c.newline), 0);
    // The TextFile is still open here, so the text must reach the file without waiting for a
    // close.
    EXPECT_EQ(disk::Read(Path()), std::string("old\n") + c.added)
        << '"' << c.text << "\" " << c.newline;
  }
}

TEST_F(TextFileTest, WrittenLinesReadBack) {
  TextFile out(Path().c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
  for (const char* line : {"Subject: test", "", "body"})
    ASSERT_EQ(out.WriteString(line, true), 0);
  // Ends the writing before the same path is opened for reading.
  out.Unset();
  TextFile in(Path().c_str(), B_READ_ONLY);
  char buffer[200];
  std::vector<std::string> lines;
  while (in.ReadString(buffer, sizeof buffer) > 0) lines.push_back(buffer);
  EXPECT_EQ(lines, (std::vector<std::string>{"Subject: test\n", "\n", "body\n"}));
}

TEST_F(TextFileTest, NotOpenFails) {
  TextFile file;
  char buffer[200];
  EXPECT_LT(file.ReadString(buffer, sizeof buffer), 0);
  EXPECT_EQ(file.WriteString("abc", true), -1);
  // Fails even though there is nothing to write: an empty text doesn't hide that no file is open.
  EXPECT_EQ(file.WriteString("", false), -1);
  disk::Write(Path(), "x");
  // This one is open, but not for writing, and must give the same -1.
  TextFile readOnly(Path().c_str(), B_READ_ONLY);
  EXPECT_EQ(readOnly.WriteString("abc", false), -1);
  EXPECT_EQ(readOnly.WriteString(nullptr, false), -1);
}

TEST_F(TextFileTest, EveryConstructorOpensTheFile) {
  disk::Write(Path(), "line\n");
  BDirectory home(Home().c_str());
  BEntry entry(&home, "f");
  entry_ref ref(Home().c_str(), "f");
  TextFile byFolder(&home, "f", B_READ_ONLY);
  TextFile byPath(Path().c_str(), B_READ_ONLY);
  TextFile byEntry(&entry, B_READ_ONLY);
  TextFile byRef(&ref, B_READ_ONLY);
  for (TextFile* file : {&byFolder, &byPath, &byEntry, &byRef}) {
    char buffer[200];
    EXPECT_EQ(file->ReadString(buffer, sizeof buffer), 5);
  }
}

TEST_F(TextFileTest, CopyOfABFileContinuesWhereItStands) {
  disk::Write(Path(), "one\ntwo\n");
  BFile plain(Path().c_str(), B_READ_ONLY);
  char skip[4];
  // Moves past "one\n", so the copy has to start at offset 4 and read "two\n" first.
  ASSERT_EQ(plain.Read(skip, 4), 4);
  TextFile text(plain);
  char buffer[200];
  ASSERT_EQ(text.ReadString(buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "two\n");
}

}  // namespace
