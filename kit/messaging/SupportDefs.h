// SPDX-License-Identifier: GPL-3.0-or-later
// Integer types and status codes shared by the whole program.
// B_OK is 0; every failure is a negative errno value, so a status can be
// printed as a number and compared with what the system call said.
#pragma once

#include <cerrno>
#include <cstdint>

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using status_t = int32;
using type_code = uint32;
using off_t_ = int64;
using bigtime_t = int64;

// Four-character codes keep their first character in the most significant byte.
constexpr uint32 FourCC(const char (&code)[5]) {
  return (uint32(uint8(code[0])) << 24) | (uint32(uint8(code[1])) << 16) |
         (uint32(uint8(code[2])) << 8) | uint32(uint8(code[3]));
}

enum : status_t {
  B_OK = 0,
  B_ERROR = -1,
  B_NO_MEMORY = -ENOMEM,
  B_BAD_VALUE = -EINVAL,
  B_NO_INIT = -ENXIO,
  B_ENTRY_NOT_FOUND = -ENOENT,
  B_FILE_EXISTS = -EEXIST,
  B_NAME_NOT_FOUND = -ENODATA,
  B_BAD_TYPE = -EPROTOTYPE,
  B_NOT_ALLOWED = -EPERM,
  B_PERMISSION_DENIED = -EACCES,
  B_TIMED_OUT = -ETIMEDOUT,
  // A wait that was woken before it ended (BWakeSignal).
  B_INTERRUPTED = -EINTR,
  B_DIRECTORY_NOT_EMPTY = -ENOTEMPTY,
  B_NOT_A_DIRECTORY = -ENOTDIR,
  B_IS_A_DIRECTORY = -EISDIR,
  B_NAME_TOO_LONG = -ENAMETOOLONG,
  B_DEVICE_FULL = -ENOSPC,
  B_BUFFER_OVERFLOW = -EOVERFLOW,
  B_LINK_LIMIT = -ELOOP,
  // Bytes that can not be what they claim to be (a broken compressed stream).
  B_BAD_DATA = -EBADMSG,
};

enum : type_code {
  B_STRING_TYPE = FourCC("CSTR"),
  B_INT32_TYPE = FourCC("LONG"),
  B_INT64_TYPE = FourCC("LLNG"),
  B_BOOL_TYPE = FourCC("BOOL"),
  B_POINTER_TYPE = FourCC("PNTR"),
  B_MIME_STRING_TYPE = FourCC("MIMS"),
};

constexpr bigtime_t B_INFINITE_TIMEOUT = INT64_MAX;
