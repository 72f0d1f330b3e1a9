// SPDX-License-Identifier: GPL-3.0-or-later
// A file or folder opened for its attributes. Attribute NAME is the extended
// attribute "user.NAME" and holds exactly the bytes written, so getfattr and
// other tools see the same values the program does. The type code is not
// stored: a reader says which type it expects.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "kit/storage/StorageDefs.h"

class BDirectory;
class BEntry;

class BNode {
 public:
  BNode();
  explicit BNode(const char* path);
  BNode(const BDirectory* dir, const char* name);
  explicit BNode(const BEntry* entry);
  // A copy is a second descriptor on the same node.
  BNode(const BNode& other);
  BNode& operator=(const BNode& other);
  virtual ~BNode();

  status_t SetTo(const char* path);
  status_t SetTo(const BDirectory* dir, const char* name);
  status_t SetTo(const BEntry* entry);
  void Unset();
  status_t InitCheck() const;

  // Copies at most `length` bytes of the value from `offset` on and returns
  // how many it copied; a longer value is cut without error. A missing
  // attribute gives a negative status.
  ssize_t ReadAttr(const char* name, type_code type, off_t offset,
                   void* buffer, size_t length) const;
  // Replaces the whole value (offset must be 0) and returns the bytes
  // written or a negative status.
  ssize_t WriteAttr(const char* name, type_code type, off_t offset,
                    const void* buffer, size_t length);
  status_t RemoveAttr(const char* name);
  // The size of the whole value in bytes, or a negative status (missing).
  ssize_t AttrSize(const char* name) const;
  // The names of every attribute, as ReadAttr takes them.
  status_t GetAttrNames(std::vector<std::string>* names) const;

  // What the file system says of the open node.
  status_t GetStat(node_stat* info) const;
  // Sets the permission bits (0600...), whatever the umask was.
  status_t SetPermissions(uint32 permissions);
  // Waits until what was written is on the disk (a folder: its entries).
  status_t Sync();

 protected:
  int Descriptor() const { return fd_; }
  // Lets a derived class open relative to another node, such as a folder.
  static int DescriptorOf(const BNode& node) { return node.fd_; }
  // Takes ownership of `fd` (B_OK) or records why there is none.
  void Adopt(int fd);
  void Fail(status_t status);
  // Opens `name` relative to `dir` (or an absolute path when dir < 0).
  static int OpenAt(int dir, const char* name, int flags);
  // Fills `info` from a stat result (a struct stat).
  static void FillStat(const void* stat, node_stat* info);

 private:
  friend class BEntry;

  int fd_ = -1;
  status_t status_ = B_NO_INIT;
};
