// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/innsite/TempHome.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Points the process's home and XDG variables into a new folder and undoes it on destruction. The
// constructor saves the old values before it changes any, and FindRoot supplies the first
// candidate folder that takes a user attribute. The environment belongs to the whole process, so
// nested objects have to end in reverse order, and no other thread may use the environment while
// it is being changed.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void Restore(const char* name, const std::optional<std::string>& value) {
  // A variable that was not set becomes unset again, which is different from an empty one.
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

bool SupportsUserXattrs(const std::string& folder) {
  const char name[] = "user.parchlet.probe";
  // Writes a real attribute, since support depends on the file system that holds the folder.
  if (setxattr(folder.c_str(), name, "1", 1, 0) != 0) return false;
  removexattr(folder.c_str(), name);
  return true;
}

// A new folder under `base` that takes user attributes, or "" if none.
std::string MakeRoot(const fs::path& base) {
  std::string pattern = (base / "parchlet-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable copy that ends in a null
  // byte.
  std::vector<char> text(pattern.begin(), pattern.end());
  text.push_back('\0');
  if (mkdtemp(text.data()) == nullptr) return {};
  std::string root = text.data();
  if (SupportsUserXattrs(root)) return root;
  std::error_code ec;
  fs::remove_all(root, ec);
  return {};
}

std::string FindRoot() {
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (!ec) {
    if (std::string root = MakeRoot(tmp); !root.empty()) return root;
  }
  fs::path cwd = fs::current_path(ec);
  if (!ec) {
    if (std::string root = MakeRoot(cwd); !root.empty()) return root;
  }
  throw std::runtime_error(
      "TempHome: no folder with user extended attributes found");
}

}  // namespace

TempHome::TempHome()
    : oldHome_(Env("HOME")),
      oldConfig_(Env("XDG_CONFIG_HOME")),
      oldCache_(Env("XDG_CACHE_HOME")),
      oldData_(Env("XDG_DATA_HOME")),
      oldBus_(Env("DBUS_SESSION_BUS_ADDRESS")) {
  // The bus stays only when PARCHLET_TEST_KEYRING holds exactly its address; a missing or
  // different value hides it.
  if (!oldBus_ || Env("PARCHLET_TEST_KEYRING") != oldBus_) unsetenv("DBUS_SESSION_BUS_ADDRESS");
  root_ = FindRoot();
  home_ = root_ + "/home";
  config_ = home_ + "/.config";
  cache_ = home_ + "/.cache";
  data_ = home_ + "/.local/share";
  fs::create_directories(config_);
  setenv("HOME", home_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
  setenv("XDG_DATA_HOME", data_.c_str(), 1);
}

TempHome::~TempHome() {
  Restore("HOME", oldHome_);
  Restore("XDG_CONFIG_HOME", oldConfig_);
  Restore("XDG_CACHE_HOME", oldCache_);
  Restore("XDG_DATA_HOME", oldData_);
  Restore("DBUS_SESSION_BUS_ADDRESS", oldBus_);
  // With an error code remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ec;
  fs::remove_all(root_, ec);
}
