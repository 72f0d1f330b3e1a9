// SPDX-License-Identifier: GPL-3.0-or-later
// Append-only bytes with a read position, the receive buffer of a connection.
// Every byte appended stays stored until the buffer is destroyed; removing
// only moves the read position, so the unread bytes are always the last
// BytesRemaining() bytes of Data().
#pragma once

#include <cstddef>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class BNetBuffer {
 public:
  explicit BNetBuffer(size_t initialCapacity = 0);

  status_t InitCheck() const { return init_; }

  // Every byte appended since creation, counted once, read or not.
  size_t Size() const { return bytes_.size(); }
  size_t BytesRemaining() const { return bytes_.size() - readPosition_; }

  // Direct access to all stored bytes, read ones included; the caller may
  // change them in place (the line reader turns CR LF into LF NUL).
  char* Data() { return bytes_.data(); }
  const char* Data() const { return bytes_.data(); }

  status_t AppendData(const void* data, size_t size);

  // Copies exactly `size` unread bytes out and moves past them. Fails with
  // B_BAD_VALUE, moving nothing, when fewer bytes are unread.
  status_t RemoveData(void* data, size_t size);

  // Copies the NUL-terminated string at the read position, with its NUL,
  // into `buffer` and moves the read position past the NUL.
  // - No NUL among the unread bytes: B_NAME_NOT_FOUND; nothing moves.
  // - String and NUL longer than `size`: B_BUFFER_OVERFLOW; `buffer` gets
  //   the first size - 1 bytes and a NUL (nothing when size is 0), and the
  //   read position still moves past the whole string, so an over-long line
  //   is dropped instead of blocking every later read.
  status_t RemoveString(char* buffer, size_t size);

 private:
  std::vector<char> bytes_;
  size_t readPosition_ = 0;
  status_t init_ = B_OK;
};
