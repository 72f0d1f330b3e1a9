// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestDictionary.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/DiskHelpers.h"

namespace fs = std::filesystem;

namespace test_dictionary {

// Writes a small Hunspell dictionary into a temporary folder and points Enchant at it through the
// environment. The process id in the folder's name keeps test programs running side by side apart,
// and TearDown() removes the folder.
void Environment::SetUp() {
  fs::path folder = fs::temp_directory_path() / ("parchlet-enchant-" + std::to_string(getpid()));
  fs::create_directories(folder / "hunspell");
  std::string base = (folder / "hunspell" / kLanguage).string();
  disk::Write(base + ".aff", "SET UTF-8\nTRY esiaorntlcdugmphbyfvkwz\n");
  // The first line counts the words after it.
  disk::Write(base + ".dic", "5\nhello\nworld\nnews\nreader\nZoë\n");
  folder_ = folder.string();
  setenv("ENCHANT_CONFIG_DIR", folder_.c_str(), 1);
}

void Environment::TearDown() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

}  // namespace test_dictionary
