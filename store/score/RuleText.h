// SPDX-License-Identifier: GPL-3.0-or-later
// The rule lines the reading window writes for its commands, in the score
// file's own format, so that they read back as what was meant and can be
// edited by hand like any other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/messaging/SupportDefs.h"

namespace rule_text {

// A pattern as a rule line holds it: in quotes when it has blanks or
// quotes, or could be taken for an end date; CR and LF become blanks.
std::string Pattern(std::string_view pattern);

// "SCORE FIELD MATCH PATTERN [until DATE]"; `score` as typed ("-100",
// "+5", "=1000"), `until` "" for none.
std::string Rule(std::string_view score, std::string_view field, std::string_view match, std::string_view pattern,
                 std::string_view until);

// The thread an article is part of: the first message-id of its
// References (the thread's first article), or its own when it answers
// nothing. With angle brackets.
std::string ThreadOf(std::string_view messageId, std::optional<std::string_view> references);

// Every stored and later article of that thread set to `level`.
std::string ThreadRule(const std::string& thread, int32 level);
// Every article from that address set to `level`.
std::string AuthorRule(const std::string& address, int32 level);

}  // namespace rule_text
