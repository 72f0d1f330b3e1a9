// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/Node.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"

namespace {

// Linux limits an attribute name, prefix included, to 255 bytes.
constexpr size_t kMaxXattrName = 255;
// XattrName puts this in front before each system call and GetAttrNames takes it off again, so
// callers never see it. Changing it would cut the program off from attributes already written.
constexpr char kPrefix[] = "user.";

status_t XattrName(const char* name, std::string* out) {
  // A null or empty name is refused here, before it could become the bare prefix "user.".
  if (name == nullptr || name[0] == '\0') return B_BAD_VALUE;
  *out = kPrefix;
  *out += name;
  // The limit counts the five bytes of "user.", so a caller's name may have 250 bytes: 250 + 5 =
  // 255 passes, 251 gives B_NAME_TOO_LONG.
  if (out->size() > kMaxXattrName) return B_NAME_TOO_LONG;
  return B_OK;
}

// The whole value, however large; ERANGE means it grew between the calls.
ssize_t ReadWholeXattr(int fd, const std::string& name,
                       std::vector<char>* value) {
  for (;;) {
    ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return -errno;
    value->resize(size_t(size));
    ssize_t got = fgetxattr(fd, name.c_str(), value->data(), value->size());
    if (got >= 0) {
      // The value may also have shrunk since its size was asked; without this cut, stale zero
      // bytes would stay at the end.
      value->resize(size_t(got));
      return got;
    }
    if (errno != ERANGE) return -errno;
  }
}

}  // namespace

BNode::BNode() = default;

BNode::BNode(const char* path) { SetTo(path); }

BNode::BNode(const BDirectory* dir, const char* name) { SetTo(dir, name); }

BNode::BNode(const BEntry* entry) { SetTo(entry); }

// The member defaults (no descriptor, B_NO_INIT) are in place before this assignment runs, so
// Adopt or Fail finds no old descriptor to close.
BNode::BNode(const BNode& other) { *this = other; }

BNode& BNode::operator=(const BNode& other) {
  if (this == &other) return *this;
  // A source without a descriptor hands on its status, so the copy reports the same reason for
  // being unusable.
  if (other.fd_ < 0) {
    Fail(other.status_);
    return *this;
  }
  // The duplicate shares the open file but has its own number, so each object closes its own. The
  // close-on-exec flag does not carry over with a plain dup, hence F_DUPFD_CLOEXEC.
  int fd = fcntl(other.fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    Fail(-errno);
  else
    Adopt(fd);
  return *this;
}

BNode::~BNode() { Unset(); }

// O_NONBLOCK so that a node that is a FIFO never holds up the caller; a node
// is never read through this descriptor.
status_t BNode::SetTo(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    Fail(B_BAD_VALUE);
    return status_;
  }
  // Read-only is enough even for WriteAttr and SetPermissions: the kernel checks those against the
  // node's owner and permissions, not the open mode. The new node is opened before the old
  // descriptor is closed.
  int fd = OpenAt(-1, path, O_RDONLY | O_NONBLOCK);
  // OpenAt gives a descriptor or a negative errno, which becomes the status as it is. A failed
  // SetTo also lets go of the node held before.
  fd < 0 ? Fail(fd) : Adopt(fd);
  return status_;
}

status_t BNode::SetTo(const BDirectory* dir, const char* name) {
  if (dir == nullptr || name == nullptr || name[0] == '\0') {
    Fail(B_BAD_VALUE);
    return status_;
  }
  if (dir->InitCheck() != B_OK) {
    // The folder's own error is passed on, so the caller learns why the folder was unusable.
    Fail(dir->InitCheck());
    return status_;
  }
  int fd = OpenAt(dir->Descriptor(), name, O_RDONLY | O_NONBLOCK);
  fd < 0 ? Fail(fd) : Adopt(fd);
  return status_;
}

status_t BNode::SetTo(const BEntry* entry) {
  if (entry == nullptr) {
    Fail(B_BAD_VALUE);
    return status_;
  }
  if (entry->InitCheck() != B_OK) {
    Fail(entry->InitCheck());
    return status_;
  }
  int fd = OpenAt(entry->dirFd_, entry->name_.c_str(), O_RDONLY | O_NONBLOCK);
  fd < 0 ? Fail(fd) : Adopt(fd);
  return status_;
}

void BNode::Unset() { Fail(B_NO_INIT); }

status_t BNode::InitCheck() const { return status_; }

ssize_t BNode::ReadAttr(const char* name, type_code, off_t offset,
                        void* buffer, size_t length) const {
  if (fd_ < 0) return status_;
  std::string xname;
  if (status_t err = XattrName(name, &xname); err != B_OK) return err;
  if (offset < 0 || (buffer == nullptr && length > 0)) return B_BAD_VALUE;
  // A length of 0 must not come this way: fgetxattr would then return the value's size, which
  // reads as bytes copied.
  if (offset == 0 && length > 0) {
    // The common case: the value fits the caller's buffer.
    ssize_t got = fgetxattr(fd_, xname.c_str(), buffer, length);
    if (got >= 0) return got;
    // ERANGE means the buffer is shorter than the value. The kernel does not cut a value, so it is
    // read whole below and cut here.
    if (errno != ERANGE) return -errno;
  }
  std::vector<char> value;
  ssize_t size = ReadWholeXattr(fd_, xname, &value);
  if (size < 0) return size;
  if (offset >= size) return 0;
  // With a value of 10 bytes, offset 4 and length 100, min(100, 6) copies 6 bytes.
  size_t count = std::min(length, size_t(size - offset));
  // With a length of 0 the buffer may be null, which memcpy must not be given.
  if (count > 0) std::memcpy(buffer, value.data() + offset, count);
  return ssize_t(count);
}

ssize_t BNode::WriteAttr(const char* name, type_code, off_t offset,
                         const void* buffer, size_t length) {
  if (fd_ < 0) return status_;
  std::string xname;
  if (status_t err = XattrName(name, &xname); err != B_OK) return err;
  // A value is always replaced whole; writing into its middle is not offered.
  if (offset != 0 || (buffer == nullptr && length > 0)) return B_BAD_VALUE;
  // Flag 0 creates the attribute or replaces it, whichever applies. A null buffer with length 0
  // stores an empty value, which is not the same as a missing one.
  if (fsetxattr(fd_, xname.c_str(), buffer, length, 0) != 0) return -errno;
  return ssize_t(length);
}

status_t BNode::RemoveAttr(const char* name) {
  if (fd_ < 0) return status_;
  std::string xname;
  if (status_t err = XattrName(name, &xname); err != B_OK) return err;
  return fremovexattr(fd_, xname.c_str()) == 0 ? B_OK : -errno;
}

ssize_t BNode::AttrSize(const char* name) const {
  if (fd_ < 0) return status_;
  std::string xname;
  if (status_t err = XattrName(name, &xname); err != B_OK) return err;
  ssize_t size = fgetxattr(fd_, xname.c_str(), nullptr, 0);
  return size < 0 ? -errno : size;
}

status_t BNode::GetAttrNames(std::vector<std::string>* names) const {
  // Cleared before the first check, so a failure never leaves names from an earlier call. `names`
  // must not be null.
  names->clear();
  if (fd_ < 0) return status_;
  std::vector<char> list;
  // ERANGE: the list grew between the calls.
  for (;;) {
    ssize_t size = flistxattr(fd_, nullptr, 0);
    if (size < 0) return -errno;
    list.resize(size_t(size));
    size = flistxattr(fd_, list.data(), list.size());
    if (size >= 0) {
      list.resize(size_t(size));
      break;
    }
    if (errno != ERANGE) return -errno;
  }
  const size_t prefix = std::strlen(kPrefix);
  // The kernel returns the names one after another, each ended by a NUL. For "user.a" the string
  // takes 6 bytes and `at` moves by 7, to the next name.
  for (size_t at = 0; at < list.size();) {
    std::string name(list.data() + at);
    at += name.size() + 1;
    // Names of other namespaces, such as "security.", are left out, as ReadAttr could not reach
    // them.
    if (name.compare(0, prefix, kPrefix) == 0 && name.size() > prefix) names->push_back(name.substr(prefix));
  }
  return B_OK;
}

status_t BNode::SetPermissions(uint32 permissions) {
  if (fd_ < 0) return status_;
  // The mask keeps the permission, set-id and sticky bits and drops file type bits, so an st_mode
  // value can be passed in.
  return fchmod(fd_, mode_t(permissions & 07777)) == 0 ? B_OK : -errno;
}

status_t BNode::Sync() {
  if (fd_ < 0) return status_;
  return fsync(fd_) == 0 ? B_OK : -errno;
}

status_t BNode::GetStat(node_stat* info) const {
  if (info == nullptr) return B_BAD_VALUE;
  if (fd_ < 0) return status_;
  struct stat result;
  if (fstat(fd_, &result) != 0) return -errno;
  FillStat(&result, info);
  return B_OK;
}

void BNode::FillStat(const void* stat, node_stat* info) {
  const auto& result = *static_cast<const struct stat*>(stat);
  // Seconds are widened to int64 before the multiplication: 5 s and 7 ns give 5000000007.
  auto nanoseconds = [](const timespec& time) { return int64(time.tv_sec) * 1000000000 + time.tv_nsec; };
  info->device = uint64(result.st_dev);
  info->inode = uint64(result.st_ino);
  info->size = int64(result.st_size);
  info->modified = nanoseconds(result.st_mtim);
  info->changed = nanoseconds(result.st_ctim);
  info->isFile = S_ISREG(result.st_mode);
  info->isDirectory = S_ISDIR(result.st_mode);
}

// `fd` must be open and not the one already held, since that one is closed first.
void BNode::Adopt(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  status_ = B_OK;
}

// Keeps the pair in step: no descriptor goes with a status other than B_OK, so `status` must not
// be B_OK. The methods above test fd_ and return status_ on the strength of this.
void BNode::Fail(status_t status) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  status_ = status;
}

int BNode::OpenAt(int dir, const char* name, int flags) {
  int fd;
  do {
    // The mode counts only when `flags` creates a file, and the umask still narrows it. An
    // absolute `name` makes openat ignore the folder.
    fd = openat(dir < 0 ? AT_FDCWD : dir, name, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? -errno : fd;
}
