// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ArticleHeader.h"

namespace {

// Collects header fields line by line and hands out their values. AddLine strips the line end,
// then ends the block, extends the last field or passes the line to StartField; Parse feeds it the
// lines of a whole text. Fields are stored raw, since continuation lines may still follow, and
// Value and Fields trim a copy on the way out.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

bool ArticleHeader::SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view ArticleHeader::WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool ArticleHeader::AddLine(std::string_view line) {
  if (ended_) return false;
  line = WithoutLineEnd(line);
  if (line.empty()) {
    ended_ = true;
    return false;
  }
  // A line of blanks alone is not empty, so it counts as a continuation and does not end the
  // block.
  if (IsBlank(line.front())) {
    // Unfolding removes only the line break; the blanks stay in the value.
    if (lastWasField_) fields_.back().raw.append(line);
    return true;
  }
  StartField(line);
  return true;
}

// A field is a name of visible characters, maybe blanks (the obsolete
// "Subject :" form), then a colon. Anything else is not a field.
void ArticleHeader::StartField(std::string_view line) {
  // Cleared before the checks, so each early return leaves it false.
  lastWasField_ = false;
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  std::string_view name = line.substr(0, colon);
  while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
  if (name.empty()) return;
  // A blank inside the name rejects the line: "Foo bar: x" is no field. The cast keeps bytes above
  // 127 from comparing as negative, so they are accepted.
  for (char c : name)
    if (IsBlank(c) || static_cast<unsigned char>(c) < 33 || c == 127) return;
  fields_.push_back({std::string(name), std::string(line.substr(colon + 1))});
  lastWasField_ = true;
}

std::string ArticleHeader::Trimmed(std::string_view raw) {
  size_t first = 0;
  while (first < raw.size() && IsBlank(raw[first])) ++first;
  size_t last = raw.size();
  while (last > first && IsBlank(raw[last - 1])) --last;
  return std::string(raw.substr(first, last - first));
}

std::optional<std::string> ArticleHeader::Value(std::string_view name) const {
  for (auto field = fields_.rbegin(); field != fields_.rend(); ++field)
    if (SameName(field->name, name)) return Trimmed(field->raw);
  return std::nullopt;
}

std::string ArticleHeader::ValueOr(std::string_view name, std::string_view fallback) const {
  std::optional<std::string> value = Value(name);
  // A field that is there but empty gives "", not the fallback.
  return value ? *value : std::string(fallback);
}

std::vector<ArticleHeader::Field> ArticleHeader::Fields() const {
  std::vector<Field> fields;
  fields.reserve(fields_.size());
  for (const RawField& field : fields_) fields.push_back({field.name, Trimmed(field.raw)});
  return fields;
}

ArticleHeader ArticleHeader::Parse(std::string_view text) {
  ArticleHeader header;
  while (!text.empty() && !header.Ended()) {
    size_t end = text.find('\n');
    // The line break is counted with its line, so each round takes off at least one character and
    // the loop ends.
    size_t length = end == std::string_view::npos ? text.size() : end + 1;
    header.AddLine(text.substr(0, length));
    text.remove_prefix(length);
  }
  return header;
}
