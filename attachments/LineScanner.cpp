// SPDX-License-Identifier: GPL-3.0-or-later
#include "attachments/LineScanner.h"

#include <cstring>

LineScanner::LineScanner(const ByteSource& source, uint64 first, uint64 last)
    : source_(source), last_(std::min(last, source.Size())), buffer_(kBufferSize), bufferAt_(first) {}

// Keeps the unread rest at the front and reads behind it; false when
// nothing more could be read.
bool LineScanner::Fill() {
  if (start_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, filled_ - start_);
    bufferAt_ += start_;
    filled_ -= start_;
    start_ = 0;
  }
  uint64 from = bufferAt_ + filled_;
  if (from >= last_ || filled_ == buffer_.size()) return false;
  size_t want = size_t(std::min<uint64>(buffer_.size() - filled_, last_ - from));
  ssize_t got = source_.ReadAt(from, buffer_.data() + filled_, want);
  if (got <= 0) {
    failed_ = got < 0;
    return false;
  }
  filled_ += size_t(got);
  return true;
}

bool LineScanner::Next(std::string_view* line, uint64* at) {
  for (;;) {
    const char* begin = buffer_.data() + start_;
    if (const void* end = std::memchr(begin, '\n', filled_ - start_)) {
      size_t length = size_t(static_cast<const char*>(end) - begin);
      *line = std::string_view(begin, length);
      *at = bufferAt_ + start_;
      start_ += length + 1;
      return true;
    }
    if (Fill()) continue;
    // The last line without its "\n", or a piece of a line too long.
    if (filled_ == start_) return false;
    *line = std::string_view(begin, filled_ - start_);
    *at = bufferAt_ + start_;
    start_ = filled_;
    return true;
  }
}
