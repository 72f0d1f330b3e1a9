// SPDX-License-Identifier: GPL-3.0-or-later
// What an outgoing article needs to say it is not plain ASCII: encoded
// words for header texts (RFC 2047, through GMime) and quoted-printable for
// a body whose lines are too long to go as they are.
#pragma once

#include <string>
#include <string_view>

namespace mime_encoding {

bool IsAscii(std::string_view text);

// The display name of an address, as encoded words where it must be (and
// quoted where it must be); ASCII names come back as they are.
std::string Phrase(const std::string& name);
// An unstructured header text (a Subject), as encoded words where needed.
// Long texts are folded, each line after the first starting with a blank.
std::string Text(const std::string& text);

// A line longer than this many octets can not go in 8bit.
constexpr size_t kMaxLine = 998;
bool NeedsQuotedPrintable(std::string_view body);
// The body as quoted-printable, lines ending in "\n".
std::string QuotedPrintable(std::string_view body);

}  // namespace mime_encoding
