// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/FindDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/storage/Path.h"
#include "tests/support/TempHome.h"

namespace {

// Checks which path find_directory gives for the user's home, settings, cache and data folders,
// and how the XDG environment variables change it. The tests set or unset a variable just before
// the call, because the answer follows the environment of the process at that moment. An absolute
// value is taken as it is, while an unset, empty or relative one leads to a fixed folder below
// home.
class FindDirectoryTest : public TempHomeTest {};

TEST_F(FindDirectoryTest, UserFolderIsHome) {
  BPath path;
  ASSERT_EQ(find_directory(B_USER_DIRECTORY, &path), B_OK);
  EXPECT_EQ(std::string(path.Path()), Home());
}

TEST_F(FindDirectoryTest, SettingsFolderIsXdgConfigHome) {
  std::string other = Home() + "/elsewhere";
  setenv("XDG_CONFIG_HOME", other.c_str(), 1);
  BPath path;
  ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path), B_OK);
  EXPECT_EQ(std::string(path.Path()), other);
}

TEST_F(FindDirectoryTest, SettingsFolderFallsBackToDotConfig) {
  // Unset, empty and relative values are all ignored.
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative"}) {
    // setenv needs a real string, so the null in the list stands for removing the variable.
    value ? setenv("XDG_CONFIG_HOME", value, 1) : unsetenv("XDG_CONFIG_HOME");
    BPath path;
    ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path), B_OK);
    EXPECT_EQ(std::string(path.Path()), Home() + "/.config");
  }
}

TEST_F(FindDirectoryTest, CacheAndDataFoldersAreTheirXdgVariablesOrBelowHome) {
  // Must outlive cases, since its rows keep only the pointer from other.c_str().
  std::string other = Home() + "/elsewhere";
  struct Case {
    directory_which which;
    const char* variable;
    // Null means the variable is unset and "" that it is set to nothing. getenv tells the two
    // apart, so both are tried.
    const char* value;
    std::string folder;
  };
  const Case cases[] = {
      {B_USER_CACHE_DIRECTORY, "XDG_CACHE_HOME", other.c_str(), other},
      {B_USER_CACHE_DIRECTORY, "XDG_CACHE_HOME", nullptr, Home() + "/.cache"},
      {B_USER_CACHE_DIRECTORY, "XDG_CACHE_HOME", "", Home() + "/.cache"},
      {B_USER_CACHE_DIRECTORY, "XDG_CACHE_HOME", "relative", Home() + "/.cache"},
      {B_USER_DATA_DIRECTORY, "XDG_DATA_HOME", other.c_str(), other},
      {B_USER_DATA_DIRECTORY, "XDG_DATA_HOME", nullptr, Home() + "/.local/share"},
      {B_USER_DATA_DIRECTORY, "XDG_DATA_HOME", "relative", Home() + "/.local/share"},
  };
  for (const Case& c : cases) {
    c.value ? setenv(c.variable, c.value, 1) : unsetenv(c.variable);
    BPath path;
    ASSERT_EQ(find_directory(c.which, &path), B_OK);
    EXPECT_EQ(std::string(path.Path()), c.folder) << c.variable << "=" << (c.value ? c.value : "(unset)");
  }
}

TEST_F(FindDirectoryTest, CreateMakesAMissingFolderPrivate) {
  // Neither "new" nor "config" exists yet, so creating the folder has to make its parent as well.
  std::string missing = Home() + "/new/config";
  setenv("XDG_CONFIG_HOME", missing.c_str(), 1);
  BPath path;
  // Without the create flag the path is still given, but nothing may appear on disk.
  ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, false), B_OK);
  EXPECT_FALSE(std::filesystem::exists(missing));
  ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_OK);
  struct stat info;
  ASSERT_EQ(stat(missing.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask leaves only the permission bits: full access for the owner and none for others. A
  // umask can take bits away but not add them, so a wider mode at creation could show here.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(FindDirectoryTest, BadArguments) {
  BPath path;
  EXPECT_EQ(find_directory(B_USER_DIRECTORY, nullptr), B_BAD_VALUE);
  EXPECT_EQ(find_directory(static_cast<directory_which>(99), &path), B_BAD_VALUE);
}

}  // namespace
