// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/Directory.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "kit/storage/Entry.h"
#include "kit/storage/File.h"
#include "kit/storage/PathUtil.h"

namespace {

// Opens folders and works on their entries relative to the open descriptor. Every way of setting a
// folder ends in Take, which replaces descriptor, path and listing together. GetNextEntry walks a
// listing stream that is opened on first use and kept between calls, while ListNames opens one of
// its own each time. ListStats builds on ListNames and lets StatAll fill in the details, on
// several threads when the folder is large.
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
    // The copy of a failed object fails with the same status.
    Take(other.InitCheck(), {});
    return *this;
  }
  // Opening "." anew instead of duplicating the descriptor gives the copy a read position of its
  // own. A listing under way is not carried over.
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
  // Goes by the remembered path, not the descriptor, so after the folder is renamed the entry
  // still names the old place.
  return entry->SetTo(path_.c_str());
}

status_t BDirectory::CreateDirectory(const char* path, BDirectory* out,
                                     uint32 permissions) {
  if (InitCheck() != B_OK) return InitCheck();
  if (path == nullptr || path[0] == '\0') return B_BAD_VALUE;
  // The mask keeps the permission, set-id and sticky bits; the process's umask still takes its
  // share.
  if (mkdirat(Descriptor(), path, mode_t(permissions & 07777)) != 0)
    return -errno;
  // A failure here comes from opening the folder, which by then exists.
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
  // Assigned only after the open succeeded, so a failure leaves `out` as it was.
  if (out) *out = file;
  return B_OK;
}

status_t BDirectory::Rewind() {
  if (InitCheck() != B_OK) return InitCheck();
  // Without a stream there is nothing to do: the next GetNextEntry opens one at the start.
  if (listing_) rewinddir(listing_);
  return B_OK;
}

status_t BDirectory::OpenListing() {
  if (InitCheck() != B_OK) return InitCheck();
  if (listing_ != nullptr) return B_OK;
  // A descriptor of its own, so that listing never moves another object's
  // position on the same folder.
  int fd = OpenAt(Descriptor(), ".", kDirFlags);
  if (fd < 0) return fd;
  // On success the stream owns `fd` and closedir will close it; on failure it is still ours to
  // close, after errno is saved.
  listing_ = fdopendir(fd);
  if (listing_ != nullptr) return B_OK;
  status_t status = -errno;
  close(fd);
  return status;
}

status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse) {
  if (entry == nullptr) return B_BAD_VALUE;
  if (status_t status = OpenListing(); status != B_OK) return status;
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // must be zero before each call.
    errno = 0;
    const dirent* item = readdir(listing_);
    if (item == nullptr) return errno != 0 ? -errno : B_ENTRY_NOT_FOUND;
    if (IsDotOrDotDot(item->d_name)) continue;
    // The stream has already moved on, so even if this fails the next call goes to the following
    // entry.
    return entry->SetTo(this, item->d_name, traverse);
  }
}

status_t BDirectory::ListNames(std::string_view prefix, std::vector<std::string>* names) const {
  if (names == nullptr) return B_BAD_VALUE;
  names->clear();
  if (InitCheck() != B_OK) return InitCheck();
  // A stream of its own leaves the position of GetNextEntry alone. Names come in the order the
  // file system gives them, not sorted.
  int fd = OpenAt(Descriptor(), ".", kDirFlags);
  if (fd < 0) return fd;
  DIR* listing = fdopendir(fd);
  if (listing == nullptr) {
    status_t status = -errno;
    close(fd);
    return status;
  }
  status_t status = B_OK;
  for (;;) {
    errno = 0;
    const dirent* item = readdir(listing);
    if (item == nullptr) {
      if (errno != 0) status = -errno;
      break;
    }
    if (!IsDotOrDotDot(item->d_name) && std::string_view(item->d_name).starts_with(prefix))
      names->emplace_back(item->d_name);
  }
  closedir(listing);
  // After a read error the caller gets no names rather than some of them.
  if (status != B_OK) names->clear();
  return status;
}

status_t BDirectory::ListStats(std::vector<Stat>* entries) const {
  if (entries == nullptr) return B_BAD_VALUE;
  entries->clear();
  std::vector<std::string> names;
  if (status_t status = ListNames("", &names); status != B_OK) return status;
  entries->reserve(names.size());
  for (std::string& name : names) entries->push_back({std::move(name), {}});
  StatAll(entries);
  return B_OK;
}

// One lstat per entry costs about a microsecond, nearly all of it in the
// kernel; a few threads make a folder of 100 000 articles look quick.
void BDirectory::StatAll(std::vector<Stat>* entries) const {
  constexpr size_t kPerThread = 8192;
  constexpr size_t kMaxThreads = 8;
  // One char per entry, not vector<bool>: threads write neighbouring elements, and packed bits
  // would share memory and race.
  std::vector<char> gone(entries->size(), 0);
  auto look = [this, entries, &gone](size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
      struct stat result;
      Stat& entry = (*entries)[i];
      if (fstatat(Descriptor(), entry.name.c_str(), &result, AT_SYMLINK_NOFOLLOW) == 0)
        FillStat(&result, &entry.info);
      else
        gone[i] = 1;
    }
  };
  // Below 16384 entries this gives one thread and no helpers; 20000 give 2, and 100000 give 12,
  // cut to 8.
  size_t threads = std::min(kMaxThreads, std::max<size_t>(1, entries->size() / kPerThread));
  // hardware_concurrency may return 0 when it can't tell; the 1 keeps the division below valid.
  threads = std::min<size_t>(threads, std::max(1u, std::thread::hardware_concurrency()));
  // Rounded up so that no entry is left over: 20001 entries on 2 threads make shares of 10001, and
  // the second range is cut to end at 20001.
  size_t share = (entries->size() + threads - 1) / threads;
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t)
    helpers.emplace_back(look, std::min(entries->size(), t * share), std::min(entries->size(), (t + 1) * share));
  look(0, std::min(entries->size(), share));
  // The flags and entries may be read only once every helper has finished.
  for (std::thread& helper : helpers) helper.join();
  // Closes the gaps in place and keeps the order: with the second of three entries gone, the third
  // moves to index 1 and the size becomes 2.
  size_t kept = 0;
  for (size_t i = 0; i < entries->size(); ++i) {
    if (gone[i]) continue;
    if (kept != i) (*entries)[kept] = std::move((*entries)[i]);
    ++kept;
  }
  entries->resize(kept);
}

status_t BDirectory::StatEntry(const char* name, node_stat* info) const {
  if (name == nullptr || name[0] == '\0' || info == nullptr) return B_BAD_VALUE;
  if (InitCheck() != B_OK) return InitCheck();
  struct stat result;
  if (fstatat(Descriptor(), name, &result, AT_SYMLINK_NOFOLLOW) != 0) return -errno;
  FillStat(&result, info);
  return B_OK;
}

bool BDirectory::Contains(const char* path) const {
  if (InitCheck() != B_OK || path == nullptr || path[0] == '\0') return false;
  struct stat info;
  return fstatat(Descriptor(), path, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

status_t BDirectory::RenameEntry(const char* from, const char* to, bool replace) const {
  if (InitCheck() != B_OK) return InitCheck();
  if (from == nullptr || to == nullptr || from[0] == '\0' || to[0] == '\0') return B_BAD_VALUE;
  // With RENAME_NOREPLACE the kernel itself refuses an existing target, so no other process can
  // slip one in between a check and the rename.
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
  // The /proc entry is a symbolic link; without AT_SYMLINK_FOLLOW the call would try to link that
  // instead of the open file.
  if (linkat(AT_FDCWD, path, Descriptor(), name, AT_SYMLINK_FOLLOW) != 0) return -errno;
  return B_OK;
}

bool BDirectory::CanLinkUnnamed() {
  // Asked once per process; later calls reuse the answer.
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}

// Takes over a descriptor, or records a negative status as the failure. Zero counts as a
// descriptor, so B_OK must not be passed as a status.
status_t BDirectory::Take(int fdOrStatus, std::string path) {
  // The old stream reads the former folder and must go in either case.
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
  // Null makes a second call harmless and lets OpenListing start afresh.
  listing_ = nullptr;
}
