// SPDX-License-Identifier: GPL-3.0-or-later
// What a text view asks about the words it shows, so that it can underline
// the misspelt ones and offer better ones. The view finds the words; the
// speller says which lines count and which words are right.
#pragma once

#include <string>
#include <vector>

class TextSpeller {
 public:
  virtual ~TextSpeller() = default;

  // Whether the words of `line` (UTF-8, without its line end) are checked.
  // `state` goes from each line to the next: 0 before the first one.
  virtual bool ChecksLine(const std::string& line, int* state) const = 0;
  virtual bool IsCorrect(const std::string& word) = 0;
  // Better words, the likeliest first; none when there are none.
  virtual std::vector<std::string> Suggestions(const std::string& word) = 0;
  // The word counts as right from now on, here and in later runs.
  virtual void AddToDictionary(const std::string& word) = 0;
};
