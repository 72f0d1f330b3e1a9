// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/parchlet-sync/Console.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "tools/parchlet-sync/Terminal.h"

// Keeps one rewritable status line on stderr out of the way of lasting output. Error and OutText
// take the mutex and erase that line through ClearLocked before they write, and Out goes through
// OutText. shown_ records whether a status line is on screen, so nothing is erased when there is
// none. Text bound for stderr, or for a terminal on stdout, passes Printable first; stdout that is
// no terminal gets the bytes unchanged.
Console::Console()
    : Console(terminal::IsTerminal(STDERR_FILENO), terminal::IsTerminal(STDOUT_FILENO)) {}

Console::Console(bool live, bool outIsTerminal) : live_(live), outIsTerminal_(outIsTerminal) {}

void Console::ShowStatus(const std::string& text) {
  if (!live_) return;
  std::lock_guard lock(mutex_);
  // One column short of the width, so that the line never wraps.
  size_t room = size_t(terminal::Width(STDERR_FILENO) - 1);
  // Escaping comes before the cut, since one control byte grows to four columns, as in \x1b;
  // cutting first could let the line wrap.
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

namespace {

void Escape(unsigned char byte, std::string* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  *out += "\\x";
  *out += kHex[byte >> 4];
  *out += kHex[byte & 15];
}

// The length of the UTF-8 character at `at`, or 0 when none starts there.
size_t CharacterLength(std::string_view text, size_t at) {
  auto byte = static_cast<unsigned char>(text[at]);
  // Bytes 0x80 to 0xC1 and those from 0xF5 up can't start a character and give 0; 0xE2 gives 3.
  size_t length = byte >= 0xF5 ? 0 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

std::string Console::Printable(const std::string& text, bool keepNewlines) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      bool control = (byte < 0x20 && byte != '\t' && !(byte == '\n' && keepNewlines)) || byte == 0x7f;
      if (control) Escape(byte, &out);
      else out += char(byte);
      ++at;
      continue;
    }
    size_t length = CharacterLength(text, at);
    // U+0080 to U+009F, and the same bytes alone, are controls to some
    // terminals (0x9b starts a sequence as ESC [ does).
    bool c1 = length == 2 ? byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0 : length == 0 && byte < 0xA0;
    if (c1) {
      // U+009B, stored as C2 9B, comes out as \xc2\x9b, and a lone 9B as \x9b.
      for (size_t i = 0; i < std::max<size_t>(length, 1); ++i) Escape(static_cast<unsigned char>(text[at + i]), &out);
    } else {
      out.append(text, at, std::max<size_t>(length, 1));
    }
    // A byte that starts no character has length 0 but must count as one, or the loop would never
    // advance.
    at += std::max<size_t>(length, 1);
  }
  return out;
}

// The caller holds mutex_; std::mutex is not recursive, so locking it again here could deadlock.
void Console::ClearLocked() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}
