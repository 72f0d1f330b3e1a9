// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/UserFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

// Tests that UserFile keeps its three values as extended attributes of the file "user" and leaves
// that file's contents alone. SetUp makes the settings directory and opens it as settings_, on
// which each test builds a UserFile; a successful Open comes before values are read or written.
class UserFileTest : public TempHomeTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(settingsPath_);
    settings_.SetTo(settingsPath_.c_str());
    ASSERT_EQ(settings_.InitCheck(), B_OK);
  }
  std::string settingsPath_ = ConfigHome() + "/Parchlet";
  // Built from settingsPath_, so it must be declared after it.
  std::string userPath_ = settingsPath_ + "/user";
  BDirectory settings_;
};

TEST_F(UserFileTest, OpeningCreatesTheFileOnlyWhenAsked) {
  UserFile file(settings_);
  EXPECT_NE(file.Open(false), B_OK);
  EXPECT_FALSE(std::filesystem::exists(userPath_));
  ASSERT_EQ(file.Open(true), B_OK);
  EXPECT_EQ(std::filesystem::file_size(userPath_), 0u);
  // Starts non-empty to show that reading a missing attribute clears the string.
  std::string value = "x";
  EXPECT_LE(file.Read(UserFile::kAttrName, &value), 0);
  EXPECT_EQ(value, "");
}

TEST_F(UserFileTest, TheThreeValuesAreStringsWithTheirNul) {
  UserFile file(settings_);
  ASSERT_EQ(file.Open(true), B_OK);
  ASSERT_EQ(file.Write("Ann Example", "", "ann@example.net"), B_OK);
  // The length is given because a plain literal would stop at the NUL: 11 letters and the NUL make
  // 12.
  EXPECT_EQ(disk::Xattr(userPath_, "Username"), std::string("Ann Example\0", 12));
  EXPECT_EQ(disk::Xattr(userPath_, "Organization"), std::string("\0", 1));
  EXPECT_EQ(disk::Xattr(userPath_, "Email"), std::string("ann@example.net\0", 16));
  std::string organization = "x";
  // The count includes the NUL, so a stored empty value gives 1, while a missing one gives 0 or
  // less.
  EXPECT_EQ(file.Read(UserFile::kAttrOrganization, &organization), 1);
  EXPECT_EQ(organization, "");
}

TEST_F(UserFileTest, LongValuesAreCutAtTheBuffer) {
  UserFile file(settings_);
  ASSERT_EQ(file.Open(true), B_OK);
  for (size_t length : {199u, 200u, 500u}) {
    ASSERT_EQ(file.Write(std::string(length, 'n'), "", ""), B_OK);
    std::string name;
    EXPECT_GT(file.Read(UserFile::kAttrName, &name), 0);
    // 199 characters come back whole; 200 and 500 are both cut to 199.
    EXPECT_EQ(name, std::string(std::min<size_t>(length, 199), 'n'));
  }
}

TEST_F(UserFileTest, AnExistingFileIsNeverEmptied) {
  disk::Write(userPath_, "kept");
  UserFile file(settings_);
  ASSERT_EQ(file.Open(true), B_OK);
  file.Write("a", "b", "c");
  EXPECT_EQ(disk::Read(userPath_), "kept");
}

}  // namespace
