// SPDX-License-Identifier: GPL-3.0-or-later
// Joins the parts of a file posted in several articles into one file of a
// folder: yEnc parts each at the offset their "=ypart" gives, uuencoded
// ones one after the other; each part's CRC is checked, and the whole
// file's where every part is there. Parts are read and written a piece at
// a time, so the file can be far larger than memory; it gets its name only
// once it is written (saved_file).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "attachments/SavedFile.h"

struct JoinedBinary {
  enum class Whole { kUnchecked, kGood, kDamaged };

  saved_file::Result saved;
  // Nothing could be joined: why, in a sentence ("" when it was).
  std::string failure;
  uint64 bytes = 0;
  int32 total = 0;
  std::vector<int32> missing;
  // Parts whose CRC or size differ, or that hold no encoded part.
  std::vector<int32> damaged;
  Whole whole = Whole::kUnchecked;

  bool Saved() const { return failure.empty() && saved.status == B_OK; }
  // "12 of 12 parts, CRC good", "9 of 12 parts: missing 3, 7, 12; damaged 5".
  std::string Summary() const;
};

namespace binary_join {

// Called before each part with the parts done and the number given;
// false stops the join (nothing is kept).
using Progress = std::function<bool(size_t done, size_t count)>;

// The file name the first part's encoded block gives ("" without one).
std::string NameInParts(const std::map<int32, std::string>& parts);

// `parts` maps part numbers (from 1) to the article files that hold their
// bodies; `total` is how many parts the file has.
JoinedBinary Join(int32 total, const std::map<int32, std::string>& parts, const BDirectory& folder,
                  const std::string& name, saved_file::Existing existing, const Progress& progress = {});

}  // namespace binary_join
