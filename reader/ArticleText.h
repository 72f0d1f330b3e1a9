// What the article view shows of an article file: its "From: ",
// "Subject: ", "Date: " and "Organization: " fields in the order of the
// file, unfolded and decoded (the date in full local time), then where an
// answer goes (Newsgroups, and Followup-To and Reply-To when present), one
// empty line,
// then the body's text part in UTF-8 and a line for every other part.
// An article whose body has not been fetched shows the lines alone.
#pragma once

#include <string>
#include <vector>

#include "kit/interface/TextRuns.h"

class BFile;

namespace article_text {

// Reads the whole file from its start. Raises PLMemoryError with "Not
// enough memory to read body" when the file does not fit in memory.
std::string Of(BFile* file);

// The same from the file's bytes.
std::string FromContent(const std::string& content);

// A stretch of the shown text drawn in a colour of its own: quoted lines
// by their depth, the signature (after the body's last "-- " line) dimmed.
std::vector<TextColorRun> Colourings(const std::string& text);

}  // namespace article_text
