// SPDX-License-Identifier: GPL-3.0-or-later
// The program's log: plain text, one line per alert or protocol line.
// Every thread writes to it; each write is one locked append, so a line is
// never split by another thread's line.
#pragma once

#include <mutex>
#include <string>

#include "kit/storage/File.h"

class LogFile {
 public:
  status_t SetTo(const char* path, uint32 openMode);
  void Unset();
  status_t InitCheck() const;

  // As a text file's WriteString: the text, then "\n" if asked; 0 when all
  // was written, -1 otherwise (also while the log is not open).
  int32 WriteString(const char* text, bool newline);

 private:
  mutable std::mutex mutex_;
  BFile file_;
};
