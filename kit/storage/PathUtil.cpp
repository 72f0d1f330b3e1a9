// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/PathUtil.h"

#include <filesystem>
#include <system_error>

namespace storage_path {

// Works on paths as text: Normalize brings a path into the one form that Parent and Leaf expect,
// and Join builds the input for it. Resolving ".." without the disk means that a symbolic link
// before it is not followed. An empty path stays empty instead of becoming the working folder.
std::string Normalize(std::string_view path) {
  namespace fs = std::filesystem;
  if (path.empty()) return {};
  fs::path p{std::string(path)};
  if (p.is_relative()) {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) return {};
    p = cwd / p;
  }
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string Join(std::string_view dir, std::string_view name) {
  std::string text(dir);
  if (text.empty() || text.back() != '/') text += '/';
  text += name;
  return text;
}

std::string Parent(std::string_view normalized) {
  size_t slash = normalized.rfind('/');
  // "/a/b" has its last slash at 2 and gives "/a"; "/a" has it at 0 and gives "/", as does "/"
  // itself.
  if (slash == std::string_view::npos || slash == 0) return "/";
  return std::string(normalized.substr(0, slash));
}

std::string Leaf(std::string_view normalized) {
  size_t slash = normalized.rfind('/');
  if (slash == std::string_view::npos) return std::string(normalized);
  return std::string(normalized.substr(slash + 1));
}

}  // namespace storage_path
