// SPDX-License-Identifier: GPL-3.0-or-later
// What the reading window does by itself, kept beside its layout.
#include "store/ReadingSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kit/storage/Directory.h"
#include "store/LayoutFile.h"
#include "tests/support/TempHome.h"

namespace {

// Checks that the reading settings survive a trip through the layout file, which they share with
// the window's own values, and that bad lines fall back to defaults. Put writes that file
// directly, bypassing Write, so a test can plant lines that Write would not produce. The folder is
// created before settings_ is opened on it.
class ReadingSettingsTest : public TempHomeTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(settingsPath_);
    settings_.SetTo(settingsPath_.c_str());
    ASSERT_EQ(settings_.InitCheck(), B_OK);
  }
  void Put(const std::string& text) { std::ofstream(settingsPath_ + "/layout") << text; }
  std::string settingsPath_ = ConfigHome() + "/Parchlet";
  BDirectory settings_;
};

TEST_F(ReadingSettingsTest, NothingComesByItselfUntilAskedFor) {
  ReadingSettings read = ReadingSettings::Read(settings_);
  EXPECT_FALSE(read.fetchAtStart);
  EXPECT_EQ(read.fetchEveryMinutes, 0);
  EXPECT_TRUE(read.notifyWatched);
  EXPECT_FALSE(read.notifyNewArticles);
  EXPECT_TRUE(read.threadsBySubject);
}

TEST_F(ReadingSettingsTest, WhatIsWrittenComesBackAndTheLayoutStays) {
  LayoutFile layout(settings_);
  layout.SetValues("frame", {10, 30, 1014, 758});
  ASSERT_EQ(layout.Write(), B_OK);
  // Each value is the opposite of its default or differs from it, so a setting that was not stored
  // would come back changed.
  ReadingSettings chosen{true, 20, false, true, false};
  ASSERT_EQ(chosen.Write(settings_), B_OK);
  EXPECT_EQ(ReadingSettings::Read(settings_), chosen);
  LayoutFile again(settings_);
  again.Read();
  // Both kinds of values live in one file, so writing the settings must carry over lines it does
  // not own.
  EXPECT_EQ(again.Values("frame"), (std::vector<int32>{10, 30, 1014, 758}));
}

// A hand-edited or damaged line costs that setting alone.
TEST_F(ReadingSettingsTest, UnusableLinesKeepTheirDefaults) {
  // In order: a switch that is neither 0 nor 1, minutes above the limit, a usable 0, a missing
  // value and one value too many. Only notify.watched changes.
  Put("fetch.start 2\nfetch.minutes 99999\nnotify.watched 0\nnotify.new\nthreads.subject 0 1\n");
  ReadingSettings read = ReadingSettings::Read(settings_);
  EXPECT_FALSE(read.fetchAtStart);
  EXPECT_EQ(read.fetchEveryMinutes, 0);
  EXPECT_FALSE(read.notifyWatched);
  EXPECT_FALSE(read.notifyNewArticles);
  EXPECT_TRUE(read.threadsBySubject);
  Put("fetch.minutes -5\n");
  EXPECT_EQ(ReadingSettings::Read(settings_).fetchEveryMinutes, 0);
  // 1440, a day in minutes, is still accepted. Larger values such as 99999 give the default 0 and
  // are not cut down to a limit.
  Put("fetch.minutes 1440\n");
  EXPECT_EQ(ReadingSettings::Read(settings_).fetchEveryMinutes, 1440);
}

}  // namespace
