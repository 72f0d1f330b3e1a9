// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes an encoded block a piece at a time into a sink, through GMime's
// yEnc and uudecode steps, counting the bytes and their CRC-32 (the one
// yEnc and zlib use) as they go.
#pragma once

#include <string>
#include <vector>

#include "attachments/ByteSource.h"
#include "attachments/EncodedBlock.h"

// Where decoded bytes go, in order. False stops the decoding.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(const char* data, size_t size) = 0;
};

// Counts and forgets: what a check needs.
class NullSink : public ByteSink {
 public:
  bool Write(const char*, size_t) override { return true; }
};

// Keeps the bytes, up to a limit; past it Write fails.
class MemorySink : public ByteSink {
 public:
  explicit MemorySink(size_t limit) : limit_(limit) {}
  bool Write(const char* data, size_t size) override;
  const std::string& Bytes() const { return bytes_; }

 private:
  size_t limit_;
  std::string bytes_;
};

struct DecodeResult {
  uint64 bytes = 0;
  uint32 crc = 0;
  // False when the source could not be read or the sink refused.
  bool complete = true;
};

// The stateful steps themselves, for whoever feeds a block in pieces of
// several sources (the parts of a uuencoded file).
class BlockDecoder {
 public:
  explicit BlockDecoder(EncodedBlock::Kind kind);
  // Decodes encoded lines (ending in "\n") into the sink.
  bool Feed(const char* data, size_t size, ByteSink& sink);
  const DecodeResult& Result() const { return result_; }
  // Starts a new count and CRC, keeping the decoder's state.
  void RestartCount();

 private:
  EncodedBlock::Kind kind_;
  int state_;
  uint32 save_ = 0;
  uint32 partCrc_, fileCrc_;
  std::vector<unsigned char> out_;
  DecodeResult result_;
};

DecodeResult DecodeBlock(const ByteSource& source, const EncodedBlock& block, ByteSink& sink);
