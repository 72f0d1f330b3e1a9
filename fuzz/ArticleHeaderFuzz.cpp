// SPDX-License-Identifier: GPL-3.0-or-later
// The header parser over any bytes: a block parsed whole is the block fed
// line by line, every value is trimmed and unfolded, and a name finds the
// last field of that name.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "store/ArticleHeader.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void CheckFields(const ArticleHeader& header) {
  std::vector<ArticleHeader::Field> fields = header.Fields();
  for (const ArticleHeader::Field& field : fields) {
    FUZZ_CHECK(!field.name.empty());
    FUZZ_CHECK(field.name.find(':') == std::string::npos);
    FUZZ_CHECK(field.value.find('\n') == std::string::npos);
    FUZZ_CHECK(field.value.empty() || (!IsBlank(field.value.front()) && !IsBlank(field.value.back())));
    FUZZ_CHECK(ArticleHeader::SameName(field.name, field.name));
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    size_t last = i;
    for (size_t j = i + 1; j < fields.size(); ++j)
      if (ArticleHeader::SameName(fields[i].name, fields[j].name)) last = j;
    FUZZ_CHECK(header.Value(fields[i].name) == fields[last].value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ArticleHeader whole = ArticleHeader::Parse(text);
  CheckFields(whole);

  // The same lines fed one at a time, as a reader of a reply does.
  ArticleHeader fed;
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    size_t length = end == std::string_view::npos ? rest.size() : end + 1;
    bool more = fed.AddLine(rest.substr(0, length));
    FUZZ_CHECK(more == !fed.Ended());
    rest.remove_prefix(length);
  }
  FUZZ_CHECK(fed.Ended() == whole.Ended());
  std::vector<ArticleHeader::Field> a = whole.Fields(), b = fed.Fields();
  FUZZ_CHECK(a.size() == b.size());
  for (size_t i = 0; i < a.size(); ++i) FUZZ_CHECK(a[i].name == b[i].name && a[i].value == b[i].value);
  FUZZ_CHECK(!whole.Value("").has_value());
  return 0;
}
