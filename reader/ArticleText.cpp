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
#include "store/ArticleHeader.h"
#include "store/MimeText.h"

namespace {
// Quote depth 1, 2, 3, then over again; the signature in grey.
constexpr std::array<rgb_color, 3> kQuoteColours = {
    rgb_color{0, 100, 0, 255}, rgb_color{140, 70, 0, 255}, rgb_color{100, 0, 140, 255}};
constexpr rgb_color kSignatureColour{130, 130, 130, 255};
constexpr rgb_color kLinkColour{0, 0, 200, 255};
// Exact case with the one blank: other spellings are not shown.
constexpr std::array<std::string_view, 4> kShownFields = {"From: ", "Subject: ", "Date: ", "Organization: "};
// Where an answer goes, after those: found in any case, as answers find them.
constexpr std::array<std::string_view, 3> kWhereFields = {"Newsgroups", "Followup-To", "Reply-To"};

std::optional<std::string_view> ShownPrefix(std::string_view line) {
  for (std::string_view prefix : kShownFields)
    if (line.substr(0, prefix.size()) == prefix) return prefix;
  return std::nullopt;
}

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
  if (prefix == "Date: ")
    if (std::optional<int64_t> when = mime_text::Date(value))
      if (std::string full = local_date::Full(time_t(*when)); !full.empty()) return full;
  return mime_text::Header(value);
}

std::string WhereAnswersGo(const std::string& content) {
  ArticleHeader header = ArticleHeader::Parse(content);
  std::string lines;
  for (std::string_view name : kWhereFields)
    if (std::optional<std::string> value = header.Value(name); value && !value->empty())
      lines += std::string(name) + ": " + mime_text::Header(*value) + "\n";
  return lines;
}

std::string ReadAll(BFile* file) {
  off_t size = 0;
  if (file->GetSize(&size) != B_OK || size < 0) size = 0;
  std::string content(size_t(size), '\0');
  ssize_t got = file->ReadAt(0, content.data(), content.size());
  content.resize(got > 0 ? size_t(got) : 0);
  return content;
}
}  // namespace

namespace article_text {

std::vector<TextColorRun> Colourings(const std::string& text) {
  std::vector<TextColorRun> runs;
  size_t body = text.find("\n\n");
  if (body == std::string::npos) return runs;
  size_t signature = text.rfind("\n-- \n");
  signature = signature != std::string::npos && signature >= body ? signature + 1 : text.size();
  for (size_t at = body + 2; at < signature;) {
    size_t end = std::min(text.find('\n', at), signature);
    size_t depth = 0;
    for (size_t i = at; i < end && (text[i] == '>' || text[i] == ' '); ++i) depth += text[i] == '>';
    if (depth > 0) runs.push_back({at, end, kQuoteColours[(depth - 1) % kQuoteColours.size()]});
    at = end + 1;
  }
  if (signature < text.size()) runs.push_back({signature, text.size(), kSignatureColour});
  // Links over everything, so that a quoted one is seen as a link too.
  // Every address has its scheme's colon.
  for (size_t colon = text.find(':', body + 2); colon != std::string::npos; colon = text.find(':', colon + 1)) {
    std::string link = TextLinkAt(text, colon);
    if (link.empty()) continue;
    size_t from = text.rfind(link, colon);
    runs.push_back({from, from + link.size(), kLinkColour, true});
    colon = from + link.size() - 1;
  }
  return runs;
}

std::string Of(BFile* file) {
  try {
    return FromContent(ReadAll(file));
  } catch (const std::bad_alloc&) {
    throw PLMemoryError("Not enough memory to read body");
  } catch (const std::length_error&) {
    throw PLMemoryError("Not enough memory to read body");
  }
}

std::string FromContent(const std::string& content) {
  std::string_view rest(content);
  std::string text;
  bool hasBody = false;
  // Whole lines, however long: a long "Subject: " line is shown whole
  // and never runs into the next one.
  while (!rest.empty()) {
    std::string_view line = TakeLine(&rest);
    if (line == "\n") {
      hasBody = true;
      break;
    }
    if (std::optional<std::string_view> prefix = ShownPrefix(line)) {
      std::string value(WithoutLineEnd(line.substr(prefix->size())));
      while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) {
        line = TakeLine(&rest);
        value += WithoutLineEnd(line);
      }
      text += std::string(*prefix) + ShownValue(*prefix, value);
      if (line.back() == '\n') text += "\n";
    }
  }
  if (std::string where = WhereAnswersGo(content); !where.empty()) {
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    text += where;
  }
  text.push_back('\n');
  if (hasBody) text += mime_text::BodyOf(content).Shown();
  return text;
}

}  // namespace article_text
