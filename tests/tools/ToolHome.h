// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary home for parchlet-sync runs, with the paths of its folders.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"
#include "tests/tools/ToolRun.h"

class ToolHomeTest : public TempHomeTest {
 protected:
  // The user's own default server never reaches a test; those about it set it.
  ToolHomeTest() { unsetenv("NNTPSERVER"); }

  std::string ServerPath(const std::string& leaf = "") const { return Join(ConfigHome() + "/Parchlet/server", leaf); }
  std::string SettingsPath(const std::string& leaf = "") const { return Join(ConfigHome() + "/Parchlet", leaf); }
  std::string NewsPath(const std::string& leaf = "") const { return Join(Home() + "/News", leaf); }
  std::string OutboxPath(const std::string& leaf = "") const { return Join(Home() + "/News/out", leaf); }

  // Runs the tool in the home folder, so that a log it should not write
  // would show there.
  ToolResult Sync(const std::vector<std::string>& arguments, const std::string& input = "") const {
    return RunTool(arguments, input, Home());
  }
  // Runs it and expects success with nothing on stderr.
  std::string SyncOk(const std::vector<std::string>& arguments, const std::string& input = "") const {
    ToolResult result = Sync(arguments, input);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
  }

 private:
  static std::string Join(const std::string& folder, const std::string& leaf) {
    return leaf.empty() ? folder : folder + "/" + leaf;
  }
};
