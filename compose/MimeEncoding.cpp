/*
 * Passes ASCII header texts through untouched and has GMime encode the others, then folds the
 * result at its blanks; a separate scan looks for body lines over the limit.
 */
#include "compose/MimeEncoding.h"

#include "store/GMimeCalls.h"

namespace {

// Header lines are folded before this width, at the blanks between words.
constexpr size_t kFoldAt = 76;

// The width the field name takes on the first line is given in used. Each word carries its leading
// blank, as the search starts one past it, so a continuation line begins with that blank. After
// "Subject: " (9), a word of 40 reaches 49; one of 30 would reach 79 and moves down.
std::string Folded(const std::string& text, size_t used) {
  std::string folded;
  size_t line = used, at = 0;
  while (at < text.size()) {
    size_t blank = text.find(' ', at + 1);
    std::string_view word = std::string_view(text).substr(at, blank == std::string::npos ? std::string::npos : blank - at);
    if (at > 0 && line + word.size() > kFoldAt) {
      folded += "\n";
      line = 0;
    }
    folded += word;
    line += word.size();
    at += word.size();
  }
  return folded;
}

}  // namespace

namespace mime_encoding {

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string Phrase(const std::string& name) {
  if (IsAscii(name)) return name;
  return Folded(GMime().encodedPhrase(name), std::string("From: ").size());
}

std::string Text(const std::string& text) {
  if (IsAscii(text)) return text;
  return Folded(GMime().encodedText(text), std::string("Subject: ").size());
}

bool NeedsQuotedPrintable(std::string_view body) {
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    // The newline is not counted, so a line of exactly 998 octets still passes.
    if (end - start > kMaxLine) return true;
    start = end + 1;
  }
  return false;
}

std::string QuotedPrintable(std::string_view body) { return GMime().quotedPrintable(body); }

}  // namespace mime_encoding
