#include "reader/ArticleText.h"

#include <array>
#include <new>
#include <stdexcept>
#include <string_view>

#include "app/PLException.h"
#include "kit/storage/File.h"

namespace {
// Exact case with the one blank: other spellings are not shown.
constexpr std::array<std::string_view, 4> kShownFields = {"From: ", "Subject: ", "Date: ", "Organization: "};

bool IsShown(std::string_view line) {
  for (std::string_view prefix : kShownFields)
    if (line.substr(0, prefix.size()) == prefix) return true;
  return false;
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
  // Whole lines, however long: a long "Subject: " line is shown whole
  // and never runs into the next one.
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    rest.remove_prefix(line.size());
    if (line == "\n") break;
    if (IsShown(line)) text.append(line);
  }
  text.push_back('\n');
  text.append(rest);
  return text;
}

}  // namespace article_text
