// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/support/Translation.h"

#include <atomic>

namespace translation {
namespace {
// Holds the process-wide lookup function and builds sentences with it. Said looks up the sentence
// first and fills it afterwards, so the catalogue is asked for the pattern with its places, never
// for finished text. Without a lookup the pattern is used as written.
std::atomic<Lookup> installed{nullptr};
}  // namespace

void SetLookup(Lookup lookup) { installed.store(lookup); }

std::string Translated(const char* context, const char* text) {
  Lookup lookup = installed.load();
  return lookup ? lookup(context, text) : std::string(text);
}

std::string Fill(std::string pattern, const std::vector<std::string>& values) {
  // From the highest place down, so that %1 never eats the start of %10.
  for (size_t i = values.size(); i > 0; --i) {
    const std::string mark = "%" + std::to_string(i);
    // The search goes on behind the inserted value, so a value that holds its own mark does not
    // loop forever.
    for (size_t at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark, at + values[i - 1].size()))
      pattern.replace(at, mark.size(), values[i - 1]);
  }
  return pattern;
}

std::string Said(const char* context, const char* sentence, const std::vector<std::string>& values) {
  return Fill(Translated(context, sentence), values);
}

}  // namespace translation
