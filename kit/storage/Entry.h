// SPDX-License-Identifier: GPL-3.0-or-later
// A name in a folder, whether or not anything exists under it yet. The
// folder is held open, so the entry's operations work relative to it.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

#include "kit/storage/StorageDefs.h"

class BDirectory;
class BPath;
struct entry_ref;

class BEntry {
 public:
  BEntry();
  BEntry(const BDirectory* dir, const char* path, bool traverse = false);
  explicit BEntry(const char* path, bool traverse = false);
  explicit BEntry(const entry_ref* ref, bool traverse = false);
  BEntry(const BEntry& other);
  BEntry& operator=(const BEntry& other);
  ~BEntry();

  // The folder part of the path must exist; the last name need not.
  // With `traverse`, an entry that is a symbolic link becomes its target.
  status_t SetTo(const BDirectory* dir, const char* path,
                 bool traverse = false);
  status_t SetTo(const char* path, bool traverse = false);
  status_t SetTo(const entry_ref* ref, bool traverse = false);
  void Unset();
  status_t InitCheck() const;

  bool Exists() const;
  // These look at the entry itself: a link is neither file nor folder.
  bool IsFile() const;
  bool IsDirectory() const;
  bool IsSymLink() const;

  // Of the entry itself: a link is not followed.
  status_t GetModificationTime(time_t* mtime) const;
  status_t GetSize(off_t* size) const;

  // `buffer` holds at least B_FILE_NAME_LENGTH bytes.
  status_t GetName(char* buffer) const;
  status_t GetPath(BPath* path) const;
  status_t GetRef(entry_ref* ref) const;
  status_t GetParent(BDirectory* dir) const;

  // Removes a file, link or empty folder; a folder with entries is refused
  // with B_DIRECTORY_NOT_EMPTY. The entry stays set to the name.
  status_t Remove();
  // Renames within the same folder (or to a relative path from it). An
  // existing target is replaced only with `clobber`, atomically.
  status_t Rename(const char* path, bool clobber = false);

 private:
  friend class BNode;
  friend class BFile;
  friend class BDirectory;

  status_t SetFromParent(int parentFd, const std::string& fullPath,
                         bool traverse);
  status_t Stat(struct stat* info) const;
  void Clear(status_t status);

  int dirFd_ = -1;
  std::string name_;
  std::string path_;
  status_t status_ = B_NO_INIT;
};
