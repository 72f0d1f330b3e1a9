// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's output. Data goes to stdout; errors go to stderr; progress is
// one live line on stderr that only a terminal gets, rewritten in place and
// cleared before anything else is printed. Used from several threads.
#pragma once

#include <mutex>
#include <string>

class Console {
 public:
  // Looks at the tool's stdout and stderr.
  Console();
  // For tests and pipes: `live` says whether the status line is shown.
  Console(bool live, bool outIsTerminal);

  void ShowStatus(const std::string& text);
  void ClearStatus();
  // One line on stderr.
  void Error(const std::string& text);
  // One line (or a text) on stdout. Control characters from a server are
  // made harmless when stdout is a terminal.
  void Out(const std::string& line);
  void OutText(const std::string& text);

  // Control characters (but tab, and line ends when kept) are shown
  // escaped as "\x1b", so that a server's text can't steer the terminal:
  // C0 and DEL, and the C1 controls as UTF-8 or as single bytes.
  static std::string Printable(const std::string& text, bool keepNewlines);

 private:
  void ClearLocked();

  std::mutex mutex_;
  bool live_;
  bool outIsTerminal_;
  bool shown_ = false;
};
