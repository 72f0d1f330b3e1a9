// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/SmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {
// Mounts a size-limited tmpfs over a folder and controls how much room is left in it. The
// constructor's mount decides mounted_, and the later operations check that flag first, so they do
// nothing when the mount failed. Filling and freeing meet in one file, whose path is the folder
// plus this suffix.
constexpr char kFiller[] = "/.filler";
}

SmallDisk::SmallDisk(std::string folder, size_t bytes) : folder_(std::move(folder)) {
  if (geteuid() != 0) {
    why_ = "a small disk is mounted as root only";
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  if (mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_ = std::string("could not mount a tmpfs: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

void SmallDisk::FillLeaving(size_t bytes) {
  if (!mounted_) return;
  // O_APPEND lets a repeated call grow the filler already there.
  int fd = open((folder_ + kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // Byte counts of a tmpfs are whole pages; fill page by page, then give
  // back what was asked for.
  std::vector<char> page(4096, 'f');
  while (write(fd, page.data(), page.size()) > 0) {
  }
  off_t size = lseek(fd, 0, SEEK_END);
  // With 102400 bytes filled and 4096 asked for, 98304 are kept; asking for more than was filled
  // keeps 0, not a negative length.
  off_t keep = size > off_t(bytes) ? size - off_t(bytes) : 0;
  if (ftruncate(fd, keep) != 0) keep = size;
  close(fd);
}

void SmallDisk::Free() {
  if (mounted_) unlink((folder_ + kFiller).c_str());
}

void SmallDisk::MakeReadOnly() {
  // A remount replaces the mount's flags, so nosuid and nodev are given again.
  if (mounted_) mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr);
}

void SmallDisk::MakeWritable() {
  if (mounted_) mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, nullptr);
}
