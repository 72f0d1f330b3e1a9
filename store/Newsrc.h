// SPDX-License-Identifier: GPL-3.0-or-later
// The .newsrc file that Unix news readers share: one line per group, the
// group's name, ":" (subscribed) or "!" (not subscribed), and the numbers
// of the articles read as ranges, "comp.lang.c: 1-120,123,125-130".
// A line that can not be read is kept as a problem with its number, and
// the other lines still count; only a text that is no .newsrc at all (see
// Refusal) is refused as a whole.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "store/ReadRanges.h"

class Newsrc {
 public:
  struct Group {
    std::string name;
    bool subscribed = false;
    ReadRanges read;
  };
  struct Problem {
    size_t line;       // from 1
    std::string text;  // what is wrong with it
  };

  // What no .newsrc holds: a longer line, or more lines that can not be
  // read (a file of something else, given by mistake).
  static constexpr size_t kMaxLine = size_t(64) << 10;
  static constexpr size_t kMostProblems = 1000;

  // Reads a .newsrc that comes in pieces, cut anywhere (below).
  class Reader;

  // Lines end in "\n" or "\r\n"; blank lines are skipped. A group name
  // must be usable as a folder name (IsSafeName) and hold no control
  // character; a group listed twice keeps its first line.
  static Newsrc Parse(std::string_view text);

  const std::vector<Group>& Groups() const { return groups_; }
  const std::vector<Problem>& Problems() const { return problems_; }
  // Why the text is no .newsrc at all, and then it holds neither groups nor
  // problems: bytes of a binary file (a control character other than tab,
  // CR or LF), a line longer than kMaxLine, or more than kMostProblems
  // lines that can not be read. "" for a .newsrc.
  const std::string& Refusal() const { return refusal_; }
  void Add(Group group) { groups_.push_back(std::move(group)); }

  // Every group as one line, "name: ranges" or "name!"; "name:" without
  // ranges.
  std::string Text() const;
  // `old` with the lines of these groups in place of its own lines for
  // them (a group's later lines go), and the groups it lacks at the end.
  // Every other line stays byte for byte, whether it can be read or not.
  std::string MergedInto(std::string_view old) const;

 private:
  void ParseLine(size_t number, std::string_view line);
  static std::string LineOf(const Group& group);

  std::vector<Group> groups_;
  std::vector<Problem> problems_;
  std::string refusal_;
};

// Once the text is refused the rest is not looked at, so that a large file
// of something else costs little.
class Newsrc::Reader {
 public:
  void Feed(std::string_view bytes);
  bool Refused() const { return !newsrc_.refusal_.empty(); }
  // What was read; the last line may lack its line end.
  Newsrc Finish();

 private:
  void TakeLine(std::string_view line);
  void Refuse(std::string why);

  Newsrc newsrc_;
  std::string pending_;
  size_t number_ = 0;
  std::unordered_set<std::string> seen_;
};
