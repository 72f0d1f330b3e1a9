// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/ToolRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// Runs a program as a child process and collects what it prints, with a watchdog deadline on the
// exchange. RunTool hands over to RunProgram, which joins the child by three pipes, lets Exchange
// move the bytes in one poll loop and then reaps it. RunOnTerminal takes a pseudo-terminal in
// place of the pipes and keeps only stdout. Both ways end in Exec on the child's side, which never
// returns.
struct Pipe {
  int read = -1;
  int write = -1;
  bool Open() {
    int fds[2];
    // Close-on-exec drops the child's spare copies of both ends at execv; the dup2 copies on 0, 1
    // and 2 don't carry the flag and stay. Without it the child would hold the write end of its
    // own stdin and never see its end.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
};

// Exits with 126 when the folder can't be entered and 127 when the program can't be started. _exit
// skips the exit handlers and buffered output that fork copied from the test.
[[noreturn]] void Exec(std::string program, const std::vector<std::string>& arguments, const std::string& folder) {
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  argv.push_back(program.data());
  // execv wants writable char pointers, so they point into these copies, which must not change
  // between here and the call.
  std::vector<std::string> copies = arguments;
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

[[noreturn]] void ExecChild(std::string program, const std::vector<std::string>& arguments,
                            const std::string& folder, Pipe in, Pipe out, Pipe err) {
  dup2(in.read, STDIN_FILENO);
  dup2(out.write, STDOUT_FILENO);
  dup2(err.write, STDERR_FILENO);
  Exec(std::move(program), arguments, folder);
}

// Feeds stdin and drains stdout and stderr together, so that neither side
// blocks on a full pipe.
void Exchange(pid_t child, const std::string& input, Pipe& in, Pipe& out, Pipe& err, ToolResult* result,
              std::chrono::seconds watchdog) {
  // One deadline for the whole exchange, so a child that keeps printing doesn't extend it.
  auto deadline = std::chrono::steady_clock::now() + watchdog;
  size_t written = 0;
  // With no input the child reads end of file at once.
  if (input.empty()) { close(in.write); in.write = -1; }
  while (out.read >= 0 || err.read >= 0) {
    // poll skips entries with a negative descriptor and reports no events for them, so a closed
    // pipe keeps its slot.
    pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}};
    int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (left <= 0) {
      kill(child, SIGKILL);
      break;
    }
    if (poll(fds, 3, left) < 0) {
      if (errno == EINTR) continue;
      kill(child, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      std::string& sink = i == 0 ? result->out : result->err;
      int& fd = i == 0 ? out.read : err.read;
      if (got > 0) sink.append(buffer, size_t(got));
      else { close(fd); fd = -1; }
    }
    if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t sent = write(in.write, input.data() + written, input.size() - written);
      if (sent > 0) written += size_t(sent);
      // Closing tells the child that its input is complete. A failed write, as when the child has
      // closed its stdin, drops the rest.
      if (sent <= 0 || written == input.size()) { close(in.write); in.write = -1; }
    }
  }
  if (in.write >= 0) close(in.write);
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& arguments, const std::string& input,
                   const std::string& workingFolder, std::chrono::seconds watchdog) {
  return RunProgram(PARCHLET_SYNC_PATH, arguments, input, workingFolder, watchdog);
}

ToolResult RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
                      const std::string& workingFolder, std::chrono::seconds watchdog) {
  ToolResult result;
  Pipe in, out, err;
  if (!in.Open() || !out.Open() || !err.Open()) return result;
  // A child may exit before it has read all its input; the write then fails with EPIPE instead of
  // ending the test process.
  signal(SIGPIPE, SIG_IGN);
  pid_t child = fork();
  if (child == 0) ExecChild(program, arguments, workingFolder, in, out, err);
  // The child's ends must be closed here, or out and err would never report end of file and
  // Exchange would wait for the deadline.
  close(in.read);
  close(out.write);
  close(err.write);
  Exchange(child, input, in, out, err, &result, watchdog);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  result.peakKiB = usage.ru_maxrss;
  // A child ended by a signal, the watchdog's SIGKILL included, gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string RunOnTerminal(const std::vector<std::string>& arguments, const std::string& workingFolder,
                          std::chrono::seconds watchdog) {
  termios raw{};
  // Raw mode turns off output processing, so a "\n" isn't turned into "\r\n" on its way here.
  cfmakeraw(&raw);
  int terminal = -1;
  pid_t child = forkpty(&terminal, nullptr, &raw, nullptr);
  if (child < 0) return "";
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDERR_FILENO);
    Exec(PARCHLET_SYNC_PATH, arguments, workingFolder);
  }
  std::string output;
  auto deadline = std::chrono::steady_clock::now() + watchdog;
  for (;;) {
    int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    pollfd entry{terminal, POLLIN, 0};
    if (left <= 0 || (poll(&entry, 1, left) < 0 && errno != EINTR)) {
      kill(child, SIGKILL);
      break;
    }
    char buffer[4096];
    ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got > 0) output.append(buffer, size_t(got));
    else if (got == 0 || errno != EINTR) break;  // EIO once the child is gone
  }
  close(terminal);
  waitpid(child, nullptr, 0);
  return output;
}
