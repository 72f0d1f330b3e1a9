// SPDX-License-Identifier: GPL-3.0-or-later
// A text file of any bytes, read as the group list is read: in pieces of
// any size, ReadString hands out every byte once and in order, ReadLine
// gives the lines between the "\n"s, however long, and the group list
// filter gives exactly the lines that hold its text, each ending in "\n".
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFolder.h"
#include "kit/storage/Directory.h"
#include "store/ServerFile.h"
#include "store/TextFile.h"

namespace {

std::vector<std::string> LinesOf(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    lines.push_back(content.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  uint32 stringSize = input.ConsumeIntegralInRange<uint32>(2, 300);
  uint32 pieceSize = input.ConsumeIntegralInRange<uint32>(2, 300);
  std::string filter = input.ConsumeRandomLengthString(8);
  std::string content = input.ConsumeRemainingBytesAsString();
  std::string path = WriteFuzzFile("list", content);

  TextFile strings(path.c_str(), B_READ_ONLY);
  FUZZ_CHECK(strings.InitCheck() == B_OK);
  std::string read;
  std::vector<char> buffer(stringSize);
  int32 got;
  while ((got = strings.ReadString(buffer.data(), stringSize)) > 0) {
    FUZZ_CHECK(uint32(got) < stringSize && buffer[size_t(got)] == '\0');
    std::string piece(buffer.data(), size_t(got));
    // A piece ends at the first line end, if it has one.
    size_t newline = piece.find('\n');
    FUZZ_CHECK(newline == std::string::npos || newline == piece.size() - 1);
    read += piece;
  }
  FUZZ_CHECK(got == 0);
  FUZZ_CHECK(read == content);

  TextFile lines(path.c_str(), B_READ_ONLY);
  std::vector<std::string> gotLines;
  std::string line;
  while (lines.ReadLine(&line, pieceSize)) gotLines.push_back(line);
  FUZZ_CHECK(gotLines == LinesOf(content));

  std::string matching;
  for (const std::string& each : LinesOf(content))
    if (each.find(filter) != std::string::npos) matching += each + "\n";
  std::string filtered = "kept";
  FUZZ_CHECK(ServerFile(BDirectory(FuzzFolder().c_str()), "list").ReadGroupLines(filter, &filtered) == B_OK);
  FUZZ_CHECK(filtered == "kept" + matching);
  return 0;
}
