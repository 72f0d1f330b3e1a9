// SPDX-License-Identifier: GPL-3.0-or-later
// Plain POSIX views of the disk, so the tests check the storage classes
// against the file system itself and not against each other.
#pragma once

#include <sys/xattr.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace disk {

inline void Write(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The raw bytes of "user.<name>", or nothing when it is missing.
inline std::optional<std::string> Xattr(const std::string& path,
                                        const std::string& name) {
  std::string full = "user." + name;
  ssize_t size = getxattr(path.c_str(), full.c_str(), nullptr, 0);
  if (size < 0) return std::nullopt;
  std::string value(size_t(size), '\0');
  size = getxattr(path.c_str(), full.c_str(), value.data(), value.size());
  if (size < 0) return std::nullopt;
  value.resize(size_t(size));
  return value;
}

inline void SetXattr(const std::string& path, const std::string& name,
                     const std::string& value) {
  std::string full = "user." + name;
  setxattr(path.c_str(), full.c_str(), value.data(), value.size(), 0);
}

// Every "user." attribute, by its name without "user.".
inline std::map<std::string, std::string> Xattrs(const std::string& path) {
  std::map<std::string, std::string> all;
  ssize_t size = listxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return all;
  std::string names(size_t(size), '\0');
  size = listxattr(path.c_str(), names.data(), names.size());
  for (size_t at = 0; size > 0 && at < size_t(size); at = names.find('\0', at) + 1) {
    std::string name = names.c_str() + at;
    if (name.rfind("user.", 0) != 0) continue;
    if (std::optional<std::string> value = Xattr(path, name.substr(5))) all[name.substr(5)] = *value;
  }
  return all;
}

}  // namespace disk
