#include "kit/modules/Module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

// Installed, the modules are in a folder of the program's own beside the
// programs' folder (bin/../lib/.../parchlet); a program of the build uses
// the build's. Always a whole path: a name alone would be looked for on
// the library path.
std::string PathOf(const char* file) {
  std::string folder = PARCHLET_MODULE_INSTALL_DIR;
  if (folder.front() != '/') {
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    std::string program = length > 0 && size_t(length) < sizeof self ? std::string(self, size_t(length)) : "";
    folder = program.empty() ? "" : program.substr(0, program.rfind('/')) + "/../" + folder;
  }
  if (!folder.empty()) {
    std::string path = folder + "/" + file;
    if (access(path.c_str(), F_OK) == 0) return path;
  }
  return std::string(PARCHLET_MODULE_BUILD_DIR) + "/" + file;
}

}  // namespace

namespace module {

void* Entry(const char* file, const char* symbol, std::string* error) {
  std::string path = PathOf(file);
  // Local, so that the module's libraries stay out of the program's own
  // look-ups; now, so that a missing library shows here and not mid-call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *error = why ? why : std::string("cannot load ") + file;
    return nullptr;
  }
  void* entry = dlsym(handle, symbol);
  if (entry == nullptr) *error = std::string(file) + " has no " + symbol;
  return entry;
}

}  // namespace module
