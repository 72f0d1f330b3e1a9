// SPDX-License-Identifier: GPL-3.0-or-later
// Every program says the one version the build defines, the same that
// outgoing articles name, and refuses an option it doesn't know.
#include <gtest/gtest.h>

#include "tests/tools/ToolHome.h"

namespace {

using Words = std::vector<std::string>;

struct Program {
  const char* name;
  std::string path;
};

std::vector<Program> Programs() {
  std::vector<Program> programs{{"parchlet-sync", PARCHLET_SYNC_PATH},
                                {"parchlet-debug-console", PARCHLET_CONSOLE_PATH}};
#ifdef PARCHLET_READER_PATH
  programs.push_back({"parchlet", PARCHLET_READER_PATH});
#endif
  return programs;
}

class VersionTest : public ToolHomeTest {};

TEST_F(VersionTest, EveryProgramSaysTheBuildsVersion) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    // Nothing else runs: no window, no listening console.
    ToolResult result = RunProgram(program.path, {"--version"}, "", Home(), std::chrono::seconds(20));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::string first = result.out.substr(0, result.out.find('\n'));
    EXPECT_EQ(first, std::string(program.name) + " (Parchlet) " + PARCHLET_VERSION);
    EXPECT_NE(result.out.find("GPL-3.0-or-later"), std::string::npos) << result.out;
  }
}

TEST_F(VersionTest, AnUnknownOptionGetsTheUsageAndExitCodeTwo) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    ToolResult result = RunProgram(program.path, {"--frobnicate"}, "", Home(), std::chrono::seconds(20));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(std::string(program.name) + ": unknown option --frobnicate\nusage: " + program.name, 0),
              0u)
        << result.err;
  }
}

}  // namespace
