// SPDX-License-Identifier: GPL-3.0-or-later
// A saved file appears whole under its name or not at all, and a file
// already there is kept unless replacing it was asked for.
#include "attachments/SavedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/SmallDisk.h"
#include "tests/support/TempHome.h"

namespace {

class SavedFiles : public TempHomeTest {
 protected:
  // A missing file reads as an empty string, the same as an empty one.
  std::string Content(const std::string& name) const {
    std::ifstream in(Home() + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Counts hidden entries too, so a staged file left behind would raise the number.
  size_t Entries() const {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Home())) ++count;
    return count;
  }
  // Makes the function that Save calls with the open file. The text is captured by copy, so the
  // function does not depend on the argument's lifetime, and the sink's status is returned so that
  // a failed write reaches Save.
  static std::function<status_t(BFile&)> Writing(const std::string& text) {
    return [text](BFile& file) {
      FileSink sink(file);
      sink.Write(text.data(), text.size());
      return sink.Status();
    };
  }
  BDirectory Folder() const { return BDirectory(Home().c_str()); }
};

TEST_F(SavedFiles, ATakenNameIsKeptReplacedOrNumbered) {
  size_t before = Entries();
  ASSERT_EQ(saved_file::Save(Folder(), "a.txt", saved_file::Existing::kRefuse, Writing("one")).status, B_OK);
  // The second save is refused, and the check below shows that the first content survived it.
  EXPECT_EQ(saved_file::Save(Folder(), "a.txt", saved_file::Existing::kRefuse, Writing("two")).status, B_FILE_EXISTS);
  EXPECT_EQ(Content("a.txt"), "one");
  saved_file::Result numbered = saved_file::Save(Folder(), "a.txt", saved_file::Existing::kFreeName, Writing("three"));
  EXPECT_EQ(numbered.status, B_OK);
  // The name really used comes back in the result, since the caller can't know which number was
  // free.
  EXPECT_EQ(numbered.name, "a (2).txt");
  EXPECT_EQ(Content("a (2).txt"), "three");
  EXPECT_EQ(saved_file::Save(Folder(), "a.txt", saved_file::Existing::kReplace, Writing("four")).status, B_OK);
  EXPECT_EQ(Content("a.txt"), "four");
  // Nothing staged is left beside them.
  EXPECT_EQ(Entries(), before + 2);
}

TEST_F(SavedFiles, AFailedWriteLeavesNothing) {
  size_t before = Entries();
  // The function fails without writing anything; its own error must come back as the status, and
  // the folder must hold as many entries as before.
  saved_file::Result result =
      saved_file::Save(Folder(), "b.txt", saved_file::Existing::kRefuse, [](BFile&) { return status_t(B_DEVICE_FULL); });
  EXPECT_EQ(result.status, B_DEVICE_FULL);
  EXPECT_EQ(Entries(), before);
}

TEST_F(SavedFiles, AFullDiskLeavesNothingUnderTheName) {
  SmallDisk disk(Home() + "/disk", 256 * 1024);
  // Where the small disk can't be set up, the test is skipped with the reason and does not fail.
  if (!disk.Usable()) GTEST_SKIP() << disk.Why();
  // Leaves 16 KiB free for a file of 200 KiB, so the disk runs full in the middle of the save.
  disk.FillLeaving(16 * 1024);
  BDirectory folder(disk.Folder().c_str());
  std::string big(200 * 1024, 'x');
  saved_file::Result result = saved_file::Save(folder, "big.bin", saved_file::Existing::kRefuse, Writing(big));
  EXPECT_EQ(result.status, B_DEVICE_FULL);
  EXPECT_FALSE(folder.Contains("big.bin"));
  size_t entries = 0;
  // Names that begin with a dot are not counted, so this checks that no visible file is there
  // under another name either.
  for (const auto& entry : std::filesystem::directory_iterator(disk.Folder()))
    entries += entry.path().filename().string()[0] != '.';
  EXPECT_EQ(entries, 0u);
}

}  // namespace
