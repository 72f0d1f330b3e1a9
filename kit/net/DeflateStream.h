// SPDX-License-Identifier: GPL-3.0-or-later
// COMPRESS DEFLATE (RFC 8054) on a connection: raw deflate both ways, each
// send flushed so that the peer can read a command or reply as soon as it
// arrives.
#pragma once

#include <memory>
#include <string>

#include <cstddef>

#include "kit/messaging/SupportDefs.h"

class BDeflateStream {
 public:
  BDeflateStream();
  ~BDeflateStream();
  BDeflateStream(const BDeflateStream&) = delete;
  BDeflateStream& operator=(const BDeflateStream&) = delete;

  status_t InitCheck() const { return init_; }

  // Appends the compressed, flushed form of `size` bytes to `out`.
  status_t Compress(const void* data, size_t size, std::string* out);
  // Inflating is done in pieces no larger than the reader asks for, so a
  // few received bytes that inflate to gigabytes (a bomb) never sit in
  // memory at once. Feed hands over received bytes; they are kept until
  // Inflate has used them all, and only then may more be fed.
  void Feed(const void* data, size_t size);
  bool HasInput() const { return used_ < input_.size(); }
  // Up to `size` inflated bytes into `buffer`: the count, 0 once every byte
  // fed is used without giving more, or B_BAD_DATA for a stream that
  // isn't deflate (or that ended, which RFC 8054 has no room for); the
  // bytes before such a break come out first.
  ssize_t Inflate(void* buffer, size_t size);

  // Bytes before and after compression, both ways, for the curious.
  uint64 PlainBytesIn() const { return plainIn_; }
  uint64 WireBytesIn() const { return wireIn_; }

 private:
  struct Streams;
  std::unique_ptr<Streams> streams_;
  std::string input_;
  size_t used_ = 0;
  // Broken or ended: nothing more comes out.
  bool ended_ = false;
  status_t init_ = B_NO_INIT;
  uint64 plainIn_ = 0;
  uint64 wireIn_ = 0;
};
