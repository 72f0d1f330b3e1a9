// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/net/NetBuffer.h"

#include <cstring>
#include <new>

// Bytes go in at the end of one vector and are read by moving a position forward over them.
// AppendData may move the storage, so a pointer taken from Data() doesn't outlast it. A failed
// allocation becomes a status here, not an exception.
BNetBuffer::BNetBuffer(size_t initialCapacity) {
  try {
    bytes_.reserve(initialCapacity);
  } catch (const std::exception&) {
    init_ = B_NO_MEMORY;
  }
}

status_t BNetBuffer::AppendData(const void* data, size_t size) {
  if (size == 0)
    return B_OK;
  if (data == nullptr)
    return B_BAD_VALUE;
  const char* bytes = static_cast<const char*>(data);
  try {
    bytes_.insert(bytes_.end(), bytes, bytes + size);
  } catch (const std::exception&) {
    return B_NO_MEMORY;
  }
  return B_OK;
}

status_t BNetBuffer::RemoveData(void* data, size_t size) {
  if (size > BytesRemaining() || (data == nullptr && size > 0))
    return B_BAD_VALUE;
  if (size > 0)
    std::memcpy(data, bytes_.data() + readPosition_, size);
  readPosition_ += size;
  return B_OK;
}

status_t BNetBuffer::RemoveString(char* buffer, size_t size) {
  if (buffer == nullptr)
    return B_BAD_VALUE;
  if (BytesRemaining() == 0)
    return B_NAME_NOT_FOUND;
  const char* start = bytes_.data() + readPosition_;
  const void* nul = std::memchr(start, '\0', BytesRemaining());
  if (nul == nullptr)
    return B_NAME_NOT_FOUND;
  size_t length = static_cast<const char*>(nul) - start;
  readPosition_ += length + 1;
  // `length` leaves out the NUL, so "abc" needs a size of 4. With a size of 3 the caller gets
  // "ab", a NUL and B_BUFFER_OVERFLOW.
  if (length + 1 <= size) {
    std::memcpy(buffer, start, length + 1);
    return B_OK;
  }
  if (size > 0) {
    std::memcpy(buffer, start, size - 1);
    buffer[size - 1] = '\0';
  }
  return B_BUFFER_OVERFLOW;
}
