// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "kit/storage/EntryRef.h"
#include "kit/storage/PathUtil.h"

namespace {

// Opens files by path, folder, entry or ref and moves bytes through the descriptor, reporting
// failures as negative status values. The SetTo forms lead to Open, which checks the mode, opens,
// hands the descriptor to the node base with Adopt and then looks at what it got; failures are
// recorded with Fail. The open mode is kept beside the descriptor in mode_, which goes back to 0
// when an open starts and is set once the file is accepted. IsReadable and IsWritable therefore
// need both a good InitCheck and the right access bits.
int OpenFlags(uint32 mode) {
  int flags = 0;
  switch (mode & B_ACCESS_MODE_MASK) {
    case B_WRITE_ONLY: flags = O_WRONLY; break;
    case B_READ_WRITE: flags = O_RDWR; break;
    default: flags = O_RDONLY; break;
  }
  if (mode & B_CREATE_FILE) flags |= O_CREAT;
  // O_EXCL has defined meaning only together with O_CREAT, so asking to fail on an existing file
  // also asks to create it.
  if (mode & B_FAIL_IF_EXISTS) flags |= O_CREAT | O_EXCL;
  if (mode & B_OPEN_AT_END) flags |= O_APPEND;
  if (mode & B_NO_FOLLOW) flags |= O_NOFOLLOW;
  return flags;
}

// Refuses unknown bits and the access value 3. OpenFlags turns access values it does not match
// into read-only, so a bad one has to be stopped before it gets there.
bool ValidMode(uint32 mode) {
  constexpr uint32 known = B_ACCESS_MODE_MASK | B_CREATE_FILE | B_ERASE_FILE |
                           B_OPEN_AT_END | B_FAIL_IF_EXISTS | B_NO_FOLLOW;
  return (mode & ~known) == 0 && (mode & B_ACCESS_MODE_MASK) != 3;
}

}  // namespace

BFile::BFile() = default;

BFile::BFile(const char* path, uint32 openMode) { SetTo(path, openMode); }

BFile::BFile(const BDirectory* dir, const char* path, uint32 openMode) {
  SetTo(dir, path, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode) { SetTo(entry, openMode); }

BFile::BFile(const entry_ref* ref, uint32 openMode) { SetTo(ref, openMode); }

BFile::BFile(const BFile& other) : BNode(other), mode_(other.mode_) {}

BFile& BFile::operator=(const BFile& other) {
  if (this == &other) return *this;
  BNode::operator=(other);
  // Duplicating the descriptor can fail in the base assignment; the mode is then 0 rather than one
  // that belongs to no open file.
  mode_ = InitCheck() == B_OK ? other.mode_ : 0;
  return *this;
}

BFile::~BFile() = default;

status_t BFile::SetTo(const char* path, uint32 openMode) {
  return Open(-1, path, openMode);
}

status_t BFile::SetTo(const BDirectory* dir, const char* path,
                      uint32 openMode) {
  // A null path makes Open fail with B_BAD_VALUE and reset mode_, so a null folder needs no
  // handling of its own.
  if (dir == nullptr) return Open(-1, nullptr, openMode);
  if (dir->InitCheck() != B_OK) {
    Fail(dir->InitCheck());
    mode_ = 0;
    return InitCheck();
  }
  return Open(DescriptorOf(*dir), path, openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode) {
  if (entry == nullptr || entry->InitCheck() != B_OK) {
    Fail(entry ? entry->InitCheck() : B_BAD_VALUE);
    mode_ = 0;
    return InitCheck();
  }
  // Opens relative to the folder the entry holds open, so this still finds the file after that
  // folder has been renamed.
  return Open(entry->dirFd_, entry->name_.c_str(), openMode);
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode) {
  if (ref == nullptr || ref->name.empty()) return Open(-1, nullptr, openMode);
  std::string path = storage_path::Join(ref->directory, ref->name);
  return Open(-1, path.c_str(), openMode);
}

void BFile::Unset() {
  BNode::Unset();
  mode_ = 0;
}

bool BFile::IsReadable() const {
  uint32 access = mode_ & B_ACCESS_MODE_MASK;
  return InitCheck() == B_OK && (access == B_READ_ONLY || access == B_READ_WRITE);
}

bool BFile::IsWritable() const {
  uint32 access = mode_ & B_ACCESS_MODE_MASK;
  return InitCheck() == B_OK && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}

// Makes one successful read at most, so fewer bytes than asked for can come back before the end of
// the file; only an interruption by a signal is retried.
ssize_t BFile::Read(void* buffer, size_t size) {
  if (InitCheck() != B_OK) return InitCheck();
  if (buffer == nullptr && size > 0) return B_BAD_VALUE;
  ssize_t got;
  do {
    got = read(Descriptor(), buffer, size);
  } while (got < 0 && errno == EINTR);
  return got < 0 ? -errno : got;
}

ssize_t BFile::Write(const void* buffer, size_t size) {
  if (InitCheck() != B_OK) return InitCheck();
  if (buffer == nullptr && size > 0) return B_BAD_VALUE;
  const char* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < size) {
    ssize_t put = write(Descriptor(), bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    // Bytes already written are reported in place of the error. If 6 of 10 bytes go out and the
    // next write fails, the result is 6, so callers must compare it with `size` to notice a short
    // write.
    if (put < 0) return done > 0 ? ssize_t(done) : -errno;
    // A write that moves nothing ends the loop, which would otherwise spin without progress.
    if (put == 0) break;
    done += size_t(put);
  }
  return ssize_t(done);
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size) {
  if (InitCheck() != B_OK) return InitCheck();
  if (position < 0 || (buffer == nullptr && size > 0)) return B_BAD_VALUE;
  ssize_t got;
  do {
    got = pread(Descriptor(), buffer, size, position);
  } while (got < 0 && errno == EINTR);
  return got < 0 ? -errno : got;
}

ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size) {
  if (InitCheck() != B_OK) return InitCheck();
  if (position < 0 || (buffer == nullptr && size > 0)) return B_BAD_VALUE;
  const char* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < size) {
    // The offset advances with the bytes done: at position 100, after 6 of 10 bytes, the next call
    // writes 4 bytes at 106.
    ssize_t put = pwrite(Descriptor(), bytes + done, size - done,
                         position + off_t(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return done > 0 ? ssize_t(done) : -errno;
    if (put == 0) break;
    done += size_t(put);
  }
  return ssize_t(done);
}

off_t BFile::Seek(off_t offset, uint32 seekMode) {
  if (InitCheck() != B_OK) return InitCheck();
  // Linux lseek knows further modes, such as SEEK_DATA; they are refused so that only the three
  // documented ones reach it.
  if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
    return B_BAD_VALUE;
  off_t position = lseek(Descriptor(), offset, int(seekMode));
  return position < 0 ? -errno : position;
}

off_t BFile::Position() const {
  if (InitCheck() != B_OK) return InitCheck();
  // Moving by 0 from the current position changes nothing and returns where it is.
  off_t position = lseek(Descriptor(), 0, SEEK_CUR);
  return position < 0 ? -errno : position;
}

status_t BFile::GetSize(off_t* size) const {
  if (size == nullptr) return B_BAD_VALUE;
  if (InitCheck() != B_OK) return InitCheck();
  struct stat info;
  if (fstat(Descriptor(), &info) != 0) return -errno;
  *size = info.st_size;
  return B_OK;
}

status_t BFile::SetSize(off_t size) {
  if (InitCheck() != B_OK) return InitCheck();
  if (size < 0) return B_BAD_VALUE;
  // Growing a file fills the new part with zero bytes. The position stays put, even when it now
  // lies past the end.
  return ftruncate(Descriptor(), size) == 0 ? B_OK : -errno;
}

status_t BFile::SetToUnnamed(const BDirectory* dir) {
  mode_ = 0;
  if (dir == nullptr || dir->InitCheck() != B_OK) {
    Fail(dir == nullptr ? B_BAD_VALUE : dir->InitCheck());
    return InitCheck();
  }
  // O_TMPFILE takes a folder rather than a file name, hence "."; leaving out O_EXCL is what allows
  // the file to be linked to a name later.
  int fd = OpenAt(DescriptorOf(*dir), ".", O_TMPFILE | O_RDWR);
  // Kernels without O_TMPFILE can see this as opening a folder for writing and answer EISDIR.
  // Folding these answers into one status gives callers a single value to test before falling
  // back.
  if (fd == -EISDIR || fd == -EINVAL) fd = -EOPNOTSUPP;
  if (fd < 0) {
    Fail(fd);
    return InitCheck();
  }
  Adopt(fd);
  mode_ = B_READ_WRITE;
  return B_OK;
}

// B_ERASE_FILE truncates after opening rather than with O_TRUNC, so that a
// file opened read-only is never emptied and a folder is refused first.
// Truncation leaves the extended attributes in place.
status_t BFile::Open(int dir, const char* path, uint32 openMode) {
  // Reset first, so that the failure returns below leave a file that is neither readable nor
  // writable.
  mode_ = 0;
  if (path == nullptr || path[0] == '\0' || !ValidMode(openMode)) {
    Fail(B_BAD_VALUE);
    return InitCheck();
  }
  int fd = OpenAt(dir, path, OpenFlags(openMode));
  if (fd < 0) {
    Fail(fd);
    return InitCheck();
  }
  Adopt(fd);
  // A file this call created is a new empty regular file: nothing to check.
  if (openMode & B_FAIL_IF_EXISTS) {
    mode_ = openMode;
    return InitCheck();
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    Fail(-errno);
    return InitCheck();
  }
  // The system lets a folder be opened read-only, so that case has to be caught here.
  if (S_ISDIR(info.st_mode)) {
    Fail(B_IS_A_DIRECTORY);
    return InitCheck();
  }
  // Must come before the erase step, because IsWritable reads mode_. With mode_ still 0 a
  // write-only file would not count as writable and would keep its content.
  mode_ = openMode;
  if ((openMode & B_ERASE_FILE) && IsWritable() && S_ISREG(info.st_mode) &&
      info.st_size > 0 && ftruncate(fd, 0) != 0) {
    Fail(-errno);
    mode_ = 0;
  }
  return InitCheck();
}
