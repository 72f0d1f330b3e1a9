// SPDX-License-Identifier: GPL-3.0-or-later
// A compiled PCRE2 pattern as the score rules use it: caseless, UTF-8
// (text that is not valid UTF-8 is matched, never refused), compiled to
// machine code where the library can, and bounded: a match that would
// take too long counts as no match. Shared by the threads that score.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class RegexPattern {
 public:
  // Nothing, and *error says why (with the character where the library
  // stopped), for a pattern that does not compile.
  static std::shared_ptr<const RegexPattern> Compile(std::string_view pattern, std::string* error);
  ~RegexPattern();
  RegexPattern(const RegexPattern&) = delete;
  RegexPattern& operator=(const RegexPattern&) = delete;

  bool Matches(std::string_view text) const;

 private:
  struct Code;
  explicit RegexPattern(Code* code);
  Code* code_;
};
