// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/ReplyReader.h"

#include <algorithm>

ReplyReader::ReplyReader(size_t maxLine) : maxLine_(maxLine) {}

void ReplyReader::Feed(std::string_view bytes) {
  Compact();
  buffer_.append(bytes);
}

ReplyReader::Result ReplyReader::NextLine(std::string* line) { return CutLine(line); }

ReplyReader::Result ReplyReader::NextBlockLine(std::string* line) {
  Result result = CutLine(line);
  if (result != Result::kLine || line->empty() || (*line)[0] != '.') return result;
  if (line->size() == 1) return Result::kEndOfBlock;
  line->erase(0, 1);
  return Result::kLine;
}

void ReplyReader::Reset() {
  buffer_.clear();
  start_ = scanned_ = 0;
}

ReplyReader::Result ReplyReader::CutLine(std::string* line) {
  // The search goes on where the last one stopped; a CR at the very end
  // may still be followed by its LF, so it is looked at again.
  size_t end = buffer_.find("\r\n", std::max(scanned_, start_));
  if (end == std::string::npos) {
    scanned_ = buffer_.empty() ? 0 : std::max(start_, buffer_.size() - 1);
    // That CR is not part of the line: a line of the full length whose LF
    // is still on its way is not too long.
    size_t pending = buffer_.size() - start_;
    if (pending > 0 && buffer_.back() == '\r') --pending;
    return pending > maxLine_ ? Result::kTooLong : Result::kNeedMore;
  }
  if (end - start_ > maxLine_) return Result::kTooLong;
  line->assign(buffer_, start_, end - start_);
  // A NUL would end the line early for anyone reading it as a C string.
  std::replace(line->begin(), line->end(), '\0', '?');
  start_ = scanned_ = end + 2;
  return Result::kLine;
}

// Handed-out bytes are dropped once they are the larger part, so the
// buffer never grows with the reply and no byte is moved twice on average.
void ReplyReader::Compact() {
  if (start_ == 0 || start_ < buffer_.size() / 2) return;
  buffer_.erase(0, start_);
  scanned_ -= std::min(scanned_, start_);
  start_ = 0;
}
