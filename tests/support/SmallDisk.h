// SPDX-License-Identifier: GPL-3.0-or-later
// A small file system of its own (tmpfs) mounted over a folder for one
// test, so that "the disk is full" happens for real. Mounting needs root;
// without it, or where the kernel refuses, Usable() is false and Why()
// says why, for GTEST_SKIP.
//
//   SmallDisk disk(Home() + "/News", 100 * 1024);
//   if (!disk.Usable()) GTEST_SKIP() << disk.Why();
//   disk.FillLeaving(4096);   // a few KiB free from now on
//   ...
//   disk.Free();              // room again
#pragma once

#include <string>

class SmallDisk {
 public:
  // Makes `folder` when missing and mounts a tmpfs of `bytes` over it; what
  // the folder held is hidden until the disk goes.
  SmallDisk(std::string folder, size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Usable() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Folder() const { return folder_; }

  // Takes all free space but `bytes` with a hidden filler file (in the
  // disk's own root), so that the next writes run out of room.
  void FillLeaving(size_t bytes);
  // Removes the filler.
  void Free();
  // The disk refuses every write (EROFS) until made writable again.
  void MakeReadOnly();
  void MakeWritable();

 private:
  std::string folder_;
  std::string why_;
  bool mounted_ = false;
};
