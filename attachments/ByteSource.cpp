// SPDX-License-Identifier: GPL-3.0-or-later
#include "attachments/ByteSource.h"

#include <fcntl.h>
#include <gmime/gmime.h>

#include <cstring>

ssize_t MemorySource::ReadAt(uint64 offset, char* buffer, size_t size) const {
  if (offset >= bytes_.size()) return 0;
  size_t count = std::min<uint64>(size, bytes_.size() - offset);
  std::memcpy(buffer, bytes_.data() + offset, count);
  return ssize_t(count);
}

GMimeStream* MemorySource::NewStream() const {
  return g_mime_stream_mem_new_with_buffer(bytes_.data(), bytes_.size());
}

FileSource::FileSource(std::string path) : path_(std::move(path)), file_(path_.c_str(), B_READ_ONLY) {}

uint64 FileSource::Size() const {
  off_t size = 0;
  return file_.GetSize(&size) == B_OK && size > 0 ? uint64(size) : 0;
}

ssize_t FileSource::ReadAt(uint64 offset, char* buffer, size_t size) const {
  return file_.ReadAt(off_t(offset), buffer, size);
}

// GMime reads a file stream where it needs to and keeps only where each
// part is, so that a large attachment is not copied into memory.
GMimeStream* FileSource::NewStream() const {
  return g_mime_stream_fs_open(path_.c_str(), O_RDONLY, 0, nullptr);
}
