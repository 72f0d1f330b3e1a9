// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LogFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/TempHome.h"

// Checks that a LogFile keeps lines whole when several threads write through it, empties an old
// log on opening, and refuses to write while not open. The base fixture provides the home that
// holds the log.
class LogFileTest : public TempHomeTest {};

TEST_F(LogFileTest, LinesFromManyThreadsAreNeverSplit) {
  LogFile log;
  const std::string path = Home() + "/Parchlet.log";
  ASSERT_EQ(log.SetTo(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE), B_OK);
  constexpr int kThreads = 8, kLines = 300;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&log, t] {
      std::string line = "ALERT: thread " + std::to_string(t) + std::string(200, char('a' + t));
      for (int i = 0; i < kLines; ++i) log.WriteString(line.c_str(), true);
    });
  for (std::thread& writer : writers) writer.join();

  std::ifstream in(path);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    // "ALERT: thread 3" has 15 characters and 200 letters follow, 215 in all; this holds while
    // thread numbers have one digit.
    ASSERT_EQ(line.size(), 215u) << line;
    // From position 15 on, only the thread's own letter may occur, so a piece of another thread's
    // line shows up.
    EXPECT_EQ(line.find_first_not_of(line.back(), 15), std::string::npos) << line;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LogFileTest, AFreshStartEmptiesTheOldLog) {
  const std::string path = Home() + "/Parchlet.log";
  {
    std::ofstream old(path);
    old << "from the last run\n";
  }
  LogFile log;
  ASSERT_EQ(log.SetTo(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE), B_OK);
  std::ifstream in(path);
  EXPECT_EQ(in.peek(), std::ifstream::traits_type::eof());
}

TEST_F(LogFileTest, WritingToALogThatIsNotOpenFails) {
  LogFile log;
  EXPECT_EQ(log.WriteString("x", true), -1);
  EXPECT_EQ(log.WriteString("", false), -1);
}
