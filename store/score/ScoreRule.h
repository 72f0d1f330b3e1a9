// SPDX-License-Identifier: GPL-3.0-or-later
// One line of the score file as it was read: which header it looks at,
// how it matches, and what it does to the score of an article it matches.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/messaging/SupportDefs.h"
#include "store/score/RegexPattern.h"

struct ScoreRule {
  // contains, is and word compare folded text (case and accents aside);
  // regex is a PCRE2 pattern, caseless; less and more compare numbers
  // (is does too, on a number field).
  enum class Match : uint8 { kContains, kIs, kWord, kRegex, kLess, kMore };
  // +N and -N add to the score; =N sets it (see GroupScorer).
  enum class Change : uint8 { kAdd, kSet };

  int32 line = 0;     // 1 for the file's first line
  std::string text;   // the line as written, without its line end
  std::string field;  // the header's name as written ("Subject", "Age")
  Match match = Match::kContains;
  bool negated = false;
  std::string pattern;  // without quotes
  int64 number = 0;     // the pattern of a number comparison
  std::shared_ptr<const RegexPattern> regex;  // compiled once, for kRegex
  Change change = Change::kAdd;
  int32 value = 0;
  // The first second (UTC) at which the rule no longer applies.
  std::optional<int64> until;

  bool AppliesAt(int64 now) const { return !until || now < *until; }
};
