/*
 * Holds one mutex across each write and its flush, so that lines from different threads don't mix.
 * shown_ records whether a status line is on the screen and has to be wiped before other output.
 */
#include "tools/parchlet-sync/Console.h"

#include <unistd.h>

#include <cstdio>

#include "tools/parchlet-sync/Terminal.h"

Console::Console()
    : Console(terminal::IsTerminal(STDERR_FILENO), terminal::IsTerminal(STDOUT_FILENO)) {}

Console::Console(bool live, bool outIsTerminal) : live_(live), outIsTerminal_(outIsTerminal) {}

void Console::ShowStatus(const std::string& text) {
  if (!live_) return;
  std::lock_guard lock(mutex_);
  // One column short of the width, so that the line never wraps.
  size_t room = size_t(terminal::Width(STDERR_FILENO) - 1);
  // The cut counts bytes: a width of 80 leaves at most 79.
  std::string line = Printable(text, false).substr(0, room);
  std::fprintf(stderr, "\r%s\033[K", line.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void Console::ClearStatus() {
  std::lock_guard lock(mutex_);
  ClearLocked();
}

void Console::Error(const std::string& text) {
  std::lock_guard lock(mutex_);
  ClearLocked();
  std::fprintf(stderr, "parchlet-sync: %s\n", Printable(text, false).c_str());
  std::fflush(stderr);
}

void Console::Out(const std::string& line) { OutText(line + "\n"); }

void Console::OutText(const std::string& text) {
  std::lock_guard lock(mutex_);
  ClearLocked();
  const std::string& shown = outIsTerminal_ ? Printable(text, true) : text;
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fflush(stdout);
}

std::string Console::Printable(const std::string& text, bool keepNewlines) {
  std::string out = text;
  for (char& c : out) {
    // Where char is signed, bytes from 0x80 up would compare as negative, and every non-ASCII
    // letter would turn into "?".
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n' && keepNewlines) continue;
    if (c != '\t' && (byte < 0x20 || byte == 0x7f)) c = '?';
  }
  return out;
}

// The caller must hold mutex_; locking it again here would deadlock, as std::mutex isn't
// recursive.
void Console::ClearLocked() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}
