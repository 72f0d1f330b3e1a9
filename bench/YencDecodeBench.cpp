// SPDX-License-Identifier: GPL-3.0-or-later
// yEnc and uudecode speed: a 64 MiB file of every byte value, encoded in
// lines of 128 (yEnc) and 45 bytes (uuencode), decoded from memory into a
// sink that forgets, CRC and all; and the finder's pass over the same
// body. Bytes per second count the decoded bytes.
#include <benchmark/benchmark.h>

#include "attachments/ArticleParts.h"
#include "attachments/BlockDecoder.h"
#include "attachments/EncodedBlock.h"
#include "tests/support/EncodedFiles.h"

namespace {

constexpr size_t kFileSize = 64 << 20;

const std::string& File() {
  static const std::string file = encoded_files::Random(kFileSize, 42);
  return file;
}

const std::string& YencBody() {
  static const std::string body = "A file:\n" + encoded_files::Yenc(File(), "bench.bin");
  return body;
}

const std::string& UuBody() {
  static const std::string body = encoded_files::Uu(File(), "bench.bin");
  return body;
}

void Decode(benchmark::State& state, const std::string& body) {
  MemorySource source(body);
  std::vector<EncodedBlock> blocks = FindEncodedBlocks(source, 0, body.size());
  if (blocks.size() != 1) state.SkipWithError("no block found");
  for (auto _ : state) {
    NullSink sink;
    DecodeResult result = DecodeBlock(source, blocks[0], sink);
    if (result.bytes != kFileSize) state.SkipWithError("decoded a wrong size");
    benchmark::DoNotOptimize(result.crc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void BM_YencDecode(benchmark::State& state) { Decode(state, YencBody()); }
void BM_UuDecode(benchmark::State& state) { Decode(state, UuBody()); }

void BM_YencFind(benchmark::State& state) {
  MemorySource source(YencBody());
  for (auto _ : state) benchmark::DoNotOptimize(FindEncodedBlocks(source, 0, YencBody().size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

// What the article view does: find, decode once to check the CRC.
void BM_YencListAndCheck(benchmark::State& state) {
  std::string article = encoded_files::Article("bench.bin", YencBody());
  MemorySource source(article);
  for (auto _ : state) {
    ArticleParts parts = article_parts::List(source);
    if (parts.parts.size() != 1 || parts.parts[0].check != ArticlePart::Check::kGood) state.SkipWithError("not good");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

BENCHMARK(BM_YencDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UuDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YencFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YencListAndCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
