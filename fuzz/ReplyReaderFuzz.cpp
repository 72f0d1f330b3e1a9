// SPDX-License-Identifier: GPL-3.0-or-later
// The reply reader cuts the same lines, whatever pieces the bytes come in:
// each input is read once whole and once in random pieces, with the same
// choice of status or block line for each line handed out.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "nntp/ReplyReader.h"

namespace {

struct Cut {
  ReplyReader::Result result;
  std::string line;
  // Compares result and line, so two readings match only if both agree at every cut.
  bool operator==(const Cut&) const = default;
};

// Up to and including the first kTooLong: a caller stops there.
struct Reading {
  std::vector<Cut> cuts;
  size_t buffered = 0;
};

ReplyReader::Result Next(ReplyReader& reader, bool block, std::string* line) {
  return block ? reader.NextBlockLine(line) : reader.NextLine(line);
}

Reading Read(size_t maxLine, const std::string& bytes, const std::vector<size_t>& pieces,
             const std::vector<bool>& blockModes) {
  ReplyReader reader(maxLine);
  Reading reading;
  size_t fed = 0, piece = 0;
  for (;;) {
    // Chosen by the number of cuts so far, not of calls: a kNeedMore in between doesn't shift it,
    // and both readings ask the same way for the same line. With two modes the third line uses the
    // first again.
    bool block = blockModes.empty() ? false : blockModes[reading.cuts.size() % blockModes.size()];
    std::string line;
    ReplyReader::Result result = Next(reader, block, &line);
    if (result == ReplyReader::Result::kNeedMore) {
      // The only end besides kTooLong: the reader wants more and every byte has been fed.
      if (fed == bytes.size()) break;
      size_t size = pieces.empty() ? bytes.size() : pieces[piece++ % pieces.size()];
      // At least one byte, so the loop moves on, and never past the end: 250 bytes in pieces of
      // 100 go in as 100, 100 and 50.
      size = std::min(std::max<size_t>(size, 1), bytes.size() - fed);
      reader.Feed(std::string_view(bytes).substr(fed, size));
      fed += size;
      continue;
    }
    // The text counts only with kLine; anything left in it otherwise must not make two readings
    // differ.
    if (result != ReplyReader::Result::kLine) line.clear();
    reading.cuts.push_back({result, line});
    if (result == ReplyReader::Result::kTooLong) break;
  }
  reading.buffered = reader.Buffered();
  return reading;
}

void CheckLines(const Reading& reading, size_t maxLine) {
  for (const Cut& cut : reading.cuts) {
    if (cut.result != ReplyReader::Result::kLine) continue;
    FUZZ_CHECK(cut.line.size() <= maxLine);
    FUZZ_CHECK(cut.line.find("\r\n") == std::string::npos);
    FUZZ_CHECK(cut.line.find('\0') == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  size_t maxLine = input.ConsumeIntegralInRange<size_t>(1, 80);
  std::vector<bool> blockModes;
  for (int i = input.ConsumeIntegralInRange(0, 8); i > 0; --i) blockModes.push_back(input.ConsumeBool());
  std::vector<size_t> pieces;
  // At least one piece, since Read() takes an empty list as "feed everything at once".
  for (int i = input.ConsumeIntegralInRange(1, 16); i > 0; --i)
    pieces.push_back(input.ConsumeIntegralInRange<size_t>(1, 100));
  // Taken last, as it uses up whatever the choices above left.
  std::string bytes = input.ConsumeRemainingBytesAsString();

  Reading whole = Read(maxLine, bytes, {}, blockModes);
  Reading split = Read(maxLine, bytes, pieces, blockModes);
  CheckLines(whole, maxLine);
  FUZZ_CHECK(whole.cuts == split.cuts);
  // After kTooLong the two readings may have been fed different amounts, so what stays buffered is
  // comparable only when both ran to the end.
  bool stopped = !whole.cuts.empty() && whole.cuts.back().result == ReplyReader::Result::kTooLong;
  if (!stopped) FUZZ_CHECK(whole.buffered == split.buffered);
  return 0;
}
