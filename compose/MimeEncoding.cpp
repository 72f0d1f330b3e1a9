// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/MimeEncoding.h"

#include "store/GMimeSetup.h"

namespace {

// Header lines are folded before this width, at the blanks between words.
constexpr size_t kFoldAt = 76;

// Breaks the text before a blank once a word would pass kFoldAt; used is the width the header's
// name already takes. With 9 used, a first word of 40 reaches 49, and a next piece of 40 would
// reach 89, so it starts a new line. A single overlong word is not split.
std::string Folded(const std::string& text, size_t used) {
  std::string folded;
  size_t line = used, at = 0;
  while (at < text.size()) {
    // Searching from at + 1 leaves each blank at the front of the following word, which gives
    // continuation lines their leading blank and makes every step advance.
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

// Takes ownership of a GLib string: it is copied before being freed, and null becomes "".
std::string Taken(char* text) {
  std::string copy = text ? text : "";
  g_free(text);
  return copy;
}

std::string EncodedPhrase(const std::string& name) {
  gmime::Options();
  std::lock_guard hold(gmime::Lock());
  return Taken(g_mime_utils_header_encode_phrase(g_mime_format_options_get_default(), name.c_str(), "UTF-8"));
}

std::string EncodedText(const std::string& text) {
  gmime::Options();
  std::lock_guard hold(gmime::Lock());
  return Taken(g_mime_utils_header_encode_text(g_mime_format_options_get_default(), text.c_str(), "UTF-8"));
}

}  // namespace

namespace mime_encoding {

bool IsAscii(std::string_view text) {
  // The cast matters where char is signed, since bytes from 0x80 up would then be negative.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string Phrase(const std::string& name) {
  if (IsAscii(name)) return name;
  return Folded(EncodedPhrase(name), std::string("From: ").size());
}

std::string Text(const std::string& text) {
  if (IsAscii(text)) return text;
  return Folded(EncodedText(text), std::string("Subject: ").size());
}

bool NeedsQuotedPrintable(std::string_view body) {
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    // The line end is not counted: 998 octets pass, 999 do not. A last line without a line end is
    // measured too.
    if (end - start > kMaxLine) return true;
    start = end + 1;
  }
  return false;
}

std::string QuotedPrintable(std::string_view body) {
  gmime::Options();
  GMimeEncoding encoder;
  g_mime_encoding_init_encode(&encoder, GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
  std::string encoded(g_mime_encoding_outlen(&encoder, body.size()), '\0');
  size_t length = g_mime_encoding_flush(&encoder, body.data(), body.size(), encoded.data());
  // The buffer was sized for the largest possible result, so it is cut to what was written.
  encoded.resize(length);
  return encoded;
}

}  // namespace mime_encoding
