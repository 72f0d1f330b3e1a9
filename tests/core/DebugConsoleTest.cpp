// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DebugConsole.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

using namespace std::chrono_literals;

// Checks the trace lines that a DebugConsole sends over a local datagram socket: their level,
// program name and order, and whose lines a console takes. A BRemoteListener plays the console in
// two of the tests, and the real console tool runs as a child process in the last. The listener
// must be up before the DebugConsole is made, because its constructor already sends a line; its
// destructor sends another, so the tests close its scope before they count. The level travels as
// the message's code, the texts as fields.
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
  // The lines were sent before the first Receive and wait in the socket. The loop ends at the
  // first call that gets nothing within its time limit.
  while (console.Receive(&line, 500) == B_OK) {
    EXPECT_EQ(line.GetString("DCProgram"), "Zephal");
    EXPECT_TRUE(DebugConsole::IsConsoleLine(line));
    lines.emplace_back(line.what, line.GetString("DCMessage"));
  }
  // Only the middle line was sent by hand; levels 1 and 5 come from the constructor and the
  // destructor.
  std::vector<std::pair<uint32, std::string>> expected{
      {1, "Program start"}, {2, "GetBody()"}, {5, "Normal program Exit"}};
  EXPECT_EQ(lines, expected);
}

TEST(DebugConsoleTest, WithoutAConsoleNothingHappens) {
  DebugConsole trace;
  // With nobody listening, no call may block, fail or pile up. Getting to the end is the whole
  // test.
  for (int i = 0; i < 1000; ++i) trace.SendToConsole("SelectGroup()", 2);
  SUCCEED();
}

namespace {

// A runtime folder of the test's own (mode 0700), named in XDG_RUNTIME_DIR
// while the fixture lives; the console tool is told the same.
class ConsoleSocketTest : public ::testing::Test {
 protected:
  // Mode 0700 keeps other users from looking up or creating names in the folder, and the EACCES
  // results below rest on that.
  void SetUp() override {
    runtime_ = home_.Root() + "/run";
    ASSERT_EQ(::mkdir(runtime_.c_str(), 0700), 0);
    // Remembers the old value, if there was one, so that TearDown can tell an unset variable from
    // an empty one.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRuntime_ = old;
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override {
    if (oldRuntime_)
      ::setenv("XDG_RUNTIME_DIR", oldRuntime_->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }

  // Gives nothing when the user is missing or is the one running the test, as there is then no
  // second user to act as. The copy is shallow: its strings still point into getpwnam's own
  // storage, so only the numeric ids should be used later.
  static std::optional<passwd> Nobody() {
    passwd* nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == ::getuid()) return std::nullopt;
    return *nobody;
  }

  static sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies one byte less than the field holds; the struct starts zeroed, so the path stays
    // terminated. A longer path would be cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
  }

  // Runs `act` in a child that has become `user`; its exit status. Only
  // async-signal-safe calls happen in the child.
  template <typename Act>
  static int AsUser(const passwd& user, Act act) {
    // The child inherits the open descriptors, so `act` can use a socket that was connected before
    // the change of user.
    pid_t child = ::fork();
    if (child == 0) {
      // The group has to change first: once the user id is given up, the process may no longer
      // change its group. Status 100 marks a failed change.
      if (::setgid(user.pw_gid) != 0 || ::setuid(user.pw_uid) != 0) ::_exit(100);
      ::_exit(act());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // 200 stands for a child that did not exit by itself. An exit status keeps only eight bits,
    // which is enough for the small errno values returned here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
  }

  TempHome home_;
  std::string runtime_;
  // Empty when the variable was not set before the test.
  std::optional<std::string> oldRuntime_;
};

TEST_F(ConsoleSocketTest, AnotherUserCanNeitherListenInItsPlaceNorSendToIt) {
  std::optional<passwd> nobody = Nobody();
  // Only root can become another user, so the test is skipped elsewhere.
  if (::getuid() != 0 || !nobody) GTEST_SKIP() << "needs root and a user 'nobody' to act as a second user";
  const std::string signature = "application/x-vnd.DebugConsole-test-" + std::to_string(getpid());
  std::string path;
  ASSERT_EQ(LocalSocketPath(signature, &path), B_OK);
  // Searching backwards from position 0 can match only at the start, so this asks whether the path
  // begins with the runtime folder.
  EXPECT_EQ(path.rfind(runtime_ + "/", 0), 0u) << path;

  // Before the console runs: the name can't be taken by the other user.
  sockaddr_un address = Address(path);
  EXPECT_EQ(AsUser(*nobody, [&] {
              int s = ::socket(AF_UNIX, SOCK_DGRAM, 0);
              return ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
            }),
            EACCES);

  BRemoteListener console(signature);
  ASSERT_EQ(console.InitCheck(), B_OK);
  EXPECT_EQ(AsUser(*nobody, [&] {
              int s = ::socket(AF_UNIX, SOCK_DGRAM, 0);
              return ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
            }),
            EACCES);

  // A socket that reached the console before its process changed user:
  // the kernel names the sender, and the console drops the datagram.
  int handed = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  // Connected while still root. The child can then send without looking up the path, so the
  // folder's mode no longer stops it.
  ASSERT_EQ(::connect(handed, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // By its content this is a proper console line, so only the sender's identity can give it away.
  BMessage forged(2);
  forged.AddString("DCProgram", kDebugConsoleProgram);
  forged.AddString("DCMessage", "from another user");
  const std::string bytes = forged.Flatten();
  // For the sender the call succeeds; the datagram is dropped at the receiving end.
  EXPECT_EQ(AsUser(*nobody, [&] { return ::send(handed, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()) ? 0 : 1; }),
            0);
  ::close(handed);
  // Datagrams keep their order: the next one received is this user's.
  DebugConsole(signature.c_str()).SendToConsole("from this user", 2);
  BMessage received;
  ASSERT_EQ(console.Receive(&received, 5000), B_OK);
  // The DebugConsole's own first line comes before "from this user". Had the forged datagram been
  // let through, it would stand here instead.
  EXPECT_EQ(received.GetString("DCMessage"), "Program start");
}

TEST_F(ConsoleSocketTest, OnlyParchletsLinesShowInTheConsole) {
  ChildProcess tool;
  ChildProcess::Options options;
  options.argv = {DEBUG_CONSOLE_PATH};
  options.environment = {"XDG_RUNTIME_DIR=" + runtime_};
  options.outputPath = home_.Root() + "/console";
  options.dieWithParent = true;
  ASSERT_EQ(tool.Start(options), B_OK);
  BRemoteMessenger sender(kDebugConsoleSignature);
  // Waits up to 400 times 25 ms, 10 seconds, for the tool to open its socket, and gives up early
  // if the tool has ended.
  for (int i = 0; i < 400 && !sender.IsValid() && tool.Running(); ++i) std::this_thread::sleep_for(25ms);
  ASSERT_TRUE(sender.IsValid()) << disk::Read(options.outputPath);

  // What another program of the same user might write to the socket.
  auto Line = [](uint32 level, const char* program, const char* text) {
    BMessage line(level);
    if (program) line.AddString("DCProgram", program);
    if (text) line.AddString("DCMessage", text);
    return line;
  };
  BMessage extra = Line(2, kDebugConsoleProgram, "with a field more");
  extra.AddInt32("pid", 7);
  // Each message breaks one rule: a foreign name, no text, an unknown level, no name, one field
  // too many. Sending still returns B_OK, because the choice is made in the tool.
  for (const BMessage& stranger : {Line(2, "Other", "another program's trace"), Line(2, kDebugConsoleProgram, nullptr),
                                   Line(9, kDebugConsoleProgram, "level nine"), Line(2, nullptr, "no name"), extra})
    EXPECT_EQ(sender.SendMessage(stranger), B_OK);
  std::string path;
  ASSERT_EQ(LocalSocketPath(kDebugConsoleSignature, &path), B_OK);
  sockaddr_un address = Address(path);
  // Bytes that are no flattened message at all; the tool has to survive them and go on reading.
  int raw = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  ::sendto(raw, "plain bytes\n", 12, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::close(raw);
  {
    DebugConsole trace;
    trace.SendToConsole("GetBody()", 2);
  }

  const std::string expected = "[1] Zephal: Program start\n[2] Zephal: GetBody()\n[5] Zephal: Normal program Exit\n";
  // The strangers' messages were sent first, so one that got through would stand ahead of the
  // expected lines and spoil the comparison.
  for (int i = 0; i < 400 && disk::Read(options.outputPath).size() < expected.size(); ++i)
    std::this_thread::sleep_for(25ms);
  tool.Kill();
  EXPECT_EQ(disk::Read(options.outputPath), expected);
}

}  // namespace
