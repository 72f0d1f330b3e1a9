// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/OverviewFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "store/ArticleHeader.h"

namespace {
// The fields an article file is written with, spelt as it writes them.
constexpr std::string_view kKept[] = {"Subject", "From", "Date", "Message-ID", "References", "Lines", "Xref"};

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool SameText(std::string_view a, std::string_view b) { return ArticleHeader::SameName(a, b); }

// A decimal article number from 1 to INT32_MAX, nothing else.
std::optional<int64> NumberOf(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64 number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > INT32_MAX) return std::nullopt;
  return number;
}

// A size in bytes; a larger one than int32 holds is kept as the largest.
std::optional<int32> SizeOf(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64 size = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    size = size * 10 + (c - '0');
  }
  return int32(std::min<int64>(size, INT32_MAX));
}
}  // namespace

OverviewFormat::OverviewFormat()
    : fields_{{"Subject"}, {"From"}, {"Date"}, {"Message-ID"}, {"References"}, {"", false, true}, {"Lines"}} {}

OverviewFormat OverviewFormat::FromList(const std::vector<std::string>& lines) {
  OverviewFormat format;
  format.fields_.clear();
  for (const std::string& line : lines) format.fields_.push_back(FieldOf(line));
  bool namesId = std::any_of(format.fields_.begin(), format.fields_.end(),
                             [](const Field& field) { return field.name == "Message-ID"; });
  return namesId ? format : OverviewFormat();
}

// "Subject:", "Xref:full", ":lines", ":bytes"; metadata items start with
// the colon. A name is matched without regard to case.
OverviewFormat::Field OverviewFormat::FieldOf(std::string_view entry) {
  entry = Trim(entry);
  if (!entry.empty() && entry.front() == ':')
    return {SameText(entry, ":lines") ? "Lines" : "", false, SameText(entry, ":bytes")};
  size_t colon = entry.find(':');
  std::string_view name = Trim(entry.substr(0, colon));
  bool full = colon != std::string_view::npos && SameText(Trim(entry.substr(colon + 1)), "full");
  if (SameText(name, "Bytes")) return {"", full, true};
  for (std::string_view kept : kKept)
    if (SameText(name, kept)) return {std::string(kept), full};
  return {"", full};
}

std::optional<OverviewFormat::Article> OverviewFormat::Parse(std::string_view line) const {
  size_t tab = line.find('\t');
  std::optional<int64> number = NumberOf(line.substr(0, tab));
  if (!number) return std::nullopt;
  Article article;
  article.number = *number;
  for (const Field& field : fields_) {
    std::string_view raw;
    if (tab != std::string_view::npos) {
      size_t next = line.find('\t', tab + 1);
      raw = line.substr(tab + 1, next == std::string_view::npos ? std::string_view::npos : next - tab - 1);
      tab = next;
    }
    if (field.bytes) article.bytes = SizeOf(field.full ? WithoutName(raw, "Bytes") : raw);
    if (field.name.empty()) continue;
    std::string value = Clean(field.full ? WithoutName(raw, field.name) : raw);
    if (value.empty()) continue;
    if (field.name == "Message-ID") article.messageId = value;
    article.headers.append(field.name).append(": ").append(value).push_back('\n');
  }
  return article;
}

std::vector<std::string> OverviewFormat::Names() const {
  std::vector<std::string> names;
  for (const Field& field : fields_) names.push_back(field.name);
  return names;
}

// Servers turn the line breaks of folded fields into blanks; a bare CR or
// LF they let through would start a header line of its own in the file.
std::string OverviewFormat::Clean(std::string_view value) {
  std::string text(Trim(value));
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return std::string(Trim(text));
}

// A ":full" field carries its header name: "Xref: news.example 1:7".
std::string_view OverviewFormat::WithoutName(std::string_view value, std::string_view name) {
  value = Trim(value);
  if (value.size() > name.size() && value[name.size()] == ':' && SameText(value.substr(0, name.size()), name))
    return Trim(value.substr(name.size() + 1));
  return value;
}
