// SPDX-License-Identifier: GPL-3.0-or-later
#include "attachments/BlockDecoder.h"

#include <gmime/gmime.h>
#include <zlib.h>

namespace {
// One read's worth of encoded bytes: DecodeBlock holds at most this much of the source at a time,
// however large the block is.
constexpr size_t kChunk = 256 * 1024;
}  // namespace

bool MemorySink::Write(const char* data, size_t size) {
  // The stored bytes never exceed limit_, so the subtraction cannot wrap. A piece that does not
  // fit is refused whole: with a limit of 10 and 8 bytes held, a piece of 3 adds nothing.
  if (size > limit_ - bytes_.size()) return false;
  bytes_.append(data, size);
  return true;
}

// A uuencoded block is fed from the line after its "begin", so its decoder starts in the state
// where that line has already been seen.
BlockDecoder::BlockDecoder(EncodedBlock::Kind kind)
    : kind_(kind),
      state_(kind == EncodedBlock::Kind::kYenc ? GMIME_YDECODE_STATE_INIT : GMIME_UUDECODE_STATE_BEGIN),
      partCrc_(GMIME_YENCODE_CRC_INIT),
      fileCrc_(GMIME_YENCODE_CRC_INIT) {}

bool BlockDecoder::Feed(const char* data, size_t size, ByteSink& sink) {
  auto* in = reinterpret_cast<const unsigned char*>(data);
  // Decoded bytes never outnumber encoded ones; a few more for what a
  // step keeps from the last call.
  if (out_.size() < size + 8) out_.resize(size + 8);
  size_t made;
  if (kind_ == EncodedBlock::Kind::kYenc) {
    made = g_mime_ydecode_step(in, size, out_.data(), &state_, &partCrc_, &fileCrc_);
  } else {
    made = g_mime_encoding_uudecode_step(in, size, out_.data(), &state_, &save_);
  }
  // A piece may yield no output, for instance when it ends inside an encoded group; the state
  // keeps what is pending, so this is no failure.
  if (made == 0) return true;
  const char* bytes = reinterpret_cast<const char*>(out_.data());
  // The yEnc step keeps the CRC itself.
  if (kind_ == EncodedBlock::Kind::kYenc)
    result_.crc = GMIME_YENCODE_CRC_FINAL(partCrc_);
  else
    result_.crc = uint32(crc32(result_.crc, out_.data(), uInt(made)));
  // Counted before the write, so after a refusal the count and CRC include the piece the sink did
  // not take.
  result_.bytes += made;
  if (!sink.Write(bytes, made)) {
    result_.complete = false;
    return false;
  }
  return true;
}

// state_, save_ and fileCrc_ stay, so the next piece continues the same encoded stream while the
// count and CRC begin at zero.
void BlockDecoder::RestartCount() {
  result_ = DecodeResult{};
  partCrc_ = GMIME_YENCODE_CRC_INIT;
}

DecodeResult DecodeBlock(const ByteSource& source, const EncodedBlock& block, ByteSink& sink) {
  BlockDecoder decoder(block.kind);
  std::vector<char> buffer(kChunk);
  for (uint64 at = block.dataFirst; at < block.dataLast;) {
    size_t want = size_t(std::min<uint64>(kChunk, block.dataLast - at));
    ssize_t got = source.ReadAt(at, buffer.data(), want);
    // Reading nothing before dataLast is a failure too: the source is shorter than the block
    // claims.
    if (got <= 0) {
      DecodeResult failed = decoder.Result();
      failed.complete = false;
      return failed;
    }
    if (!decoder.Feed(buffer.data(), size_t(got), sink)) return decoder.Result();
    at += uint64(got);
  }
  return decoder.Result();
}
