// SPDX-License-Identifier: GPL-3.0-or-later
// An open folder: create files and folders in it, list its entries.
// Names given to it are relative to the folder's own descriptor, so a
// folder that is renamed while open keeps working.
#pragma once

#include <dirent.h>

#include <string>
#include <string_view>
#include <vector>

#include "kit/storage/Node.h"

class BFile;

class BDirectory : public BNode {
 public:
  BDirectory();
  explicit BDirectory(const char* path);
  BDirectory(const BDirectory* dir, const char* path);
  explicit BDirectory(const BEntry* entry);
  // A copy opens the same folder afresh: it lists entries on its own, so
  // copies used on different threads never disturb each other.
  BDirectory(const BDirectory& other);
  BDirectory& operator=(const BDirectory& other);
  ~BDirectory() override;

  status_t SetTo(const char* path);
  status_t SetTo(const BDirectory* dir, const char* path);
  status_t SetTo(const BEntry* entry);
  void Unset();

  // The folder's absolute path as it was opened, or "" when not open.
  std::string Path() const;
  status_t GetEntry(BEntry* entry) const;

  // Creates the last folder of a relative path ("Parchlet/server"); an
  // existing one gives B_FILE_EXISTS and is left alone. `permissions` are
  // narrowed by the umask. `out`, when given, is opened on the new folder.
  status_t CreateDirectory(const char* path, BDirectory* out,
                           uint32 permissions = 0777);
  // Creates a file opened read-write. A taken name fails with
  // B_FILE_EXISTS when `failIfExists`; otherwise the existing file is opened
  // with its content kept.
  status_t CreateFile(const char* path, BFile* out, bool failIfExists = false);

  // Listing: Rewind() and then GetNextEntry() until it returns anything but
  // B_OK (B_ENTRY_NOT_FOUND at the end). "." and ".." never come; the order
  // is the file system's.
  status_t Rewind();
  status_t GetNextEntry(BEntry* entry, bool traverse = false);
  // The names that start with `prefix` ("" for all), in folder order,
  // from the listing alone: no entry is looked at or opened.
  status_t ListNames(std::string_view prefix, std::vector<std::string>* names) const;
  // Every entry with what the file system says of it (links not
  // followed), in folder order, without opening anything; an entry that
  // goes between listing and looking is left out. A large folder is looked
  // at by a few threads at once. B_OK or why it can not be listed.
  struct Stat {
    std::string name;
    node_stat info;
  };
  status_t ListStats(std::vector<Stat>* entries) const;
  // What the file system says of the entry `name` itself (a link is not
  // followed): B_OK or why it can not be looked at.
  status_t StatEntry(const char* name, node_stat* info) const;

  // Whether an entry of that name (or relative path) exists; links are not
  // followed.
  bool Contains(const char* path) const;
  // Renames entry `from` of this folder to `to` in one step. Without
  // `replace` a taken name gives B_FILE_EXISTS and nothing changes.
  status_t RenameEntry(const char* from, const char* to, bool replace) const;
  // Gives a file made by BFile::SetToUnnamed in this folder the name
  // `name`, in one step; a taken name gives B_FILE_EXISTS.
  status_t LinkUnnamed(const BFile& file, const char* name) const;
  // Whether LinkUnnamed can work here: it needs /proc.
  static bool CanLinkUnnamed();

 private:
  // Becomes the folder open on `fdOrStatus`, or unusable with that status
  // when it is negative.
  status_t Take(int fdOrStatus, std::string path);
  void CloseListing();
  status_t OpenListing();
  void StatAll(std::vector<Stat>* entries) const;

  std::string path_;
  DIR* listing_ = nullptr;
};
