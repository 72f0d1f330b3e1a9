/*
 * Runs one zlib stream for each direction, kept for the object's whole life because later data may
 * refer back to earlier data in the window. Each direction must therefore get its bytes in order
 * and without gaps. Both calls work through a fixed chunk on the stack and append to the caller's
 * string, leaving what it already holds.
 */
#include "kit/net/DeflateStream.h"

#include <zlib.h>

#include <climits>

namespace {

// RFC 8054: raw deflate with the largest window, no zlib header.
constexpr int kWindowBits = -15;
constexpr size_t kChunk = 16 * 1024;

}  // namespace

// The flags record which stream was set up, so the destructor ends just those when one of the two
// failed.
struct BDeflateStream::Streams {
  z_stream out{};
  z_stream in{};
  bool outReady = false;
  bool inReady = false;
};

BDeflateStream::BDeflateStream() : streams_(std::make_unique<Streams>()) {
  streams_->outReady =
      deflateInit2(&streams_->out, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kWindowBits, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  streams_->inReady = inflateInit2(&streams_->in, kWindowBits) == Z_OK;
  init_ = streams_->outReady && streams_->inReady ? B_OK : B_NO_MEMORY;
}

BDeflateStream::~BDeflateStream() {
  if (streams_->outReady) deflateEnd(&streams_->out);
  if (streams_->inReady) inflateEnd(&streams_->in);
}

status_t BDeflateStream::Compress(const void* data, size_t size, std::string* out) {
  if (init_ != B_OK) return init_;
  z_stream& stream = streams_->out;
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  stream.avail_in = uInt(size);
  char chunk[kChunk];
  // Z_SYNC_FLUSH ends every send on a byte boundary the peer can inflate.
  do {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    // Z_BUF_ERROR is no failure here: it comes when the previous round filled its chunk exactly
    // and nothing is left to write.
    if (deflate(&stream, Z_SYNC_FLUSH) == Z_STREAM_ERROR) return B_ERROR;
    out->append(chunk, sizeof chunk - stream.avail_out);
  } while (stream.avail_out == 0);
  return B_OK;
}

status_t BDeflateStream::Decompress(const void* data, size_t size, std::string* out) {
  if (init_ != B_OK) return init_;
  z_stream& stream = streams_->in;
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  stream.avail_in = uInt(size);
  wireIn_ += size;
  char chunk[kChunk];
  // With all input taken, a full chunk may still mean that zlib holds back output. Input that
  // inflates to 40000 bytes takes rounds of 16384, 16384 and 7232.
  while (stream.avail_in > 0 || stream.avail_out == 0) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    int result = inflate(&stream, Z_SYNC_FLUSH);
    size_t produced = sizeof chunk - stream.avail_out;
    out->append(chunk, produced);
    plainIn_ += produced;
    if (result == Z_BUF_ERROR) break;  // wants more input
    if (result != Z_OK) return B_ERROR;
  }
  return B_OK;
}
