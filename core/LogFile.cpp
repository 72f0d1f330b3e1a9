// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LogFile.h"

#include <cstring>

// Guards one file with one mutex, so opening, closing and writing the log never overlap between
// threads.
status_t LogFile::SetTo(const char* path, uint32 openMode) {
  std::lock_guard lock(mutex_);
  return file_.SetTo(path, openMode);
}

void LogFile::Unset() {
  std::lock_guard lock(mutex_);
  file_.Unset();
}

status_t LogFile::InitCheck() const {
  std::lock_guard lock(mutex_);
  return file_.InitCheck();
}

int32 LogFile::WriteString(const char* text, bool newline) {
  std::string line = text ? text : "";
  if (newline) line += '\n';
  std::lock_guard lock(mutex_);
  if (file_.InitCheck() != B_OK) return -1;
  if (line.empty()) return 0;
  // Text and newline go out in a single write; a short write counts as failure.
  ssize_t written = file_.Write(line.data(), line.size());
  return written == ssize_t(line.size()) ? 0 : -1;
}
