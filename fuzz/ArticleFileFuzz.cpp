// SPDX-License-Identifier: GPL-3.0-or-later
// An article file of any bytes with attributes of any bytes, read as the
// header list and the article view read it: the summary never reads past
// what it was given, its subject and author are one line of text within
// their caps, its reference key is a bare message-id, and the view of the
// file is the view of its content.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "core/PLException.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFolder.h"
#include "kit/storage/Directory.h"
#include "reader/ArticleSummary.h"
#include "reader/ArticleText.h"
#include "store/NewsFile.h"

namespace {

// Each attribute the readers look at: absent, or any bytes (a string
// attribute may lack its NUL, an integer may have the wrong size).
void WriteAttributes(FuzzedDataProvider& input, BNode* node) {
  static constexpr const char* kTexts[] = {NewsFile::kAttrState, NewsFile::kAttrSubject, NewsFile::kAttrFrom,
                                           NewsFile::kAttrDate, NewsFile::kAttrMsgID, NewsFile::kAttrLocation};
  for (const char* name : kTexts) {
    if (!input.ConsumeBool()) continue;
    std::string value = input.ConsumeRandomLengthString(1200);
    node->WriteAttr(name, B_STRING_TYPE, 0, value.data(), value.size());
  }
  if (input.ConsumeBool()) {
    std::string value = input.ConsumeRandomLengthString(8);
    node->WriteAttr(NewsFile::kAttrLines, B_INT32_TYPE, 0, value.data(), value.size());
  }
}

// No control character but tab: not a NUL, a line end or an escape.
bool IsOneLine(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
  return true;
}

// A text cut at its cap ends with a whole character: its last lead byte
// has all the bytes it announces.
bool EndsWhole(const std::string& text) {
  size_t lead = text.size();
  while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return lead == text.size();
  auto byte = static_cast<unsigned char>(text[lead - 1]);
  size_t follow = text.size() - lead;
  size_t announced = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
  return follow == announced;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::string path = WriteFuzzFile("article", "");
  {
    NewsFile file(path.c_str(), B_READ_WRITE);
    FUZZ_CHECK(file.InitCheck() == B_OK);
    WriteAttributes(input, &file);
  }
  std::string content = input.ConsumeRemainingBytesAsString();
  {
    NewsFile file(path.c_str(), B_WRITE_ONLY);
    FUZZ_CHECK(file.Write(content.data(), content.size()) == ssize_t(content.size()));
  }

  BDirectory folder(FuzzFolder().c_str());
  ArticleSummary summary = ArticleSummary::Read(folder, "article");
  FUZZ_CHECK(summary.fileName == "article");
  FUZZ_CHECK(summary.references.find_first_of("<>\t\r\n") == std::string::npos);
  FUZZ_CHECK(summary.references.find("  ") == std::string::npos);
  FUZZ_CHECK(summary.references.empty() || (summary.references.front() != ' ' && summary.references.back() != ' '));
  FUZZ_CHECK(IsOneLine(summary.subject));
  FUZZ_CHECK(IsOneLine(summary.author));
  FUZZ_CHECK(summary.messageId.find('\0') == std::string::npos);
  FUZZ_CHECK(summary.subject.size() <= NewsFile::kMaxSubject);
  FUZZ_CHECK(summary.author.size() <= NewsFile::kMaxFrom);
  FUZZ_CHECK(EndsWhole(summary.subject));
  FUZZ_CHECK(EndsWhole(summary.author));

  NewsFile file(path.c_str(), B_READ_ONLY);
  std::string text = article_text::Of(&file);
  FUZZ_CHECK(text == article_text::FromContent(content));
  return 0;
}
