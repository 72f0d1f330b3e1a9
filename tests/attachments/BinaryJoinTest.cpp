// SPDX-License-Identifier: GPL-3.0-or-later
// Parts joined into the file they came from: in any order, with parts
// missing or spoiled, yEnc and uuencode; what is wrong is said, and the
// file gets its name only when written.
#include "attachments/BinaryJoin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/EncodedFiles.h"
#include "tests/support/TempHome.h"

namespace {

using namespace encoded_files;

// The articles are written straight into the home folder and the result into its "out" folder, so
// a check for the joined file can't meet an input by mistake.
class BinaryJoins : public TempHomeTest {
 protected:
  // The parts of `file` in `total` yEnc articles; `spoiled` ones with a bad pcrc32.
  std::map<int32, std::string> YencParts(const std::string& file, int total, std::set<int> spoiled = {}) {
    // Part number to the path of the article that carries it, the form that NameInParts and Join
    // take. Tests erase entries to make parts go missing.
    std::map<int32, std::string> parts;
    // Division rounded up, so that the parts are enough to cover the file: 10 bytes in 3 parts
    // give (10 + 2) / 3 = 4, and the parts hold 4, 4 and 2 bytes. The min below cuts the last one
    // to what remains.
    size_t size = (file.size() + size_t(total) - 1) / size_t(total);
    for (int part = 1; part <= total; ++part) {
      // Offsets count from 0 while part numbers count from 1: with parts of 10000 bytes, part 3
      // begins at 20000.
      size_t begin = size_t(part - 1) * size;
      std::string body = YencPart(file, "joined.bin", part, total, begin, std::min(size, file.size() - begin),
                                  spoiled.count(part) > 0);
      parts[part] = Write("part" + std::to_string(part), Article("joined.bin (" + std::to_string(part) + "/" +
                                                                      std::to_string(total) + ")", body));
    }
    return parts;
  }
  // The stream is a temporary that is destroyed at the end of its statement, so the content is
  // flushed and the file closed before the path is returned.
  std::string Write(const std::string& name, const std::string& content) {
    std::string path = Home() + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // A file that can't be opened reads as an empty string, so callers assert joined.Saved() first
  // or compare with content that is not empty.
  std::string Saved(const std::string& name) const {
    std::ifstream in(Home() + "/out/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  JoinedBinary Join(int32 total, const std::map<int32, std::string>& parts) {
    // A folder that is already there is no error for create_directory, so Join may be called more
    // than once in a test.
    std::filesystem::create_directory(Home() + "/out");
    return binary_join::Join(total, parts, BDirectory((Home() + "/out").c_str()), "joined.bin",
                             saved_file::Existing::kRefuse);
  }
};

TEST_F(BinaryJoins, YencPartsMakeTheWholeFileWithItsCrc) {
  std::string file = Random(100000, 5);
  std::map<int32, std::string> parts = YencParts(file, 4);
  // The name is read from the articles themselves; Join is told separately which name to save
  // under.
  EXPECT_EQ(binary_join::NameInParts(parts), "joined.bin");
  JoinedBinary joined = Join(4, parts);
  ASSERT_TRUE(joined.Saved()) << joined.Summary();
  EXPECT_EQ(joined.whole, JoinedBinary::Whole::kGood);
  EXPECT_EQ(joined.Summary(), "4 of 4 parts, CRC good");
  EXPECT_EQ(joined.bytes, file.size());
  EXPECT_TRUE(Saved("joined.bin") == file);
}

// The offsets place each part; a part missing leaves its room and is said.
TEST_F(BinaryJoins, AMissingPartIsSaidAndItsRoomKept) {
  std::string file = Random(40000, 6);
  std::map<int32, std::string> parts = YencParts(file, 4);
  // Each of the 4 parts holds 10000 bytes, so this takes out bytes 20000 to 29999 of the file.
  parts.erase(3);
  JoinedBinary joined = Join(4, parts);
  ASSERT_TRUE(joined.Saved());
  EXPECT_EQ(joined.missing, std::vector<int32>{3});
  // With a gap in the data the CRC of the whole file can prove nothing, so it counts as unchecked
  // and not as damaged.
  EXPECT_EQ(joined.whole, JoinedBinary::Whole::kUnchecked);
  EXPECT_EQ(joined.Summary(), "3 of 4 parts: missing 3");
  std::string saved = Saved("joined.bin");
  ASSERT_EQ(saved.size(), file.size());
  EXPECT_TRUE(saved.substr(0, 20000) == file.substr(0, 20000));
  // The gap is filled with zero bytes, which keeps part 4 at its own offset, 30000.
  EXPECT_EQ(saved.substr(20000, 10000), std::string(10000, '\0'));
  EXPECT_TRUE(saved.substr(30000) == file.substr(30000));
}

TEST_F(BinaryJoins, ASpoiledPartIsSaidAndStillWritten) {
  std::string file = Random(30000, 8);
  // Only the pcrc32 of part 2 is spoiled, its data is not. That is why the saved file can still
  // equal the original while part 2 is reported as damaged.
  JoinedBinary joined = Join(3, YencParts(file, 3, {2}));
  ASSERT_TRUE(joined.Saved());
  EXPECT_EQ(joined.damaged, std::vector<int32>{2});
  EXPECT_EQ(joined.Summary(), "3 of 3 parts: damaged 2");
  EXPECT_TRUE(Saved("joined.bin") == file);
}

TEST_F(BinaryJoins, AWholeCrcThatDiffersIsSaid) {
  std::string file = Random(20000, 9);
  std::string other = file;
  // One flipped bit is enough to give the whole file another CRC.
  other[0] ^= 1;
  // Each part is sound, but the whole they claim to make is another file.
  std::map<int32, std::string> parts;
  for (int part = 1; part <= 2; ++part) {
    std::string body = YencPart(file, "joined.bin", part, 2, size_t(part - 1) * 10000, 10000);
    // The text "crc32=" also occurs inside "pcrc32=", so the search includes the digits of the
    // whole file's CRC to hit the right field.
    size_t crc = body.rfind("crc32=" + Hex(Crc(file)));
    // The 14 characters replaced are the six of "crc32=" and eight hex digits, so the line keeps
    // its length and the pcrc32 stays valid.
    body.replace(crc, 14, "crc32=" + Hex(Crc(other)));
    parts[part] = Write("other" + std::to_string(part), Article("joined.bin (" + std::to_string(part) + "/2)", body));
  }
  JoinedBinary joined = Join(2, parts);
  EXPECT_EQ(joined.whole, JoinedBinary::Whole::kDamaged);
  EXPECT_EQ(joined.Summary(), "2 of 2 parts: damaged: CRC differs");
}

TEST_F(BinaryJoins, UuencodedPartsFollowEachOther) {
  std::string file = Random(9000, 10);
  std::string lines = UuLines(file, false);
  // Split at line ends into three articles: "begin" in the first, "end" in the last.
  size_t third = lines.find('\n', lines.size() / 3) + 1, twoThirds = lines.find('\n', 2 * lines.size() / 3) + 1;
  // Both cuts fall just behind a line end, so no encoded line is torn apart. Only the first
  // article names the file and only the last closes it; the middle one is nothing but data lines.
  // Such parts carry no offsets, so their place follows from the part number alone.
  std::map<int32, std::string> parts = {
      {1, Write("uu1", Article("old.bin (1/3)", "begin 644 old.bin\n" + lines.substr(0, third)))},
      {2, Write("uu2", Article("old.bin (2/3)", lines.substr(third, twoThirds - third)))},
      {3, Write("uu3", Article("old.bin (3/3)", lines.substr(twoThirds) + "`\nend\n"))},
  };
  EXPECT_EQ(binary_join::NameInParts(parts), "old.bin");
  JoinedBinary joined = Join(3, parts);
  ASSERT_TRUE(joined.Saved()) << joined.Summary();
  // No CRC is mentioned, since uuencode has none to compare.
  EXPECT_EQ(joined.Summary(), "3 of 3 parts");
  EXPECT_TRUE(Saved("joined.bin") == file);
}

TEST_F(BinaryJoins, PartsWithoutAFileAreNotJoined) {
  // The subject counts parts, but the body is plain words: a counter alone does not make a file.
  // The failure is explained in words and no file appears in the folder.
  std::map<int32, std::string> parts = {{1, Write("talk", Article("chat (1/2)", "just words\n"))}};
  JoinedBinary joined = Join(2, parts);
  EXPECT_FALSE(joined.Saved());
  EXPECT_EQ(joined.failure, "Its first part holds no yEnc or uuencoded file");
  EXPECT_FALSE(std::filesystem::exists(Home() + "/out/joined.bin"));
}

TEST_F(BinaryJoins, AStopKeepsNothing) {
  std::map<int32, std::string> parts = YencParts(Random(30000, 11), 3);
  // This test calls binary_join::Join itself to pass a progress function, so it has to make the
  // folder that the fixture's Join would have made.
  std::filesystem::create_directory(Home() + "/out");
  // The progress function asks to go on while it returns true. At done == 2 of the 3 parts it
  // returns false, and what was written up to then must not appear under the name.
  JoinedBinary joined = binary_join::Join(3, parts, BDirectory((Home() + "/out").c_str()), "joined.bin",
                                          saved_file::Existing::kRefuse, [](size_t done, size_t) { return done < 2; });
  EXPECT_FALSE(joined.Saved());
  EXPECT_FALSE(std::filesystem::exists(Home() + "/out/joined.bin"));
}

}  // namespace
