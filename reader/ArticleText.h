// SPDX-License-Identifier: GPL-3.0-or-later
// What the article view shows of an article file: its "From: ",
// "Subject: ", "Date: " and "Organization: " fields (or all of them) in the
// order of the file, unfolded and decoded (the date in full local time),
// then where an answer goes (Newsgroups, and Followup-To and Reply-To when
// present), one empty line, then the body's text part in UTF-8; the other
// parts, yEnc and uuencoded files among them, are listed apart. An article
// whose body has not been fetched shows the lines alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "attachments/ArticleParts.h"
#include "kit/interface/TextRuns.h"

class BFile;

namespace article_text {

// How the reader asked to see articles.
struct ViewOptions {
  bool allHeaders = false;  // every header field, not the four
  bool raw = false;         // the article as stored, nothing decoded
  bool rot13 = false;       // the body's letters turned by 13
};

// The text of the view and the parts listed under it.
struct Shown {
  std::string text;
  ArticleParts parts;
};

// What the view shows of an article's bytes. Its parts are listed (and
// their CRCs checked) whenever the body is there.
Shown Show(const std::string& content, const ViewOptions& options);

// Letters a-z and A-Z moved on by 13, everything else as it is.
std::string Rot13(std::string_view text);

// The whole file's bytes. Raises PLMemoryError with "Not enough memory to
// read body" when they do not fit in memory.
std::string ReadContent(BFile* file);

// Reads the whole file from its start. Raises PLMemoryError with "Not
// enough memory to read body" when the file does not fit in memory.
std::string Of(BFile* file);

// The same from the file's bytes: Show() with the usual options, and a
// line "[name, type, size]" for each part.
std::string FromContent(const std::string& content);

// What the body's stretches are drawn in (the window takes them from the
// desktop's palette, ReaderColours.h).
inline constexpr size_t kQuoteLevels = 3;
struct Colours {
  rgb_color quotes[kQuoteLevels];  // depth 1, 2, 3, then over again
  rgb_color signature;
  rgb_color link;
};

// A stretch of the shown text drawn in a colour of its own: quoted lines
// by their depth, the signature (after the body's last "-- " line) dimmed,
// links underlined.
std::vector<TextColorRun> Colourings(const std::string& text, const Colours& colours);

}  // namespace article_text
