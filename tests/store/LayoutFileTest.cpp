// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/LayoutFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempHome.h"

namespace {

using Values = std::vector<int32>;

// Checks LayoutFile, which keeps named lists of whole numbers in the file "layout" of a settings
// folder, one line for each name. Most tests write through one object or put raw text in the file,
// then call Read on an object before asking it for Values. A name that is not known gives an empty
// list, just like a setting without values.
class LayoutFileTest : public TempHomeTest {
 protected:
  void SetUp() override {
    // The folder has to exist before SetTo, or InitCheck would fail.
    std::filesystem::create_directories(settingsPath_);
    settings_.SetTo(settingsPath_.c_str());
    ASSERT_EQ(settings_.InitCheck(), B_OK);
  }
  // The stream is a temporary, closed at the end of the statement, so the text is in the file
  // before a test reads it.
  void Put(const std::string& text) { std::ofstream(layoutPath_) << text; }
  // Must stay above layoutPath_, which is built from it: members are initialised in the order they
  // are declared.
  std::string settingsPath_ = ConfigHome() + "/Parchlet";
  std::string layoutPath_ = settingsPath_ + "/layout";
  BDirectory settings_;
};

TEST_F(LayoutFileTest, WhatIsWrittenIsReadBackAsOneLinePerSetting) {
  LayoutFile layout(settings_);
  ASSERT_TRUE(layout.SetValues("frame", {10, 30, 1014, 758}));
  ASSERT_TRUE(layout.SetValues("headers.widths", {50, -1, 0}));
  ASSERT_TRUE(layout.SetValues("empty", {}));
  ASSERT_EQ(layout.Write(), B_OK);

  std::ifstream in(layoutPath_);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The lines are sorted by name, not in the order they were set, and a setting without values is
  // its bare name.
  EXPECT_EQ(text, "empty\nframe 10 30 1014 758\nheaders.widths 50 -1 0\n");

  LayoutFile again(settings_);
  again.Read();
  EXPECT_EQ(again.Values("frame"), (Values{10, 30, 1014, 758}));
  EXPECT_EQ(again.Values("headers.widths"), (Values{50, -1, 0}));
  EXPECT_EQ(again.Values("missing"), Values{});
}

TEST_F(LayoutFileTest, TheFileIsTheUsersAloneWhateverTheUmask) {
  // A umask of 0 takes no bits away, so the 0600 has to come from Write itself.
  mode_t before = umask(0);
  LayoutFile layout(settings_);
  ASSERT_TRUE(layout.SetValues("frame", {10, 30, 1014, 758}));
  status_t written = layout.Write();
  // Put back before the ASSERT, which would leave the test on failure.
  umask(before);
  ASSERT_EQ(written, B_OK);
  struct stat info {};
  ASSERT_EQ(stat(layoutPath_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LayoutFileTest, AMissingFileGivesNoSettings) {
  LayoutFile layout(settings_);
  layout.Read();
  EXPECT_EQ(layout.Values("frame"), Values{});
  EXPECT_FALSE(std::filesystem::exists(layoutPath_));
}

TEST_F(LayoutFileTest, DamagedLinesAreSkippedAndTheRestIsKept) {
  // "x" is no number, 99999999999999 does not fit an int32, and "many" brings 33 values. The last
  // line has no line end and is still read.
  Put("frame 1 2 3 4\n"
      "order x 1\n"
      "big 99999999999999\n"
      "bad/name 1\n"
      "\n"
      "many" + std::string(40, ' ') + [] {
        std::string numbers;
        for (int i = 0; i < 33; ++i) numbers += " 1";
        return numbers;
      }() + "\n" +
      "long " + std::string(500, '7') + "\n"
      "split 5 6");
  LayoutFile layout(settings_);
  layout.Read();
  EXPECT_EQ(layout.Values("frame"), (Values{1, 2, 3, 4}));
  EXPECT_EQ(layout.Values("split"), (Values{5, 6}));
  for (const char* name : {"order", "big", "bad/name", "many", "long"}) EXPECT_EQ(layout.Values(name), Values{}) << name;
}

TEST_F(LayoutFileTest, NamesThatWouldBreakTheLinesAreRefused) {
  LayoutFile layout(settings_);
  for (const char* name : {"", "two words", "line\nbreak", "slash/ed"}) EXPECT_FALSE(layout.SetValues(name, {1})) << name;
  EXPECT_FALSE(layout.SetValues("wide", Values(LayoutFile::kMaxValues + 1, 1)));
}

TEST_F(LayoutFileTest, WritingReplacesTheOldFileWhole) {
  Put("frame 1 2 3 4\nold 9\n");
  LayoutFile layout(settings_);
  // Nothing was read first, so the object knows only "frame", and "old" must vanish from the file.
  layout.SetValues("frame", {5, 6, 7, 8});
  ASSERT_EQ(layout.Write(), B_OK);
  LayoutFile again(settings_);
  again.Read();
  EXPECT_EQ(again.Values("frame"), (Values{5, 6, 7, 8}));
  EXPECT_EQ(again.Values("old"), Values{});
  int files = 0;
  // Adds one for each entry other than the layout, so a temporary file left behind would be
  // counted.
  for (const auto& entry : std::filesystem::directory_iterator(settingsPath_)) files += entry.path().filename() != "layout";
  EXPECT_EQ(files, 0);
}

}  // namespace
