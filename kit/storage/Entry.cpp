// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/Entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/storage/Directory.h"
#include "kit/storage/EntryRef.h"
#include "kit/storage/Path.h"
#include "kit/storage/PathUtil.h"

namespace {

// O_PATH is enough for the *at() calls and needs no read permission.
int OpenParent(int dir, const char* path) {
  // Returns a descriptor the caller must close or hand on, or a negative errno value, so one int
  // carries both results and SetFromParent can sort them out. O_DIRECTORY makes a path that is not
  // a folder fail here.
  int fd;
  do {
    fd = openat(dir, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? -errno : fd;
}

// A relative path split into its folder part ("." when none) and its last
// name, ignoring trailing slashes.
struct Split {
  std::string parent;
  std::string leaf;
};

// Takes its argument by value because it trims the text. "Parchlet/server/" loses its last slash
// and splits at index 8 into "Parchlet" and "server"; "notes" has no slash and gives "." and
// "notes".
Split SplitRelative(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return Split{std::string("."), path};
  // A leading slash alone stays: "/x" has the folder "/".
  return Split{path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

}  // namespace

BEntry::BEntry() = default;

BEntry::BEntry(const BDirectory* dir, const char* path, bool traverse) {
  SetTo(dir, path, traverse);
}

BEntry::BEntry(const char* path, bool traverse) { SetTo(path, traverse); }

BEntry::BEntry(const entry_ref* ref, bool traverse) { SetTo(ref, traverse); }

// The member initializers have already set dirFd_ to -1, so the Clear inside the assignment has no
// descriptor to close.
BEntry::BEntry(const BEntry& other) { *this = other; }

BEntry& BEntry::operator=(const BEntry& other) {
  // Without this test the later Clear would empty name_ and path_ before they were copied from the
  // same object.
  if (this == &other) return *this;
  if (other.dirFd_ < 0) {
    Clear(other.status_);
    return *this;
  }
  // Each entry closes its own descriptor in Clear, so a copy needs a duplicate; sharing the number
  // would leave one entry with a closed folder. The duplicate is made before the old state is
  // dropped.
  int fd = fcntl(other.dirFd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    Clear(-errno);
    return *this;
  }
  Clear(B_NO_INIT);
  dirFd_ = fd;
  name_ = other.name_;
  path_ = other.path_;
  status_ = B_OK;
  return *this;
}

BEntry::~BEntry() { Clear(B_NO_INIT); }

// Opens the parent relative to the folder's descriptor, while the full path is worked out as text
// for path_ and name_. An absolute path does not need the folder and goes to the overload that
// takes only a path.
status_t BEntry::SetTo(const BDirectory* dir, const char* path,
                       bool traverse) {
  if (dir == nullptr || path == nullptr || path[0] == '\0') {
    Clear(B_BAD_VALUE);
    return status_;
  }
  if (path[0] == '/') return SetTo(path, traverse);
  if (dir->InitCheck() != B_OK) {
    Clear(dir->InitCheck());
    return status_;
  }
  std::string full = storage_path::Normalize(storage_path::Join(dir->Path(), path));
  Split split = SplitRelative(path);
  // "x/.." and the like name some other folder; the full path says which.
  if (split.leaf == "." || split.leaf == "..")
    return SetTo(full.c_str(), traverse);
  return SetFromParent(OpenParent(dir->fd_, split.parent.c_str()), full,
                       traverse);
}

status_t BEntry::SetTo(const char* path, bool traverse) {
  if (path == nullptr || path[0] == '\0') {
    Clear(B_BAD_VALUE);
    return status_;
  }
  std::string full = storage_path::Normalize(path);
  // The root has no name in a folder above it.
  if (full.empty() || full == "/") {
    Clear(B_BAD_VALUE);
    return status_;
  }
  // Only the parent is opened, so the last name may be missing; a missing parent comes back as a
  // negative status and ends up in status_.
  std::string parent = storage_path::Parent(full);
  return SetFromParent(OpenParent(AT_FDCWD, parent.c_str()), full, traverse);
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse) {
  if (ref == nullptr || ref->directory.empty() || ref->name.empty()) {
    Clear(B_BAD_VALUE);
    return status_;
  }
  // A ref holds only text, so its folder is looked up anew here and fails if it has gone since the
  // ref was made.
  std::string path = storage_path::Join(ref->directory, ref->name);
  return SetTo(path.c_str(), traverse);
}

void BEntry::Unset() { Clear(B_NO_INIT); }

status_t BEntry::InitCheck() const { return status_; }

// Any failure counts as "no": an unset entry and a lookup refused by the system both give false,
// as does a missing name.
bool BEntry::Exists() const {
  struct stat info;
  return Stat(&info) == B_OK;
}

bool BEntry::IsFile() const {
  struct stat info;
  return Stat(&info) == B_OK && S_ISREG(info.st_mode);
}

bool BEntry::IsDirectory() const {
  struct stat info;
  return Stat(&info) == B_OK && S_ISDIR(info.st_mode);
}

bool BEntry::IsSymLink() const {
  struct stat info;
  return Stat(&info) == B_OK && S_ISLNK(info.st_mode);
}

status_t BEntry::GetName(char* buffer) const {
  if (buffer == nullptr) return B_BAD_VALUE;
  if (status_ != B_OK) return status_;
  // The buffer must also take the terminating zero, so a name of exactly B_FILE_NAME_LENGTH bytes
  // is already too long.
  if (name_.size() >= size_t(B_FILE_NAME_LENGTH)) return B_NAME_TOO_LONG;
  std::memcpy(buffer, name_.c_str(), name_.size() + 1);
  return B_OK;
}

status_t BEntry::GetPath(BPath* path) const {
  if (path == nullptr) return B_BAD_VALUE;
  if (status_ != B_OK) return status_;
  return path->SetTo(path_.c_str());
}

status_t BEntry::GetRef(entry_ref* ref) const {
  if (ref == nullptr) return B_BAD_VALUE;
  if (status_ != B_OK) return status_;
  ref->directory = storage_path::Parent(path_);
  ref->name = name_;
  return B_OK;
}

status_t BEntry::GetParent(BDirectory* dir) const {
  if (dir == nullptr) return B_BAD_VALUE;
  if (status_ != B_OK) return status_;
  // The folder is opened afresh by path: dirFd_ was opened with O_PATH, which does not allow
  // reading a listing.
  return dir->SetTo(storage_path::Parent(path_).c_str());
}

status_t BEntry::GetModificationTime(time_t* mtime) const {
  struct stat info;
  if (status_t err = Stat(&info); err != B_OK) return err;
  *mtime = info.st_mtime;
  return B_OK;
}

status_t BEntry::GetSize(off_t* size) const {
  struct stat info;
  if (status_t err = Stat(&info); err != B_OK) return err;
  *size = info.st_size;
  return B_OK;
}

status_t BEntry::Remove() {
  struct stat info;
  if (status_t err = Stat(&info); err != B_OK) return err;
  // unlinkat removes a folder only with AT_REMOVEDIR and anything else only without it, so the
  // type must be known first. A link to a folder counts as a link and is removed itself.
  int flags = S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0;
  if (unlinkat(dirFd_, name_.c_str(), flags) == 0) return B_OK;
  // Some file systems say EEXIST for a folder that still has entries.
  if (errno == ENOTEMPTY || errno == EEXIST) return B_DIRECTORY_NOT_EMPTY;
  return -errno;
}

status_t BEntry::Rename(const char* path, bool clobber) {
  if (status_ != B_OK) return status_;
  if (path == nullptr || path[0] == '\0') return B_BAD_VALUE;
  // The target is built before the rename because SetTo needs it afterwards, and path_ still names
  // the old place. For path_ "/a/b", the new name "c" gives "/a/c".
  std::string target =
      path[0] == '/' ? storage_path::Normalize(path)
                     : storage_path::Normalize(
                           storage_path::Join(storage_path::Parent(path_), path));
  // RENAME_NOREPLACE lets the kernel check for a taken name and rename in one step; a separate
  // Exists() test would leave a gap in which another process could take the name.
  unsigned flags = clobber ? 0 : RENAME_NOREPLACE;
  if (renameat2(dirFd_, name_.c_str(), dirFd_, path, flags) != 0)
    return -errno;
  // On success the entry moves on to the new name; when the rename fails it returns earlier and
  // stays set to the old one.
  return SetTo(target.c_str());
}

// Takes over `parentFd`, which is either an open folder or a negative status to record. `fullPath`
// must not refer to this entry's own path_, since Clear empties that before it is copied.
status_t BEntry::SetFromParent(int parentFd, const std::string& fullPath,
                               bool traverse) {
  if (parentFd < 0) {
    Clear(parentFd);
    return status_;
  }
  Clear(B_NO_INIT);
  dirFd_ = parentFd;
  path_ = fullPath;
  name_ = storage_path::Leaf(fullPath);
  status_ = B_OK;
  if (traverse && IsSymLink()) {
    // realpath resolves the whole chain of links, so the nested SetTo runs without `traverse` and
    // can not recurse further.
    char resolved[PATH_MAX];
    // A dangling link stays the entry it is.
    if (realpath(path_.c_str(), resolved) != nullptr) return SetTo(resolved);
  }
  return status_;
}

// The type tests, size, time and Remove all rest on this lookup. AT_SYMLINK_NOFOLLOW is what lets
// IsSymLink see a link at all.
status_t BEntry::Stat(struct stat* info) const {
  if (status_ != B_OK) return status_;
  if (fstatat(dirFd_, name_.c_str(), info, AT_SYMLINK_NOFOLLOW) != 0)
    return -errno;
  return B_OK;
}

// Resetting dirFd_ to -1 keeps a second Clear from closing a number the system may have given to
// another file by then.
void BEntry::Clear(status_t status) {
  if (dirFd_ >= 0) close(dirFd_);
  dirFd_ = -1;
  name_.clear();
  path_.clear();
  status_ = status;
}
