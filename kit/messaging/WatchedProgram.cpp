// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/messaging/WatchedProgram.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace {

int EndStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

// The child starts with no signal blocked or ignored that this program
// blocks or ignores (a GUI ignores SIGPIPE, which an editor's pipes need).
struct SpawnSettings {
  SpawnSettings() {
    posix_spawnattr_init(&attributes);
    sigset_t none, every;
    sigemptyset(&none);
    sigfillset(&every);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &every);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSettings() { posix_spawnattr_destroy(&attributes); }
  posix_spawnattr_t attributes;
};

}  // namespace

status_t start_watched_program(const std::vector<std::string>& argv, const BMessenger& target,
                               const BMessage& ended, std::function<void()> undelivered) {
  if (argv.empty() || argv[0].empty()) return B_BAD_VALUE;
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  SpawnSettings settings;
  pid_t pid = -1;
  // glibc reports a failed exec here, with the child gone already.
  int error = posix_spawnp(&pid, words[0], nullptr, &settings.attributes, words.data(), environ);
  if (error != 0) return -error;
  std::thread([pid, target, ended, undelivered = std::move(undelivered)] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    BMessage report(ended);
    report.AddInt32(kProgramStatus, EndStatus(status));
    if (target.SendMessage(report) != B_OK && undelivered) undelivered();
  }).detach();
  return B_OK;
}
