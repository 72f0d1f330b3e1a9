// SPDX-License-Identifier: GPL-3.0-or-later
// A name in a folder, kept as text: what a BEntry points at, handed around
// by value (for example in messages) and opened again later.
#pragma once

#include <string>

struct entry_ref {
  entry_ref() = default;
  entry_ref(const char* dirPath, const char* leaf)
      : directory(dirPath ? dirPath : ""), name(leaf ? leaf : "") {}

  bool operator==(const entry_ref&) const = default;

  std::string directory;  // absolute path of the folder
  std::string name;       // the entry's name in it
};
