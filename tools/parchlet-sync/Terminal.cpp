// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/parchlet-sync/Terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace terminal {
namespace {

constexpr int kFallbackWidth = 80;

// Turns echo off for its lifetime and back on after, also on the way out
// of an exception.
class EchoOff {
 public:
  // active_ is set only if the settings were both read and changed, so the destructor never writes
  // back an empty saved_.
  EchoOff() { active_ = tcgetattr(STDIN_FILENO, &saved_) == 0 && Apply(false); }
  ~EchoOff() {
    if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  bool Apply(bool echo) {
    termios changed = saved_;
    if (echo) changed.c_lflag |= ECHO;
    else changed.c_lflag &= ~tcflag_t(ECHO);
    return tcsetattr(STDIN_FILENO, TCSAFLUSH, &changed) == 0;
  }

  termios saved_{};
  bool active_ = false;
};

bool ReadLine(std::string* line) {
  if (!std::getline(std::cin, *line)) return false;
  // Input with CRLF line ends would otherwise leave a '\r' at the end of the password.
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

}  // namespace

bool IsTerminal(int fd) { return isatty(fd) == 1; }

int Width(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kFallbackWidth;
  return size.ws_col;
}

bool ReadSecretLine(const std::string& prompt, std::string* line) {
  if (!IsTerminal(STDIN_FILENO)) return ReadLine(line);
  std::fputs(prompt.c_str(), stderr);
  std::fflush(stderr);
  bool read;
  {
    // The block ends EchoOff's lifetime, so echo is back before the line break is written.
    EchoOff quiet;
    read = ReadLine(line);
  }
  // The user's Enter was not echoed either.
  std::fputs("\n", stderr);
  return read;
}

}  // namespace terminal
