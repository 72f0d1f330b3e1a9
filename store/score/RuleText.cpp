// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/score/RuleText.h"

#include <algorithm>

namespace rule_text {

namespace {
// Builds lines for the score file from their parts. ThreadRule and AuthorRule turn a level into an
// "=N" score and go through Rule, which has Pattern quote the text where needed; ThreadOf supplies
// the id that a thread rule looks for.
std::string SetTo(int32 level) { return "=" + std::to_string(level); }
}  // namespace

std::string Pattern(std::string_view pattern) {
  std::string text(pattern);
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  // Empty text needs quotes because ScoreRules refuses a rule with nothing after the match. Quotes
  // inside are not escaped: the reader strips just the outer pair, so a"b survives.
  bool plain = !text.empty() && text.find_first_of(" \t\"") == std::string::npos;
  return plain ? text : "\"" + text + "\"";
}

std::string Rule(std::string_view score, std::string_view field, std::string_view match, std::string_view pattern,
                 std::string_view until) {
  std::string line = std::string(score) + " " + std::string(field) + " " + std::string(match) + " " + Pattern(pattern);
  if (!until.empty()) line += " until " + std::string(until);
  return line;
}

std::string ThreadOf(std::string_view messageId, std::optional<std::string_view> references) {
  if (references) {
    size_t open = references->find('<');
    // "<a@x> <b@x>" gives "<a@x>". A "<" that is never closed falls through to the article's own
    // id.
    size_t close = open == std::string_view::npos ? open : references->find('>', open);
    if (close != std::string_view::npos) return std::string(references->substr(open, close - open + 1));
  }
  return "<" + std::string(messageId) + ">";
}

std::string ThreadRule(const std::string& thread, int32 level) {
  return Rule(SetTo(level), "Thread", "contains", thread, "");
}

std::string AuthorRule(const std::string& address, int32 level) {
  return Rule(SetTo(level), "From", "word", address, "");
}

}  // namespace rule_text
