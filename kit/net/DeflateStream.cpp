// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/net/DeflateStream.h"

#include <zlib.h>

#include <algorithm>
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

void BDeflateStream::Feed(const void* data, size_t size) {
  input_.assign(static_cast<const char*>(data), size);
  used_ = 0;
  wireIn_ += size;
}

ssize_t BDeflateStream::Inflate(void* buffer, size_t size) {
  if (init_ != B_OK) return init_;
  if (ended_) return B_BAD_DATA;
  if (size == 0) return 0;
  z_stream& stream = streams_->in;
  size = std::min<size_t>(size, UINT_MAX);
  // Half a block gives nothing yet: what is fed is used until something
  // comes out or nothing is left.
  for (;;) {
    stream.next_in = reinterpret_cast<Bytef*>(input_.data() + used_);
    stream.avail_in = uInt(input_.size() - used_);
    stream.next_out = static_cast<Bytef*>(buffer);
    stream.avail_out = uInt(size);
    int result = inflate(&stream, Z_SYNC_FLUSH);
    used_ = input_.size() - stream.avail_in;
    size_t produced = size - stream.avail_out;
    plainIn_ += produced;
    // What came before a break is handed out first; the next call says it.
    if (result != Z_OK && result != Z_BUF_ERROR) ended_ = true;
    if (produced > 0) return ssize_t(produced);
    if (ended_) return B_BAD_DATA;
    if (!HasInput()) return 0;
  }
}
