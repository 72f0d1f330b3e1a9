#include "kit/storage/Directory.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kit/storage/Entry.h"
#include "kit/storage/File.h"
#include "kit/storage/PathUtil.h"

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY;

bool IsDotOrDotDot(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

BDirectory::BDirectory() = default;

BDirectory::BDirectory(const char* path) { SetTo(path); }

BDirectory::BDirectory(const BDirectory* dir, const char* path) {
  SetTo(dir, path);
}

BDirectory::BDirectory(const BEntry* entry) { SetTo(entry); }

BDirectory::BDirectory(const BDirectory& other) : BNode() { *this = other; }

BDirectory& BDirectory::operator=(const BDirectory& other) {
  if (this == &other) return *this;
  if (other.InitCheck() != B_OK) {
    Take(other.InitCheck(), {});
    return *this;
  }
  Take(OpenAt(DescriptorOf(other), ".", kDirFlags), other.path_);
  return *this;
}

BDirectory::~BDirectory() { CloseListing(); }

status_t BDirectory::SetTo(const char* path) {
  if (path == nullptr || path[0] == '\0') return Take(B_BAD_VALUE, {});
  return Take(OpenAt(-1, path, kDirFlags), storage_path::Normalize(path));
}

status_t BDirectory::SetTo(const BDirectory* dir, const char* path) {
  if (dir == nullptr || path == nullptr || path[0] == '\0')
    return Take(B_BAD_VALUE, {});
  if (dir->InitCheck() != B_OK) return Take(dir->InitCheck(), {});
  std::string full =
      path[0] == '/' ? path : storage_path::Join(dir->path_, path);
  // Opened before anything of ours changes: `dir` may be this object.
  return Take(OpenAt(DescriptorOf(*dir), path, kDirFlags),
              storage_path::Normalize(full));
}

status_t BDirectory::SetTo(const BEntry* entry) {
  if (entry == nullptr) return Take(B_BAD_VALUE, {});
  if (entry->InitCheck() != B_OK) return Take(entry->InitCheck(), {});
  return Take(OpenAt(entry->dirFd_, entry->name_.c_str(), kDirFlags),
              entry->path_);
}

void BDirectory::Unset() {
  CloseListing();
  path_.clear();
  BNode::Unset();
}

std::string BDirectory::Path() const { return path_; }

status_t BDirectory::GetEntry(BEntry* entry) const {
  if (entry == nullptr) return B_BAD_VALUE;
  if (InitCheck() != B_OK) return InitCheck();
  return entry->SetTo(path_.c_str());
}

status_t BDirectory::CreateDirectory(const char* path, BDirectory* out,
                                     uint32 permissions) {
  if (InitCheck() != B_OK) return InitCheck();
  if (path == nullptr || path[0] == '\0') return B_BAD_VALUE;
  if (mkdirat(Descriptor(), path, mode_t(permissions & 07777)) != 0)
    return -errno;
  return out ? out->SetTo(this, path) : B_OK;
}

status_t BDirectory::CreateFile(const char* path, BFile* out,
                                bool failIfExists) {
  if (InitCheck() != B_OK) return InitCheck();
  if (path == nullptr || path[0] == '\0') return B_BAD_VALUE;
  uint32 mode = B_READ_WRITE | B_CREATE_FILE;
  if (failIfExists) mode |= B_FAIL_IF_EXISTS;
  BFile file(this, path, mode);
  if (file.InitCheck() != B_OK) return file.InitCheck();
  if (out) *out = file;
  return B_OK;
}

status_t BDirectory::Rewind() {
  if (InitCheck() != B_OK) return InitCheck();
  if (listing_) rewinddir(listing_);
  return B_OK;
}

status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse) {
  if (entry == nullptr) return B_BAD_VALUE;
  if (InitCheck() != B_OK) return InitCheck();
  if (listing_ == nullptr) {
    // A descriptor of its own, so that listing never moves another
    // object's position on the same folder.
    int fd = OpenAt(Descriptor(), ".", kDirFlags);
    if (fd < 0) return fd;
    listing_ = fdopendir(fd);
    if (listing_ == nullptr) {
      status_t status = -errno;
      close(fd);
      return status;
    }
  }
  for (;;) {
    errno = 0;
    const dirent* item = readdir(listing_);
    if (item == nullptr) return errno != 0 ? -errno : B_ENTRY_NOT_FOUND;
    if (IsDotOrDotDot(item->d_name)) continue;
    return entry->SetTo(this, item->d_name, traverse);
  }
}

bool BDirectory::Contains(const char* path) const {
  if (InitCheck() != B_OK || path == nullptr || path[0] == '\0') return false;
  struct stat info;
  return fstatat(Descriptor(), path, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

status_t BDirectory::RenameEntry(const char* from, const char* to, bool replace) const {
  if (InitCheck() != B_OK) return InitCheck();
  if (from == nullptr || to == nullptr || from[0] == '\0' || to[0] == '\0') return B_BAD_VALUE;
  if (renameat2(Descriptor(), from, Descriptor(), to, replace ? 0 : RENAME_NOREPLACE) != 0) return -errno;
  return B_OK;
}

// Through /proc: linking by the descriptor itself (AT_EMPTY_PATH) is for
// privileged processes only.
status_t BDirectory::LinkUnnamed(const BFile& file, const char* name) const {
  if (InitCheck() != B_OK) return InitCheck();
  if (file.InitCheck() != B_OK) return file.InitCheck();
  if (name == nullptr || name[0] == '\0') return B_BAD_VALUE;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", DescriptorOf(file));
  if (linkat(AT_FDCWD, path, Descriptor(), name, AT_SYMLINK_FOLLOW) != 0) return -errno;
  return B_OK;
}

bool BDirectory::CanLinkUnnamed() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}

status_t BDirectory::Take(int fdOrStatus, std::string path) {
  CloseListing();
  if (fdOrStatus < 0) {
    path_.clear();
    Fail(fdOrStatus);
    return InitCheck();
  }
  Adopt(fdOrStatus);
  path_ = std::move(path);
  return B_OK;
}

void BDirectory::CloseListing() {
  if (listing_) closedir(listing_);
  listing_ = nullptr;
}
