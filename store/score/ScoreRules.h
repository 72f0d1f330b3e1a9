// SPDX-License-Identifier: GPL-3.0-or-later
// The score file's content, read: the kill and watch levels and the rules
// under the group patterns of their sections. A line that can't be read
// is a problem (its number and why) and is left out; everything else
// still applies. Pure: text in, values out.
//
//   kill-level -9999
//   [comp.lang.*, !comp.lang.java]
//   -100 Subject contains make money fast
//   =-9999 From word spam@example.com until 2026-12-31
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/score/ScoreRule.h"

class ScoreRules {
 public:
  static constexpr int32 kDefaultKillLevel = -9999;
  static constexpr int32 kDefaultWatchLevel = 1000;

  struct Problem {
    int32 line;
    std::string reason;
  };
  struct Section {
    int32 line = 0;  // of its "[...]", 0 for the rules above the first one
    std::vector<std::string> patterns;
    std::vector<ScoreRule> rules;
  };

  static ScoreRules Parse(std::string_view text);
  // One rule line, as a section holds it; the reason it can't be read
  // otherwise. `line` is the number it gets.
  static std::variant<ScoreRule, std::string> ParseRule(std::string_view text, int32 line);

  int32 KillLevel() const { return killLevel_; }
  int32 WatchLevel() const { return watchLevel_; }
  const std::vector<Problem>& Problems() const { return problems_; }
  const std::vector<Section>& Sections() const { return sections_; }
  size_t RuleCount() const;

  // The rules of every section that names the group and that still apply
  // at `now`, in the order of the file.
  std::vector<const ScoreRule*> RulesFor(std::string_view group, int64 now) const;

  // Wildcards "*" (any run) and "?" (one character); a pattern with "!"
  // in front excludes. The last pattern that matches decides.
  static bool GroupMatches(const std::vector<std::string>& patterns, std::string_view group);
  // Lines, Bytes and Age are compared as numbers.
  static bool IsNumberField(std::string_view field);

 private:
  void ReadLine(std::string_view line, int32 number);
  void ReadSection(std::string_view line, int32 number);
  void ReadLevel(std::string_view name, std::string_view value, int32 number);
  void CheckLevels();

  int32 killLevel_ = kDefaultKillLevel;
  int32 watchLevel_ = kDefaultWatchLevel;
  int32 levelLine_ = 0;  // of the last level read
  std::vector<Section> sections_;
  std::vector<Problem> problems_;
};
