// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>
#include "kit/messaging/RemoteMessenger.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

// Exercises message passing between a messenger and a listener that share a signature, then the
// choice of a folder for local sockets. The messenger tests run their ends inside this one
// process. The folder tests run once per Runtime value: each points XDG_RUNTIME_DIR at a
// differently prepared path and compares the answer with that path or with a per-user fallback in
// /tmp. The variable belongs to the whole process, so the fixture saves it first and restores it
// afterwards.
TEST(RemoteMessengerTest, NobodyListeningCostsNoWait) {
  BRemoteMessenger messenger("application/x-vnd.Parchlet-test-nobody");
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(messenger.IsValid());
  EXPECT_NE(messenger.SendMessage(BMessage(1)), B_OK);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(RemoteMessengerTest, AListenerReceivesEachMessageWhole) {
  // The process id keeps two runs at the same time from using one signature.
  const std::string signature = "application/x-vnd.Parchlet-test-" + std::to_string(::getpid());
  BRemoteListener listener(signature);
  ASSERT_EQ(listener.InitCheck(), B_OK);
  BRemoteMessenger messenger(signature);
  ASSERT_TRUE(messenger.IsValid());

  BMessage line(3);
  line.AddString("DCProgram", "Zephal");
  line.AddString("DCMessage", std::string(5000, 'x'));
  ASSERT_EQ(messenger.SendMessage(line), B_OK);

  BMessage received;
  ASSERT_EQ(listener.Receive(&received, 2000), B_OK);
  EXPECT_EQ(received.what, 3u);
  EXPECT_EQ(received.GetString("DCMessage").size(), 5000u);
  // A second, short wait shows that one send delivered one message and no more.
  EXPECT_EQ(listener.Receive(&received, 10), B_TIMED_OUT);
}

namespace {
enum class Runtime { kPrivate, kOpenToOthers, kLinkToPrivate, kRelative, kMissing };

class SocketFolderTest : public ::testing::TestWithParam<Runtime> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/parchlet-folder-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    // mkdtemp fills in the X's in place, so the path is copied only after the call.
    root_ = pattern;
    // The text is copied because a later setenv may invalidate the pointer; an empty optional
    // means the variable was unset.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
  }
  void TearDown() override {
    if (old_)
      ::setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(root_);
  }

  std::string root_;
  std::optional<std::string> old_;
};

TEST_P(SocketFolderTest, OnlyAFolderOfTheUsersOwnThatNobodyElseEntersIsTaken) {
  const std::string own = root_ + "/run";
  ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
  std::string named = own;
  switch (GetParam()) {
    case Runtime::kPrivate: break;
    case Runtime::kOpenToOthers: ::chmod(own.c_str(), 0755); break;
    case Runtime::kLinkToPrivate:
      // The link leads to a folder that would pass by itself, so only being a link can rule it
      // out.
      named = root_ + "/link";
      ASSERT_EQ(::symlink(own.c_str(), named.c_str()), 0);
      break;
    case Runtime::kRelative: named = "run"; break;
    case Runtime::kMissing: named = root_ + "/gone"; break;
  }
  ::setenv("XDG_RUNTIME_DIR", named.c_str(), 1);
  std::string folder;
  ASSERT_EQ(LocalSocketFolder(&folder), B_OK);
  const std::string fallback = "/tmp/parchlet-" + std::to_string(::getuid());
  EXPECT_EQ(folder, GetParam() == Runtime::kPrivate ? own : fallback);
  struct stat info;
  // lstat does not follow links, so a link in the folder's place would fail the directory check.
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // 077 masks the group and other bits: 0700 leaves 0, while 0755 would leave 055.
  EXPECT_EQ(info.st_mode & 077, 0u);
  EXPECT_EQ(info.st_uid, ::getuid());
}

INSTANTIATE_TEST_SUITE_P(Runtimes, SocketFolderTest,
                         ::testing::Values(Runtime::kPrivate, Runtime::kOpenToOthers, Runtime::kLinkToPrivate,
                                           Runtime::kRelative, Runtime::kMissing));
}  // namespace
