// SPDX-License-Identifier: GPL-3.0-or-later
// A file posted in several articles: their subjects carry a part counter,
// "(1/12)", "[01/12]", "yEnc (1/12)", and agree in the rest of the subject
// and in the author. Gathered, such articles are one file with its parts
// present or missing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/messaging/SupportDefs.h"

struct PartCounter {
  int32 part = 0;
  int32 total = 0;
  // The subject without the counter, blanks around it dropped.
  std::string rest;
};

// The subject's last "(n/m)" or "[n/m]"; nothing when it has none, or one
// that counts no parts (m < 2, n outside 1..m) or the subject answers
// ("Re:").
std::optional<PartCounter> ReadPartCounter(std::string_view subject);

struct BinarySet {
  static constexpr size_t kMissing = size_t(-1);

  // What the subject names: the text in its first quotes, else its rest
  // without a trailing "yEnc" or "-".
  std::string name;
  std::string rest;
  std::string author;
  int32 total = 0;
  // Part number (from 1) to the index of its article; the parts missing
  // are not there.
  std::map<int32, size_t> parts;

  int32 Total() const { return total; }
  int32 Present() const { return int32(parts.size()); }
  // The numbers of the missing parts, the first `limit` of them.
  std::vector<int32> Missing(size_t limit = SIZE_MAX) const;
  // The first article present.
  size_t Lead() const;
  // "name — 12 of 12 parts", "name — 9 of 12 parts, missing 3, 7, 12".
  std::string Label() const;
  // "3, 7, 12" (the first few, then "…").
  static std::string NumberList(const std::vector<int32>& numbers, size_t more = 0);
};

struct BinaryCandidate {
  std::string_view subject;
  std::string_view author;
};

// The sets among the articles, in the order of their first article. Of
// two articles with the same part, the earlier one in `articles` counts.
std::vector<BinarySet> GatherBinaries(const std::vector<BinaryCandidate>& articles);
