// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a stretch of a ByteSource, each with where it starts, read
// through a buffer of its own. A line longer than the buffer comes in
// pieces of the buffer's length.
#pragma once

#include <string_view>
#include <vector>

#include "attachments/ByteSource.h"

class LineScanner {
 public:
  static constexpr size_t kBufferSize = 256 * 1024;

  LineScanner(const ByteSource& source, uint64 first, uint64 last);

  // The next line without its "\n", and its offset in the source; false
  // at the end of the stretch (or when the source can not be read:
  // Failed()).
  bool Next(std::string_view* line, uint64* at);
  // Where the line after the last one given starts.
  uint64 Position() const { return bufferAt_ + start_; }
  bool Failed() const { return failed_; }

 private:
  bool Fill();

  const ByteSource& source_;
  uint64 last_;
  std::vector<char> buffer_;
  uint64 bufferAt_;  // the source offset of buffer_[0]
  size_t start_ = 0, filled_ = 0;
  bool failed_ = false;
};
