// The program itself, started as a user starts it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/DiskHelpers.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

ChildProcess::Options Program(const TempHome& home, std::vector<std::string> extra) {
  ChildProcess::Options options;
  options.argv = {PARCHLET_EXECUTABLE};
  options.environment = {"HOME=" + home.Home(), "XDG_CONFIG_HOME=" + home.ConfigHome(), "PATH=/usr/bin:/bin"};
  options.environment.insert(options.environment.end(), extra.begin(), extra.end());
  options.outputPath = home.Root() + "/output";
  options.dieWithParent = true;
  return options;
}

TEST(StartCommandTest, WithoutADisplayItSaysSoInOneLine) {
  TempHome home;
  std::optional<int> status = ChildProcess::Run(Program(home, {}), 20s);
  ASSERT_TRUE(status.has_value()) << "it did not end";
  EXPECT_NE(*status, 0);
  std::string output = disk::Read(home.Root() + "/output");
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_NE(output.find("no display"), std::string::npos) << output;
}

TEST(StartCommandTest, AStartEmptiesTheLogInTheFolderItWasStartedFrom) {
  TempHome home;
  const std::string log = home.Root() + "/Parchlet.log";
  disk::Write(log, "ALERT: left by the last run\n");
  const fs::path before = fs::current_path();
  // The child inherits the working folder it is started from.
  ASSERT_EQ(chdir(home.Root().c_str()), 0);
  ChildProcess program;
  status_t started = program.Start(Program(home, {"QT_QPA_PLATFORM=offscreen"}));
  fs::current_path(before);
  ASSERT_EQ(started, B_OK);

  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (fs::file_size(log) != 0 && program.Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_EQ(disk::Read(log), "");
  EXPECT_TRUE(program.Running()) << disk::Read(home.Root() + "/output");
  program.Kill();
  EXPECT_TRUE(fs::is_directory(home.Home() + "/News/out"));
}

}  // namespace
