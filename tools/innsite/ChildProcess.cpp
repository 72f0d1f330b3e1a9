// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/innsite/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace {

// Everything the child needs is built before fork(): after it only
// async-signal-safe calls are allowed in a program with threads.
struct PreparedExec {
  std::vector<std::string> argvStorage;
  std::vector<std::string> environmentStorage;
  std::vector<char*> argv;
  std::vector<char*> environment;
  // Filled in by the child itself, since its pid isn't known before fork(). The 11 characters of
  // the prefix, at most 15 digits and the final zero fit in the 32 bytes.
  char listenPid[32] = "LISTEN_PID=";
};

// The pointer lists are built only once the string lists are complete, because a later push_back
// could move the strings. One pointer leads into exec itself, so exec must stay where it is until
// execve().
void Prepare(const ChildProcess::Options& options, PreparedExec& exec) {
  exec.argvStorage = options.argv;
  exec.environmentStorage = options.environment;
  if (options.listenSocket >= 0)
    exec.environmentStorage.push_back("LISTEN_FDS=1");
  for (std::string& argument : exec.argvStorage)
    exec.argv.push_back(argument.data());
  exec.argv.push_back(nullptr);
  for (std::string& variable : exec.environmentStorage)
    exec.environment.push_back(variable.data());
  if (options.listenSocket >= 0)
    exec.environment.push_back(exec.listenPid);
  exec.environment.push_back(nullptr);
}

// Writes the child's own pid after "LISTEN_PID=" (no printf after fork).
void FillListenPid(char* variable) {
  char digits[16];
  int count = 0;
  // The digits come out last first: pid 4172 is stored as 2, 7, 1, 4 and copied backwards below.
  for (pid_t pid = getpid(); pid > 0 && count < 15; pid /= 10)
    digits[count++] = char('0' + pid % 10);
  char* out = variable + sizeof("LISTEN_PID=") - 1;
  while (count > 0)
    *out++ = digits[--count];
  *out = '\0';
}

[[noreturn]] void RunChild(const ChildProcess::Options& options, PreparedExec& exec,
                           int output) {
  if (options.ownProcessGroup)
    setpgid(0, 0);
  int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (devNull >= 0)
    dup2(devNull, 0);
  if (output >= 0) {
    dup2(output, 1);
    dup2(output, 2);
  }
  if (options.listenSocket >= 0) {
    if (options.listenSocket != 3)
      dup2(options.listenSocket, 3);
    // dup2() leaves close-on-exec off on its copy, but a socket that already was 3 keeps its flag
    // and would be gone after execve().
    fcntl(3, F_SETFD, 0);
    FillListenPid(exec.listenPid);
  }
  // Closes what the program must not inherit: from 4 up when 3 is the socket, otherwise from 3.
  syscall(SYS_close_range, options.listenSocket >= 0 ? 4 : 3, ~0U, 0);
  if (options.runAs) {
    gid_t gid = options.runAs->gid;
    // The groups go first, because after setuid() the process may no longer change them. A failure
    // ends the child with 126 instead of running the program as the wrong user.
    if (setgroups(1, &gid) != 0 || setgid(gid) != 0 || setuid(options.runAs->uid) != 0)
      _exit(126);
  }
  // Set after the user switch, which clears it.
  if (options.dieWithParent)
    prctl(PR_SET_PDEATHSIG, SIGKILL);
  execve(exec.argv[0], exec.argv.data(), exec.environment.data());
  // Reached only when execve() fails. Start() still returns B_OK then, and the caller sees exit
  // status 127.
  _exit(127);
}

int ExitStatus(int waitStatus) {
  if (WIFEXITED(waitStatus))
    return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus))
    return 128 + WTERMSIG(waitStatus);
  return 255;
}

}  // namespace

ChildProcess::~ChildProcess() {
  Kill();
}

status_t ChildProcess::Start(const Options& options) {
  // pid_ stays set after the program has ended, so Kill() must come before another Start().
  if (pid_ > 0 || options.argv.empty())
    return B_NOT_ALLOWED;
  PreparedExec exec;
  Prepare(options, exec);
  int output = -1;
  if (!options.outputPath.empty())
    output = open(options.outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  pid_t pid = fork();
  if (pid == 0)
    RunChild(options, exec, output);
  // Saved here because close() may overwrite errno.
  int forkError = errno;
  if (output >= 0)
    close(output);
  if (pid < 0)
    return -forkError;
  if (options.ownProcessGroup)
    setpgid(pid, pid);  // also here, so that Signal() can't race the child
  pid_ = pid;
  ownGroup_ = options.ownProcessGroup;
  status_.reset();
  return B_OK;
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || status_)
    return false;
  int waitStatus = 0;
  // A poll that doesn't block. The kernel hands out the status only once, so it is kept in
  // status_; 255 stands for one that was collected elsewhere.
  pid_t result = waitpid(pid_, &waitStatus, WNOHANG);
  if (result == pid_)
    status_ = ExitStatus(waitStatus);
  else if (result < 0 && errno == ECHILD)
    status_ = 255;
  return !status_;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    // Checked after Running(), so a timeout of zero still polls once.
    if (std::chrono::steady_clock::now() >= deadline)
      return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

void ChildProcess::Signal(int signal) {
  if (pid_ <= 0)
    return;
  // A group can outlive its reaped leader and is still signalled. A single reaped pid is not, as
  // the system may have given it to another process.
  if (ownGroup_)
    kill(-pid_, signal);
  else if (!status_)
    kill(pid_, signal);
}

void ChildProcess::Kill() {
  if (pid_ <= 0)
    return;
  // The group goes too: children that outlived their parent still hold it.
  Signal(SIGKILL);
  Wait(std::chrono::seconds(5));
  pid_ = -1;
}

std::optional<int> ChildProcess::Run(const Options& options, std::chrono::milliseconds timeout) {
  ChildProcess child;
  if (child.Start(options) != B_OK)
    return std::nullopt;
  std::optional<int> status = child.Wait(timeout);
  if (!status)
    child.Kill();
  return status;
}
