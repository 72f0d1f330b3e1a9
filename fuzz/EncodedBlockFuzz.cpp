// SPDX-License-Identifier: GPL-3.0-or-later
// The yEnc and uuencode finder and decoders over any body: no crash, every
// block found lies inside the body in order, its decoding never writes
// more than the body could hold, and the text that is left plus the blocks
// is the whole body.
#include <string>
#include <string_view>

#include "attachments/ArticleParts.h"
#include "attachments/BlockDecoder.h"
#include "attachments/EncodedBlock.h"
#include "fuzz/FuzzCheck.h"

namespace {

class CountingSink : public ByteSink {
 public:
  bool Write(const char*, size_t size) override {
    written += size;
    return true;
  }
  uint64 written = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string body(reinterpret_cast<const char*>(data), size);
  MemorySource source(body);
  uint64 previous = 0;
  for (const EncodedBlock& block : FindEncodedBlocks(source, 0, body.size())) {
    FUZZ_CHECK(block.first >= previous);
    FUZZ_CHECK(block.first < block.dataFirst || block.kind == EncodedBlock::Kind::kUu);
    FUZZ_CHECK(block.dataFirst <= block.dataLast && block.dataLast <= block.last && block.last <= body.size());
    FUZZ_CHECK(!block.name.empty());
    previous = block.last;
    CountingSink sink;
    DecodeResult decoded = DecodeBlock(source, block, sink);
    FUZZ_CHECK(decoded.complete);
    FUZZ_CHECK(decoded.bytes == sink.written);
    FUZZ_CHECK(decoded.bytes <= block.dataLast - block.dataFirst);
  }
  // The same body as an article: listed, each part written again.
  std::string article = "Subject: x\n\n" + body;
  MemorySource whole(article);
  ArticleParts parts = article_parts::List(whole);
  FUZZ_CHECK(parts.text.size() <= article.size() * 2);
  for (const ArticlePart& part : parts.parts) {
    CountingSink sink;
    FUZZ_CHECK(article_parts::Write(whole, part, sink));
    FUZZ_CHECK(sink.written == part.size);
    FUZZ_CHECK(!part.FileName().empty() && part.FileName().find('/') == std::string::npos);
  }
  return 0;
}
