// SPDX-License-Identifier: GPL-3.0-or-later
// Spell checking of an article as it is written, through Enchant 2 (the
// desktop's shared spell checker, over the system's Hunspell or Aspell
// dictionaries). A build without Enchant, or a language without a
// dictionary, works on without it; Open says why.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Speller {
 public:
  // The speller of `language` ("en_US"), or null with `why` saying so in
  // a sentence for the user.
  static std::unique_ptr<Speller> Open(const std::string& language, std::string* why);
  ~Speller();
  Speller(const Speller&) = delete;
  Speller& operator=(const Speller&) = delete;

  const std::string& Language() const { return language_; }
  bool IsCorrect(const std::string& word) const;
  std::vector<std::string> Suggestions(const std::string& word) const;
  void AddToDictionary(const std::string& word);

  // Whether the words of an article's line are checked: not in a quoted
  // line (">"), nor in the signature, from its "-- " line on. `state`
  // carries from line to line (0 before the first).
  static bool ChecksLine(const std::string& line, int* state);

 private:
  Speller(void* dictionary, std::string language);

  void* dictionary_;  // Enchant's dictionary
  std::string language_;
};
