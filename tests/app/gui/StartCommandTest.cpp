// SPDX-License-Identifier: GPL-3.0-or-later
// The program itself, started as a user starts it.
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app/BApp.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CoreLimit.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Neither DISPLAY nor WAYLAND_DISPLAY is listed here, so a test that wants the interface to come
// up passes a Qt platform through extra. The output path depends on the home alone: two processes
// sharing a home need different paths, which the caller sets on the returned options.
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
  // Newlines are counted, so the message must end in one: a message without it counts 0, and a
  // second line makes 2.
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_NE(output.find("no display"), std::string::npos) << output;
}

// Started offscreen in the home's root folder (the child inherits the
// working folder it is started from), with a log left by an earlier run;
// true once the program has emptied it, so that it is up.
bool StartUntilUp(const TempHome& home, ChildProcess* program) {
  const std::string log = home.Root() + "/Parchlet.log";
  disk::Write(log, "ALERT: left by the last run\n");
  const fs::path before = fs::current_path();
  if (chdir(home.Root().c_str()) != 0) return false;
  status_t started = program->Start(Program(home, {"QT_QPA_PLATFORM=offscreen"}));
  fs::current_path(before);
  if (started != B_OK) return false;
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (fs::file_size(log) != 0 && program->Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  return fs::file_size(log) == 0 && program->Running();
}

TEST(StartCommandTest, AStartEmptiesTheLogInTheFolderItWasStartedFrom) {
  TempHome home;
  ChildProcess program;
  EXPECT_TRUE(StartUntilUp(home, &program)) << disk::Read(home.Root() + "/output");
  EXPECT_EQ(disk::Read(home.Root() + "/Parchlet.log"), "");
  program.Kill();
  EXPECT_TRUE(fs::is_directory(home.Home() + "/News/out"));
}

// Whatever core limit it is started with, a password it holds never
// reaches a core file.
TEST(StartCommandTest, ARunningReaderWritesNoCoreFile) {
  rlimit before{};
  getrlimit(RLIMIT_CORE, &before);
  rlimit any{RLIM_INFINITY, RLIM_INFINITY};
  if (setrlimit(RLIMIT_CORE, &any) != 0) GTEST_SKIP() << "the core limit can't be raised here";
  TempHome home;
  ChildProcess program;
  bool up = StartUntilUp(home, &program);
  setrlimit(RLIMIT_CORE, &before);
  ASSERT_TRUE(up) << disk::Read(home.Root() + "/output");
  EXPECT_EQ(CoreLimitOf(program.Pid()), "0 0");
  program.Signal(SIGABRT);
  EXPECT_EQ(program.Wait(20s), 128 + SIGABRT);
  EXPECT_FALSE(fs::exists(home.Root() + "/core"));
}

TEST(StartCommandTest, AnUnknownArgumentIsRefusedWithAUsageLine) {
  TempHome home;
  for (std::vector<std::string> arguments : {std::vector<std::string>{"--frobnicate"}, {"comp.lang.c"},
                                             {"news:a", "news:b"}, {"http://example.com/"}}) {
    ChildProcess::Options options = Program(home, {"QT_QPA_PLATFORM=offscreen"});
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    std::filesystem::remove(options.outputPath);
    std::optional<int> status = ChildProcess::Run(options, 20s);
    ASSERT_TRUE(status.has_value()) << arguments[0] << " did not end";
    EXPECT_EQ(*status, 2) << arguments[0];
    std::string said = arguments[0][0] == '-' ? "parchlet: unknown option " + arguments[0] + "\n" : "";
    EXPECT_EQ(disk::Read(options.outputPath),
              said + "usage: parchlet [news:GROUP | news:MESSAGE-ID | nntp://HOST/GROUP | snews://HOST/GROUP]\n"
                     "       parchlet --help | --version\n")
        << arguments[0];
  }
}

// Two starts: the second hands its link to the first and ends; the first
// says in its log what it made of the link. A socket a killed start left
// behind is no obstacle to the first.
TEST(StartCommandTest, ALaterStartGivesItsLinkToTheRunningOne) {
  TempHome home;
  const std::string runtime = home.Root() + "/run";
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  // Named as the program names it for this home.
  std::string name = BApp::LinkSignature();
  // The name must be a single path component: "a/b" becomes "a_b", a file directly in the runtime
  // folder.
  std::replace(name.begin(), name.end(), '/', '_');
  const std::string socketPath = runtime + "/" + name;
  {
    // Binding creates the socket file and closing the descriptor doesn't remove it, which leaves a
    // file nobody listens on, as after a kill.
    int left = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(left, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(left);
  }
  const fs::path before = fs::current_path();
  ASSERT_EQ(chdir(home.Root().c_str()), 0);
  ChildProcess first;
  status_t started = first.Start(Program(home, {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime}));
  fs::current_path(before);
  ASSERT_EQ(started, B_OK);

  // The first start listens once its log is there (it is opened first).
  const std::string log = home.Root() + "/Parchlet.log";
  ChildProcess::Options later = Program(home, {"XDG_RUNTIME_DIR=" + runtime});
  // Both percent signs are broken escapes: "a%" and "li" are not pairs of hex digits.
  later.argv.push_back("news:not%a%link");
  // A separate file keeps the first program's output intact for the last failure message.
  later.outputPath = home.Root() + "/later";
  auto deadline = std::chrono::steady_clock::now() + 20s;
  // It stays empty if no later start was run, and an empty optional doesn't equal 0, so the
  // expectation fails then too. A non-zero status only leads to another try, since the log can
  // exist before the first program listens.
  std::optional<int> status;
  while (first.Running() && std::chrono::steady_clock::now() < deadline) {
    // Without a display the later start can only succeed by handing over.
    if (fs::exists(log) && (status = ChildProcess::Run(later, 20s)) == 0) break;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(status, 0) << disk::Read(later.outputPath);
  // The later start may end before the first program has logged the link, so this waits on, under
  // the same deadline as the loop above.
  while (disk::Read(log).find("ALERT") == std::string::npos && first.Running() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  // The whole log is compared, so a complaint about the leftover socket or a link delivered twice
  // would fail here.
  EXPECT_EQ(disk::Read(log),
            "ALERT: The link \"news:not%a%link\" can't be opened: it holds a broken percent escape.\n");
  EXPECT_TRUE(first.Running()) << disk::Read(home.Root() + "/output");
  first.Kill();
}

}  // namespace
