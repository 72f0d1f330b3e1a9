// SPDX-License-Identifier: GPL-3.0-or-later
// While parchlet-sync waits for a password, it writes no core file whatever
// the limit it was started with, and it is not dumpable: other processes of
// the same user can't read its memory either.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/CoreLimit.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr uid_t kNobody = 65534;

class SyncCoreDumpTest : public ToolHomeTest {
 protected:
  void SetUp() override {
    SyncOk({"add-server", "news"});
    getrlimit(RLIMIT_CORE, &before_);
    // What a shell with "ulimit -c unlimited" hands down.
    rlimit any{RLIM_INFINITY, RLIM_INFINITY};
    if (setrlimit(RLIMIT_CORE, &any) != 0) GTEST_SKIP() << "the core limit can't be raised here";
  }
  void TearDown() override { setrlimit(RLIMIT_CORE, &before_); }

  // `login` as `user`, stopped where it reads the password from stdin.
  pid_t StartLogin(std::optional<uid_t> user) {
    int in[2];
    if (pipe(in) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
      dup2(in[0], STDIN_FILENO);
      close(in[1]);
      if (chdir(Home().c_str()) != 0) _exit(126);
      if (user && (setgid(*user) != 0 || setuid(*user) != 0)) _exit(125);
      std::string program = PARCHLET_SYNC_PATH;
      execl(program.c_str(), program.c_str(), "login", "news", "reader", nullptr);
      _exit(127);
    }
    close(in[0]);
    input_ = in[1];
    return child;
  }

  // True once it waits in read() on stdin: past everything main does first.
  static bool WaitsForThePassword(pid_t pid) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    const std::string reading = std::to_string(SYS_read) + " 0x0 ";
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
      std::string line;
      if (std::getline(file, line) && line.rfind(reading, 0) == 0) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  // Ends it with a signal that writes a core file when one may be written.
  static bool DumpedCore(pid_t pid) {
    kill(pid, SIGABRT);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WCOREDUMP(status);
  }

  rlimit before_{};
  int input_ = -1;
};

TEST_F(SyncCoreDumpTest, NoCoreFileWhateverTheLimitItWasStartedWith) {
  pid_t pid = StartLogin(std::nullopt);
  ASSERT_TRUE(WaitsForThePassword(pid));
  EXPECT_EQ(CoreLimitOf(pid), "0 0");
  EXPECT_FALSE(DumpedCore(pid));
  close(input_);
  EXPECT_FALSE(fs::exists(Home() + "/core"));
}

// A dumpable process's /proc files belong to its user; those of one that
// is not belong to root.
TEST_F(SyncCoreDumpTest, ItIsNotDumpable) {
  if (geteuid() != 0) GTEST_SKIP() << "runs the tool as another user, which takes root";
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(Home()).parent_path()))
    ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
  ASSERT_EQ(lchown(fs::path(Home()).parent_path().c_str(), kNobody, kNobody), 0);
  pid_t pid = StartLogin(kNobody);
  ASSERT_TRUE(WaitsForThePassword(pid));
  struct stat info {};
  ASSERT_EQ(stat(("/proc/" + std::to_string(pid) + "/environ").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u) << "its memory is open to its user";
  EXPECT_FALSE(DumpedCore(pid));
  close(input_);
}

}  // namespace
