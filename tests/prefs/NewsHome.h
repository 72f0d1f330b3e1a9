// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary home with the program's four folders made by NewsDirs and
// set as `alldirs` for the test, and an alert recorder. Used by the prefs
// and compose tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/PLException.h"
#include "store/NewsDirs.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/TempHome.h"

class NewsHomeTest : public TempHomeTest {
 public:
  std::string SettingsPath(const std::string& leaf = "") const {
    return Join(ConfigHome() + "/Parchlet", leaf);
  }
  std::string ServerPath(const std::string& leaf = "") const { return Join(SettingsPath("server"), leaf); }
  std::string NewsPath(const std::string& leaf = "") const { return Join(Home() + "/News", leaf); }
  std::string OutboxPath(const std::string& leaf = "") const { return Join(NewsPath("out"), leaf); }

 protected:
  void SetUp() override { MakeDirs(); }
  void TearDown() override { alldirs = previous_; }

  // Builds the folders again, for a test that first put something in the
  // way (a file where a folder should be).
  void MakeDirs() {
    dirs_.reset();
    dirs_.emplace();
    alldirs = &*dirs_;
  }

  // A file where a folder of the program belongs, so that it can't be made.
  void Block(const std::string& path) {
    std::filesystem::remove_all(path);
    disk::Write(path, "in the way");
    MakeDirs();
  }

  AlertRecorder alerts_;

 private:
  static std::string Join(const std::string& folder, const std::string& leaf) {
    return leaf.empty() ? folder : folder + "/" + leaf;
  }

  NewsDirs* previous_ = alldirs;
  std::optional<NewsDirs> dirs_;
};

// Runs `work` and expects it to raise `Error` (or a type below it) with
// exactly `text`.
template <typename Error, typename Work>
void ExpectRaised(Work work, const std::string& text) {
  try {
    work();
    ADD_FAILURE() << "nothing raised, expected \"" << text << "\"";
  } catch (const Error& error) {
    EXPECT_EQ(error.Message(), text);
  }
}
