// SPDX-License-Identifier: GPL-3.0-or-later
// A name from an article never leaves the chosen folder, never hides the
// file and never carries control characters.
#include "attachments/PartName.h"

#include <gtest/gtest.h>

#include "kit/storage/File.h"
#include "tests/support/TempHome.h"

namespace {

struct NameCase {
  const char* label;
  std::string given;
  std::string saved;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class CleanNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CleanNames, StayInTheFolder) { EXPECT_EQ(part_name::Clean(GetParam().given), GetParam().saved); }

// What follows the last slash or backslash is kept, leading dots and trailing blanks go, and
// control characters become "_". If nothing remains, the name is "attachment". The byte \xe9, not
// valid UTF-8 here, is read as Latin-1, while valid UTF-8 is kept. The Nul case gives its length,
// 7, because a plain literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanNames,
    ::testing::Values(NameCase{"Plain", "holiday.jpg", "holiday.jpg"},
                      NameCase{"UpTheTree", "../../.bashrc", "bashrc"},
                      NameCase{"Absolute", "/etc/passwd", "passwd"},
                      NameCase{"Backslashes", "C:\\Users\\x\\..\\evil.exe", "evil.exe"},
                      NameCase{"DotsAlone", "..", "attachment"},
                      NameCase{"Empty", "", "attachment"},
                      NameCase{"Blanks", "   ", "attachment"},
                      NameCase{"EndsInASlash", "folder/", "attachment"},
                      NameCase{"ControlCharacters", "a\x1b[31mred\x07.txt", "a_[31mred_.txt"},
                      NameCase{"Nul", std::string("a\0b.txt", 7), "a_b.txt"},
                      NameCase{"Latin1Bytes", "caf\xe9.txt", "café.txt"},
                      NameCase{"Utf8Kept", "Grüße.pdf", "Grüße.pdf"},
                      NameCase{"TheStagedPrefix", ".parchlet-part.1.2", "parchlet-part.1.2"},
                      NameCase{"TrailingBlanks", "name.txt  ", "name.txt"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PartNames, LongNamesKeepTheirExtensionAndWholeCharacters) {
  // 200 characters of two bytes make 400 bytes before the extension is even added.
  std::string stem;
  for (int i = 0; i < 200; ++i) stem += "ä";  // two bytes each
  std::string cleaned = part_name::Clean(stem + ".tar.gz");
  EXPECT_LE(cleaned.size(), part_name::kMaxBytes);
  EXPECT_EQ(cleaned.substr(cleaned.size() - 3), ".gz");
  // With two bytes to each character, an odd length before ".gz" would show that the cut fell
  // inside one.
  EXPECT_EQ(cleaned.substr(0, cleaned.size() - 3).size() % 2, 0u);
}

TEST(PartNames, TheFallbackIsCleanedToo) {
  // The second argument stands in when the first leaves no name, and it loses its folders in the
  // same way.
  EXPECT_EQ(part_name::Clean("", "../x.eml"), "x.eml");
}

class FreeNames : public TempHomeTest {};

TEST_F(FreeNames, ANameTakenGetsANumber) {
  BDirectory folder(Home().c_str());
  EXPECT_EQ(part_name::Free(folder, "a.txt"), "a.txt");
  // A temporary that creates the empty file and closes it within this statement; the name is taken
  // from here on.
  BFile(&folder, "a.txt", B_CREATE_FILE | B_WRITE_ONLY);
  EXPECT_EQ(part_name::Free(folder, "a.txt"), "a (2).txt");
  BFile(&folder, "a (2).txt", B_CREATE_FILE | B_WRITE_ONLY);
  EXPECT_EQ(part_name::Free(folder, "a.txt"), "a (3).txt");
  BFile(&folder, "README", B_CREATE_FILE | B_WRITE_ONLY);
  // With no extension to keep, the number goes at the end; "a.txt" gets it before the ".txt".
  EXPECT_EQ(part_name::Free(folder, "README"), "README (2)");
}

TEST(PartTypes, AreKnownByTheirNames) {
  EXPECT_EQ(part_name::TypeOf("dot.png"), "image/png");
  EXPECT_EQ(part_name::TypeOf("a.pdf"), "application/pdf");
  // Where the name tells nothing, the first bytes of the content decide, here the PNG signature.
  EXPECT_EQ(part_name::TypeOf("no-extension", "\x89PNG\r\n\x1a\n"), "image/png");
}

}  // namespace
