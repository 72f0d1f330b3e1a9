// SPDX-License-Identifier: GPL-3.0-or-later
// An absolute path held as text, without "." or ".." parts; the disk is not
// consulted, so the path may name something that does not exist yet.
#pragma once

#include <string>

#include "kit/storage/StorageDefs.h"

class BDirectory;
class BEntry;

class BPath {
 public:
  BPath();
  // A relative `path` is taken from the working folder; `leaf`, when
  // given, is appended.
  explicit BPath(const char* path, const char* leaf = nullptr);
  BPath(const BDirectory* dir, const char* leaf);
  explicit BPath(const BEntry* entry);

  status_t SetTo(const char* path, const char* leaf = nullptr);
  status_t SetTo(const BDirectory* dir, const char* leaf);
  status_t SetTo(const BEntry* entry);
  void Unset();
  status_t InitCheck() const;

  // Adds a relative path below this one; an absolute one is refused.
  status_t Append(const char* leaf);

  // "" while not set, so that a caller never gets a null text.
  const char* Path() const;
  // The last name; "" for the root and while not set.
  const char* Leaf() const;
  // The root has no parent: B_ENTRY_NOT_FOUND.
  status_t GetParent(BPath* parent) const;

  bool operator==(const BPath& other) const;

 private:
  std::string path_;
  status_t status_ = B_NO_INIT;
};
