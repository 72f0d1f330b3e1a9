// SPDX-License-Identifier: GPL-3.0-or-later
// The score rules that apply to one group, made ready to score many
// articles: patterns folded and compiled once, each header's text looked
// up and folded once per article however many rules read it. Safe to use
// from several threads at once.
//
// An article starts at 0. Every matching +N or -N adds to it; a matching
// =N sets it instead, and then no change counts: of several matching
// sets, the last in the file wins. Rules on Message-ID, References and
// the other fields see the header's text; "Thread" is the article's own
// message-id followed by its References, so that one rule finds a thread's
// first article and every answer to it. Age is the Date's age in whole
// days; a number that is not known (no Bytes from a HEAD, a Date that
// can't be read) matches no rule, negated or not.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/score/ScoreRule.h"
#include "store/score/ScoredHeader.h"

class ScoreRules;

class GroupScorer {
 public:
  // No rules: every article scores 0, at the default levels.
  GroupScorer();
  // The rules for `group` that still apply at `now`.
  GroupScorer(const ScoreRules& rules, std::string_view group, int64 now);

  int32 Score(const ScoredHeader& header, int64 now) const;

  int32 KillLevel() const { return killLevel_; }
  int32 WatchLevel() const { return watchLevel_; }
  bool IsKilled(int32 score) const { return score <= killLevel_; }
  bool IsWatched(int32 score) const { return score >= watchLevel_; }
  size_t RuleCount() const { return sets_.size() + changes_.size(); }
  // Stands for the rules and the levels: two scorers with the same one
  // score every article the same.
  uint64 Fingerprint() const { return fingerprint_; }

 private:
  // Where a rule's value comes from. kText is a header's text (a slot of
  // its own per name), the others are numbers.
  enum class Source : uint8 { kText, kLines, kBytes, kAge };
  struct Compiled {
    Source source;
    int slot;  // for kText
    ScoreRule::Match match;
    bool negated;
    std::string folded;  // the pattern, for contains, is and word
    uint64 pairs;        // of the folded pattern
    int64 number;
    std::shared_ptr<const RegexPattern> regex;
    int32 value;
  };
  class Values;

  Compiled Compile(const ScoreRule& rule);
  int SlotOf(const std::string& field);
  bool Matches(const Compiled& rule, const ScoredHeader& header, Values* values, int64 now) const;
  static bool MatchesText(const Compiled& rule, Values* values);

  // Sets last first: the first that matches decides.
  std::vector<Compiled> sets_;
  std::vector<Compiled> changes_;
  // The field name of each text slot, as the rules spell it.
  std::vector<std::string> slots_;
  int32 killLevel_;
  int32 watchLevel_;
  uint64 fingerprint_ = 0;
};
