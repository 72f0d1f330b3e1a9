// SPDX-License-Identifier: GPL-3.0-or-later
// A file opened for its content, with an open mode from StorageDefs.h.
#pragma once

#include <sys/types.h>

#include "kit/storage/Node.h"

struct entry_ref;

class BFile : public BNode {
 public:
  BFile();
  BFile(const char* path, uint32 openMode);
  BFile(const BDirectory* dir, const char* path, uint32 openMode);
  BFile(const BEntry* entry, uint32 openMode);
  BFile(const entry_ref* ref, uint32 openMode);
  // A copy is a second object on the same open file: it shares the
  // position, as a duplicated descriptor does.
  BFile(const BFile& other);
  BFile& operator=(const BFile& other);
  ~BFile() override;

  status_t SetTo(const char* path, uint32 openMode);
  status_t SetTo(const BDirectory* dir, const char* path, uint32 openMode);
  status_t SetTo(const BEntry* entry, uint32 openMode);
  status_t SetTo(const entry_ref* ref, uint32 openMode);
  void Unset();
  // A new file in `dir` without a name, read-write: it vanishes when
  // closed unless BDirectory::LinkUnnamed gives it one. -EOPNOTSUPP
  // where the file system has no such files.
  status_t SetToUnnamed(const BDirectory* dir);

  bool IsReadable() const;
  bool IsWritable() const;

  // Bytes moved (0 at the end of the file) or a negative status. Write
  // keeps going until all is written or the system refuses.
  ssize_t Read(void* buffer, size_t size);
  ssize_t Write(const void* buffer, size_t size);
  // At an offset, without moving the position. In a file opened with
  // B_OPEN_AT_END every write lands at the end whatever the offset.
  ssize_t ReadAt(off_t position, void* buffer, size_t size);
  ssize_t WriteAt(off_t position, const void* buffer, size_t size);

  // `seekMode` is SEEK_SET, SEEK_CUR or SEEK_END; returns the new position
  // or a negative status.
  off_t Seek(off_t offset, uint32 seekMode);
  off_t Position() const;
  status_t GetSize(off_t* size) const;
  status_t SetSize(off_t size);

 private:
  status_t Open(int dir, const char* path, uint32 openMode);

  uint32 mode_ = 0;
};
