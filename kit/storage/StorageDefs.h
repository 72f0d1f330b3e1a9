// SPDX-License-Identifier: GPL-3.0-or-later
// Open modes, name limits and folder names of the storage kit.
#pragma once

#include "kit/messaging/SupportDefs.h"

// Names are bytes; one entry name fits NAME_MAX (255) plus its NUL.
constexpr int32 B_FILE_NAME_LENGTH = 256;
constexpr int32 B_PATH_NAME_LENGTH = 4096;
constexpr int32 B_ATTR_NAME_LENGTH = 256;
constexpr int32 B_MIME_TYPE_LENGTH = 256;

// One access mode, plus any of the flags below it. Plain constants rather
// than an enum, so that `flag ? B_CREATE_FILE : 0` stays one type.
constexpr uint32 B_READ_ONLY = 0x0000;
constexpr uint32 B_WRITE_ONLY = 0x0001;
constexpr uint32 B_READ_WRITE = 0x0002;
constexpr uint32 B_ACCESS_MODE_MASK = 0x0003;

// Create the file when it is missing.
constexpr uint32 B_CREATE_FILE = 0x0100;
// Empty the content of an existing file; its attributes stay.
constexpr uint32 B_ERASE_FILE = 0x0200;
// Every write goes to the end; the file must exist unless B_CREATE_FILE is
// given too.
constexpr uint32 B_OPEN_AT_END = 0x0400;
// Create the file and fail if the name is taken (implies B_CREATE_FILE).
constexpr uint32 B_FAIL_IF_EXISTS = 0x0800;
// Refuse a symbolic link as the last name (B_LINK_LIMIT), instead of opening
// the file it points to.
constexpr uint32 B_NO_FOLLOW = 0x1000;

// The folders find_directory() knows. Of a fixed width, so that any number
// is a value find_directory() can refuse rather than undefined behaviour.
enum directory_which : int32 {
  B_USER_DIRECTORY,           // $HOME
  B_USER_SETTINGS_DIRECTORY,  // $XDG_CONFIG_HOME, else ~/.config
  B_USER_CACHE_DIRECTORY,     // $XDG_CACHE_HOME, else ~/.cache
  B_USER_DATA_DIRECTORY,      // $XDG_DATA_HOME, else ~/.local/share
};

// What the file system says of a node itself (a link is not followed):
// enough to tell that it is another node, or that it changed since.
// Times are nanoseconds since the epoch; `changed` moves with every write
// of content or attributes, `modified` only with the content.
struct node_stat {
  uint64 device = 0;
  uint64 inode = 0;
  int64 size = 0;
  int64 modified = 0;
  int64 changed = 0;
  bool isFile = false;       // a plain file
  bool isDirectory = false;
};

// The file system takes no more writes, whichever file they go to (full,
// over quota, or read-only): a batch of writes stops at the first.
inline bool is_out_of_room(status_t status) {
  return status == B_DEVICE_FULL || status == -EDQUOT || status == -EROFS;
}
