// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include <signal.h>

namespace {

// Makes one folder for each purpose and remembers it for the life of the process. Path holds this
// lock while it looks up, sweeps away what dead processes left and creates the folder, so two
// threads can't make two. NewFile gets its folder from Path and creates files in it. A failure is
// not remembered, so the next call tries again.
std::mutex lock;
std::map<std::string, std::string>& Made() {
  static std::map<std::string, std::string> made;
  return made;
}

std::string Base() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Only an absolute value is taken; an unset, empty or relative one falls through to the next
  // choice.
  if (runtime && *runtime == '/') return runtime;
  const char* temporary = std::getenv("TMPDIR");
  return temporary && *temporary == '/' ? temporary : "/tmp";
}

// "parchlet-PURPOSE.PID.XXXXXX"
std::string Prefix(const char* purpose) { return std::string("parchlet-") + purpose + "."; }

void RemoveLeftovers(const std::string& base, const std::string& prefix) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
    std::string name = entry.path().filename().string();
    // is_directory follows links, so links are ruled out first.
    if (name.rfind(prefix, 0) != 0 || entry.is_symlink(error) || !entry.is_directory(error)) continue;
    struct stat info;
    if (lstat(entry.path().c_str(), &info) != 0 || info.st_uid != getuid()) continue;
    // In "parchlet-x.123.AbCdEf" the number starts after the prefix and strtol stops at the dot,
    // giving 123.
    pid_t owner = pid_t(std::strtol(name.c_str() + prefix.size(), nullptr, 10));
    // Signal 0 delivers nothing and only tests for the process; EPERM means it exists under
    // another user.
    bool running = kill(owner, 0) == 0 || errno == EPERM;
    // A name without a number gives 0 and is left alone.
    if (owner > 0 && owner != getpid() && !running) std::filesystem::remove_all(entry.path(), error);
  }
}

void RemoveAtExit() {
  std::error_code error;
  for (const auto& [purpose, path] : Made()) std::filesystem::remove_all(path, error);
}

}  // namespace

namespace private_folder {

std::string Path(const char* purpose) {
  std::lock_guard hold(lock);
  auto found = Made().find(purpose);
  if (found != Made().end()) return found->second;
  std::string base = Base();
  RemoveLeftovers(base, Prefix(purpose));
  std::string pattern = base + "/" + Prefix(purpose) + std::to_string(getpid()) + ".XXXXXX";
  // mkdtemp makes it 0700.
  if (!mkdtemp(pattern.data())) return "";
  // Made() has built its map by now, so this handler, registered later, runs before the map is
  // destroyed.
  if (Made().empty()) std::atexit(RemoveAtExit);
  Made()[purpose] = pattern;
  return pattern;
}

std::string NewFile(const char* purpose, const std::string& name, status_t* status) {
  std::string folder = Path(purpose);
  if (folder.empty()) {
    *status = -errno;
    return "";
  }
  for (int n = 1; n < 1000; ++n) {
    // Tries "name", then "2-name", "3-name" and so on up to 999.
    std::string path = folder + "/" + (n == 1 ? name : std::to_string(n) + "-" + name);
    // O_EXCL makes a taken name fail with EEXIST, so an existing file is never reused.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      *status = B_OK;
      return path;
    }
    if (errno != EEXIST) break;
  }
  *status = -errno;
  return "";
}

}  // namespace private_folder
