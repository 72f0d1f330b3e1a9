// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-demo as `make demo` runs it, with a stand-in for the reader
// that writes down what it was given: a throwaway home with the servers'
// groups subscribed, never the user's own; and nothing left afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/DiskHelpers.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/InnServer.h"
#include "tests/support/NntpTestClient.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Runs the demo launcher as a child process and checks what it hands to its reader, here a shell
// script. The script writes HOME, its working directory and two directory listings into the file
// that REPORT names. The fixture writes the script and sets the child's environment; the first
// test then compares that report with the launcher's own output and looks for leftovers. The
// second test names a reader that does not exist and expects status 1.
constexpr const char* kReader =
    "#!/bin/sh\n"
    "{ echo \"$HOME\"; pwd; ls \"$HOME/News\"; ls \"$XDG_CONFIG_HOME/Parchlet/server\"; } > \"$REPORT\"\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class DemoLauncherTest : public TempHomeTest {
 protected:
  std::string Path(const char* leaf) const { return home_.Root() + "/" + leaf; }

  std::optional<int> RunDemo() {
    disk::Write(Path("reader.sh"), kReader);
    // The launcher is given a path to run, so the script needs its execute bits.
    chmod(Path("reader.sh").c_str(), 0755);
    ChildProcess::Options options;
    options.argv = {PARCHLET_DEMO_EXECUTABLE, "--reader", Path("reader.sh")};
    // HOME is the test's own temporary home, so a launcher that passed it straight on would be
    // caught by the comparison with the report's first line. PATH is what lets the script find ls.
    options.environment = {"HOME=" + Home(), "XDG_CONFIG_HOME=" + ConfigHome(), "PATH=/usr/bin:/bin",
                           "REPORT=" + Path("report"), "QT_QPA_PLATFORM=offscreen"};
    options.outputPath = Path("output");
    return ChildProcess::Run(options, std::chrono::seconds(120));
  }
};

TEST_F(DemoLauncherTest, OpensTheReaderOnAThrowawayHomeAndCleansUp) {
  if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  std::optional<int> status = RunDemo();
  std::string output = disk::Read(Path("output"));
  ASSERT_EQ(status, 0) << output;

  std::vector<std::string> report = Lines(disk::Read(Path("report")));
  ASSERT_GE(report.size(), 2u) << output;
  const std::string demoHome = report[0];
  EXPECT_NE(demoHome, Home());
  // The report's second line is the script's pwd: for a home /x/home it has to be /x.
  EXPECT_EQ(fs::path(demoHome).parent_path().string(), report[1]) << "the log goes next to the home";
  for (const char* entry : {"parchlet.welcome", "parchlet.help", "parchlet.test", "demo.rec.cooking",
                            "demo.rec.cycling", "out"})
    EXPECT_NE(std::find(report.begin(), report.end(), entry), report.end()) << entry;

  std::smatch servers;
  ASSERT_TRUE(std::regex_search(output, servers, std::regex("127\\.0\\.0\\.1:(\\d+) and localhost:(\\d+)")))
      << output;
  EXPECT_NE(std::find(report.begin(), report.end(), "127.0.0.1:" + servers[1].str()), report.end());
  EXPECT_NE(std::find(report.begin(), report.end(), "localhost:" + servers[2].str()), report.end());

  // Afterwards: no servers, no throwaway home, and the user's store untouched.
  for (int port : {std::stoi(servers[1]), std::stoi(servers[2])}) {
    NntpTestClient client(std::chrono::seconds(2));
    EXPECT_FALSE(client.Connect("127.0.0.1", uint16(port))) << port;
  }
  EXPECT_FALSE(fs::exists(demoHome));
  EXPECT_FALSE(fs::exists(Home() + "/News"));
  EXPECT_FALSE(fs::exists(ConfigHome() + "/Parchlet"));
}

TEST_F(DemoLauncherTest, AMissingReaderIsSaidPlainly) {
  ChildProcess::Options options;
  options.argv = {PARCHLET_DEMO_EXECUTABLE, "--reader", Path("nothing-here")};
  options.environment = {"HOME=" + Home(), "PATH=/usr/bin:/bin"};
  options.outputPath = Path("output");
  EXPECT_EQ(ChildProcess::Run(options, std::chrono::seconds(120)), 1);
  EXPECT_NE(disk::Read(Path("output")).find("is not built"), std::string::npos) << disk::Read(Path("output"));
}

}  // namespace
