// The .newsrc file that Unix news readers share: one line per group, the
// group's name, ":" (subscribed) or "!" (not subscribed), and the numbers
// of the articles read as ranges, "comp.lang.c: 1-120,123,125-130".
// Reading never fails as a whole: a line that can not be read is kept as a
// problem with its number, and the other lines still count.
#pragma once

#include <string>
#include <string_view>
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

  // A longer line is a problem, and its ranges are not looked at.
  static constexpr size_t kMaxLine = size_t(1) << 20;

  // Lines end in "\n" or "\r\n"; blank lines are skipped. A group name
  // must be usable as a folder name (IsSafeName); a group listed twice
  // keeps its first line.
  static Newsrc Parse(std::string_view text);

  const std::vector<Group>& Groups() const { return groups_; }
  const std::vector<Problem>& Problems() const { return problems_; }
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
};
