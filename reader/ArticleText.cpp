// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/ArticleText.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "core/PLException.h"
#include "datetime/LocalDate.h"
#include "kit/storage/File.h"
#include "kit/support/Translation.h"
#include "store/ArticleHeader.h"
#include "store/MimeText.h"

namespace {
// Exact case with the one blank: other spellings are not shown.
constexpr std::array<std::string_view, 4> kShownFields = {"From: ", "Subject: ", "Date: ", "Organization: "};
// Where an answer goes, after those: found in any case, as answers find them.
constexpr std::array<std::string_view, 3> kWhereFields = {"Newsgroups", "Followup-To", "Reply-To"};
// A shown field is one line of text: a decoded line end or escape shows as
// a replacement character, and a field longer than any header line is cut.
constexpr size_t kMaxShownValue = 64 * 1024;

std::optional<std::string_view> ShownPrefix(std::string_view line) {
  for (std::string_view prefix : kShownFields)
    if (line.substr(0, prefix.size()) == prefix) return prefix;
  return std::nullopt;
}

// Any field's name with its colon and the blanks after it; a folded
// line's continuation is none.
std::optional<std::string_view> FieldPrefix(std::string_view line) {
  if (line.empty() || line[0] == ' ' || line[0] == '\t') return std::nullopt;
  size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  size_t value = line.find_first_not_of(" \t", colon + 1);
  if (value == std::string_view::npos || line[value] == '\n' || line[value] == '\r') value = colon + 1;
  return line.substr(0, value);
}

// The line keeps its '\n', which lets callers tell a finished line from a last one cut off by the
// end of the file. While *rest is not empty the result has at least one character, so loops on it
// move forward.
std::string_view TakeLine(std::string_view* rest) {
  size_t end = rest->find('\n');
  std::string_view line = rest->substr(0, end == std::string_view::npos ? rest->size() : end + 1);
  rest->remove_prefix(line.size());
  return line;
}

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// Words decoded; a date that can be read in full local time.
std::string ShownValue(std::string_view prefix, const std::string& value) {
  if (prefix.substr(0, 5) == "Date:")
    if (std::optional<int64_t> when = mime_text::Date(value))
      if (std::string full = local_date::Full(time_t(*when)); !full.empty()) return full;
  return mime_text::HeaderLine(value, kMaxShownValue);
}

std::string WhereAnswersGo(const std::string& content) {
  ArticleHeader header = ArticleHeader::Parse(content);
  std::string lines;
  for (std::string_view name : kWhereFields)
    if (std::optional<std::string> value = header.Value(name); value && !value->empty())
      lines += std::string(name) + ": " + mime_text::HeaderLine(*value, kMaxShownValue) + "\n";
  return lines;
}

std::string ReadAll(BFile* file) {
  off_t size = 0;
  if (file->GetSize(&size) != B_OK || size < 0) size = 0;
  std::string content(size_t(size), '\0');
  ssize_t got = file->ReadAt(0, content.data(), content.size());
  // A short read trims the string to the bytes that arrived, and a failed one leaves it empty.
  content.resize(got > 0 ? size_t(got) : 0);
  return content;
}
}  // namespace

namespace article_text {

std::vector<TextColorRun> Colourings(const std::string& text, const Colours& colours) {
  std::vector<TextColorRun> runs;
  size_t body = text.find("\n\n");
  if (body == std::string::npos) return runs;
  size_t signature = text.rfind("\n-- \n");
  signature = signature != std::string::npos && signature >= body ? signature + 1 : text.size();
  for (size_t at = body + 2; at < signature;) {
    size_t end = std::min(text.find('\n', at), signature);
    size_t depth = 0;
    for (size_t i = at; i < end && (text[i] == '>' || text[i] == ' '); ++i) depth += text[i] == '>';
    if (depth > 0) runs.push_back({at, end, colours.quotes[(depth - 1) % kQuoteLevels]});
    at = end + 1;
  }
  if (signature < text.size()) runs.push_back({signature, text.size(), colours.signature});
  // Links over everything, so that a quoted one is seen as a link too.
  // Every address has its scheme's colon.
  for (size_t colon = text.find(':', body + 2); colon != std::string::npos; colon = text.find(':', colon + 1)) {
    std::string link = TextLinkAt(text, colon);
    if (link.empty()) continue;
    size_t from = text.rfind(link, colon);
    runs.push_back({from, from + link.size(), colours.link, true});
    colon = from + link.size() - 1;
  }
  return runs;
}

std::string ReadContent(BFile* file) {
  try {
    return ReadAll(file);
  } catch (const std::bad_alloc&) {
    throw PLMemoryError(translation::Said("Reader", PARCH_TRANSLATE_NOOP("Reader", "Not enough memory to read body")));
  } catch (const std::length_error&) {
    throw PLMemoryError(translation::Said("Reader", PARCH_TRANSLATE_NOOP("Reader", "Not enough memory to read body")));
  }
}

std::string Of(BFile* file) { return FromContent(ReadContent(file)); }

std::string FromContent(const std::string& content) {
  Shown shown = Show(content, {});
  // The header lines and the empty line stay; the body's text is the parts'.
  return shown.text.substr(0, shown.text.size() - shown.parts.text.size()) + shown.parts.Shown();
}

std::string Rot13(std::string_view text) {
  std::string turned(text);
  for (char& c : turned) {
    if (c >= 'a' && c <= 'z') c = char('a' + (c - 'a' + 13) % 26);
    else if (c >= 'A' && c <= 'Z') c = char('A' + (c - 'A' + 13) % 26);
  }
  return turned;
}

Shown Show(const std::string& content, const ViewOptions& options) {
  Shown shown;
  std::string_view rest(content);
  std::string head;
  bool hasBody = false;
  // Whole lines, however long: a long "Subject: " line is shown whole
  // and never runs into the next one.
  while (!rest.empty()) {
    std::string_view line = TakeLine(&rest);
    if (line == "\n") {
      hasBody = true;
      break;
    }
    std::optional<std::string_view> prefix = options.allHeaders ? FieldPrefix(line) : ShownPrefix(line);
    if (!prefix) continue;
    std::string value(WithoutLineEnd(line.substr(prefix->size())));
    while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) {
      line = TakeLine(&rest);
      value += WithoutLineEnd(line);
    }
    head += std::string(*prefix) + ShownValue(*prefix, value);
    if (line.back() == '\n') head += "\n";
  }
  // All headers name where an answer goes already.
  if (std::string where = WhereAnswersGo(content); !where.empty() && !options.allHeaders) {
    if (!head.empty() && head.back() != '\n') head.push_back('\n');
    head += where;
  }
  if (hasBody) shown.parts = article_parts::List(MemorySource(content));
  if (options.raw) {
    shown.text = mime_text::IsUtf8(content) ? content : mime_text::FromLatin1(content);
    return shown;
  }
  std::string body = options.rot13 ? Rot13(shown.parts.text) : shown.parts.text;
  if (options.rot13) shown.parts.text = body;
  shown.text = head + "\n" + body;
  return shown;
}

}  // namespace article_text
