// SPDX-License-Identifier: GPL-3.0-or-later
// Where an article's bytes are read from: the article in memory, or its
// file, read a piece at a time so that a large one is never in memory
// whole. GMime reads the same bytes through a stream of its own.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "kit/messaging/SupportDefs.h"
#include "kit/storage/File.h"

typedef struct _GMimeStream GMimeStream;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64 Size() const = 0;
  // Up to `size` bytes from `offset` (fewer at the end), or a negative
  // status.
  virtual ssize_t ReadAt(uint64 offset, char* buffer, size_t size) const = 0;
  // A new GMime stream over the same bytes; null when there is none.
  virtual GMimeStream* NewStream() const = 0;
};

// Bytes that outlive the source.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  uint64 Size() const override { return bytes_.size(); }
  ssize_t ReadAt(uint64 offset, char* buffer, size_t size) const override;
  GMimeStream* NewStream() const override;
  std::string_view Bytes() const { return bytes_; }

 private:
  std::string_view bytes_;
};

// A file by its path, opened once for reading.
class FileSource : public ByteSource {
 public:
  explicit FileSource(std::string path);
  status_t InitCheck() const { return file_.InitCheck(); }
  uint64 Size() const override;
  ssize_t ReadAt(uint64 offset, char* buffer, size_t size) const override;
  GMimeStream* NewStream() const override;

 private:
  std::string path_;
  mutable BFile file_;
};
