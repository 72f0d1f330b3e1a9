#include "app/DebugConsole.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

TEST(DebugConsoleTest, EveryLineReachesARunningConsoleWithLevelAndName) {
  // A console of its own, so that other programs' lines don't mix in.
  const std::string signature = "application/x-vnd.DebugConsole-test-" + std::to_string(getpid());
  BRemoteListener console(signature);
  ASSERT_EQ(console.InitCheck(), B_OK);
  {
    DebugConsole trace(signature.c_str());
    trace.SendToConsole("GetBody()", 2);
  }
  std::vector<std::pair<uint32, std::string>> lines;
  BMessage line;
  while (console.Receive(&line, 500) == B_OK) {
    EXPECT_EQ(line.GetString("DCProgram"), "Zephal");
    lines.emplace_back(line.what, line.GetString("DCMessage"));
  }
  std::vector<std::pair<uint32, std::string>> expected{
      {1, "Program start"}, {2, "GetBody()"}, {5, "Normal program Exit"}};
  EXPECT_EQ(lines, expected);
}

TEST(DebugConsoleTest, WithoutAConsoleNothingHappens) {
  DebugConsole trace;
  for (int i = 0; i < 1000; ++i) trace.SendToConsole("SelectGroup()", 2);
  SUCCEED();
}
