// SPDX-License-Identifier: GPL-3.0-or-later
// A server's overview format and overview lines, whatever they hold: an
// article number from 1 to 2^31 - 1, and header lines of the kept fields
// only, each on one line, that the header parser reads back as the same
// fields; the message-id is the Message-ID field's value.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "nntp/OverviewFormat.h"
#include "store/ArticleHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The LIST OVERVIEW.FMT lines, an empty line, then one overview line;
  // without an empty line the line is read in the standard format.
  OverviewFormat format;
  size_t split = text.find("\n\n");
  if (split != std::string_view::npos) {
    std::vector<std::string> lines;
    std::string_view list = text.substr(0, split);
    while (!list.empty()) {
      size_t end = list.find('\n');
      lines.emplace_back(list.substr(0, end));
      list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    }
    format = OverviewFormat::FromList(lines);
    text.remove_prefix(split + 2);
  }
  const std::set<std::string> kept = {"Subject", "From", "Date", "Message-ID", "References", "Lines", "Xref"};
  for (const std::string& name : format.Names()) FUZZ_CHECK(name.empty() || kept.count(name) == 1);

  std::optional<OverviewFormat::Article> article = format.Parse(text);
  if (!article) return 0;
  FUZZ_CHECK(article->number >= 1 && article->number <= INT32_MAX);
  const std::string& headers = article->headers;
  FUZZ_CHECK(headers.empty() || headers.back() == '\n');
  size_t lines = 0;
  for (size_t at = 0; at < headers.size(); at = headers.find('\n', at) + 1) {
    std::string_view line(headers.data() + at, headers.find('\n', at) - at);
    FUZZ_CHECK(line.find('\r') == std::string_view::npos);
    size_t colon = line.find(": ");
    FUZZ_CHECK(colon != std::string_view::npos && kept.count(std::string(line.substr(0, colon))) == 1);
    FUZZ_CHECK(line.size() > colon + 2 && line[colon + 2] != ' ' && line[colon + 2] != '\t');
    ++lines;
  }
  ArticleHeader parsed = ArticleHeader::Parse(headers);
  std::vector<ArticleHeader::Field> fields = parsed.Fields();
  FUZZ_CHECK(fields.size() == lines);
  std::string written;
  for (const ArticleHeader::Field& field : fields) written += field.name + ": " + field.value + "\n";
  FUZZ_CHECK(written == headers);
  FUZZ_CHECK(article->messageId == parsed.ValueOr("Message-ID", ""));
  return 0;
}
