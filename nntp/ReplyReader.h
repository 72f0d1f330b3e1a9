// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts NNTP replies out of the bytes a connection delivers: status lines,
// and the lines of a multi-line block with their dot-stuffing removed. It
// owns no socket: bytes go in with Feed, and each call says what came out
// of them. Every byte is looked at once, however the bytes are split, so
// the cost is linear in what arrives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ReplyReader {
 public:
  enum class Result {
    kLine,        // a whole line, without its CR LF
    kNeedMore,    // no whole line yet: feed more bytes
    kTooLong,     // the line passed the limit; the reply can't be trusted
    kEndOfBlock,  // the "." that ends a multi-line block
  };

  explicit ReplyReader(size_t maxLine);

  void Feed(std::string_view bytes);

  // The next line as it came, for status lines.
  Result NextLine(std::string* line);
  // The next line of a multi-line block: a leading dot of a stuffed line
  // removed, kEndOfBlock for the lone ".".
  Result NextBlockLine(std::string* line);

  // Bytes fed and not yet handed out, and the first `most` of them (the
  // start of a line too long to hand out).
  size_t Buffered() const { return buffer_.size() - start_; }
  std::string_view Unread(size_t most) const { return std::string_view(buffer_).substr(start_, most); }
  // Forgets every byte buffered (a new connection).
  void Reset();

 private:
  Result CutLine(std::string* line);
  void Compact();

  size_t maxLine_;
  std::string buffer_;
  // Where the unread bytes start, and how far they were searched for CR LF.
  size_t start_ = 0;
  size_t scanned_ = 0;
};
