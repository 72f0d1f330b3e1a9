// SPDX-License-Identifier: GPL-3.0-or-later
// Readable text from what articles carry: header words (RFC 2047), dates
// (RFC 5322 with the obsolete forms) and bodies (MIME parts, transfer
// encodings, charsets), all through GMime and all in UTF-8. Safe to call
// from any thread (the calls into GMime go one at a time); GMime is set up
// on first use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mime_text {

// Sets GMime up, once, for whoever calls it directly.
void Init();

// A header value (unfolded) as text. A word in a charset nobody knows, or
// one that does not convert, shows its bytes as Latin-1; so do raw bytes
// that are not UTF-8.
std::string Header(std::string_view value);
// The same as a list shows it and an attribute keeps it: one line of
// text, every control character but tab (a NUL, a line end, an escape)
// made U+FFFD, at most `limit` bytes and cut on a character boundary.
std::string HeaderLine(std::string_view value, size_t limit);

// The name of a From header's first address (decoded), or its address
// when it gives no name; "" when it holds no address.
std::string AuthorName(std::string_view from);
// The first mailbox address of an address field; "" when it has none.
std::string Address(std::string_view field);

// Seconds since the epoch, or nothing when the date can not be read.
std::optional<int64_t> Date(std::string_view value);

// A part that is not shown: its file name ("" when it has none), type and
// decoded size.
struct Part {
  std::string name;
  std::string type;
  size_t size = 0;
};

struct Body {
  std::string text;          // the first text/plain part, in UTF-8
  std::vector<Part> others;  // every other leaf part, in order

  // The text, then a line for each other part: "[name, type, size]".
  std::string Shown() const;
};

// The body of a whole article (header block, empty line, body).
Body BodyOf(std::string_view article);

// The bytes of a text part as UTF-8: converted from `charset` (as Latin-1
// when they are not text in it, or as they are when they are UTF-8), and
// for format=flowed with its soft line breaks joined.
std::string PartText(std::string_view bytes, const std::string& charset, bool flowed, bool delSp);

// Bytes taken as Latin-1, in UTF-8.
std::string FromLatin1(std::string_view bytes);
bool IsUtf8(std::string_view text);

}  // namespace mime_text
