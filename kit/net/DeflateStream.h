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
  // Appends what `size` received bytes inflate to (maybe nothing yet) to
  // `out`; B_ERROR for a stream that isn't deflate.
  status_t Decompress(const void* data, size_t size, std::string* out);

  // Bytes before and after compression, both ways, for the curious.
  uint64 PlainBytesIn() const { return plainIn_; }
  uint64 WireBytesIn() const { return wireIn_; }

 private:
  struct Streams;
  std::unique_ptr<Streams> streams_;
  status_t init_ = B_NO_INIT;
  uint64 plainIn_ = 0;
  uint64 wireIn_ = 0;
};
