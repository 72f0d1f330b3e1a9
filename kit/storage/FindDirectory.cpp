// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/FindDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "kit/storage/Path.h"

namespace {

// Finds the user's home, settings, cache and data folders from the environment, with the password
// database as a fallback for home, and can create them. An empty string means "not found" between
// the helpers, and find_directory turns it into B_ENTRY_NOT_FOUND.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, leaving `found` null. The strings live
  // in `buffer`, so pw_dir is copied into the result before that goes away.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found && found->pw_dir && found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

// An XDG folder: the variable when it holds an absolute path, else the
// folder below home.
std::string XdgFolder(const char* variable, const char* belowHome) {
  const char* set = std::getenv(variable);
  if (set && set[0] == '/') return set;
  std::string home = HomeFolder();
  // Without a home the result stays empty; appending anyway would give "/.config" at the root.
  return home.empty() ? std::string() : home + belowHome;
}

status_t MakeFolders(const std::string& path, std::filesystem::perms perms) {
  std::error_code ec;
  // An existing folder returns here and keeps its permissions. Otherwise missing parents are made
  // too, but `perms` is applied to the last folder only.
  if (std::filesystem::is_directory(path, ec)) return B_OK;
  std::filesystem::create_directories(path, ec);
  if (ec) return -ec.value();
  std::filesystem::permissions(path, perms, ec);
  return B_OK;
}

}  // namespace

status_t find_directory(directory_which which, BPath* path, bool create) {
  if (path == nullptr) return B_BAD_VALUE;
  std::string folder;
  std::filesystem::perms perms = std::filesystem::perms::owner_all;
  switch (which) {
    case B_USER_DIRECTORY: folder = HomeFolder(); break;
    case B_USER_SETTINGS_DIRECTORY: folder = XdgFolder("XDG_CONFIG_HOME", "/.config"); break;
    case B_USER_CACHE_DIRECTORY: folder = XdgFolder("XDG_CACHE_HOME", "/.cache"); break;
    case B_USER_DATA_DIRECTORY: folder = XdgFolder("XDG_DATA_HOME", "/.local/share"); break;
    default: return B_BAD_VALUE;
  }
  if (folder.empty()) return B_ENTRY_NOT_FOUND;
  if (create) {
    if (status_t err = MakeFolders(folder, perms); err != B_OK) return err;
  }
  return path->SetTo(folder.c_str());
}
