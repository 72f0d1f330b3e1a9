// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/FuzzFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/FuzzCheck.h"

namespace {

// Made on first use, removed with everything in it when the run ends.
class Folder {
 public:
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR counts only if it is an absolute path. mkdtemp() overwrites the six X's in place, so
    // it needs the string's own writable buffer.
    path = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/parchlet-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(path.data()) != nullptr);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

}  // namespace

const std::string& FuzzFolder() {
  static const Folder folder;
  return folder.path;
}

std::string WriteFuzzFile(const char* name, std::string_view content) {
  std::string path = FuzzFolder() + "/" + name;
  // Writing over an existing file would keep its attributes; a missing one is no error here.
  std::filesystem::remove(path);
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), std::streamsize(content.size()));
  // Closed before the check, so a failed flush shows in good().
  out.close();
  FUZZ_CHECK(out.good());
  return path;
}
