// SPDX-License-Identifier: GPL-3.0-or-later
// Every attribute of an article written with far too long values, on a
// real ext4: that file system keeps all attributes of a file in one 4 KiB
// block, and one value too many used to go missing without a word.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/NewsFile.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// A small ext4 of its own on a loop device, with the block size every
// larger ext4 has, mounted over a folder for one test.
class Ext4Disk {
 public:
  explicit Ext4Disk(const std::string& root) : image_(root + "/ext4.img"), folder_(root + "/ext4") {
    if (geteuid() != 0) {
      why_ = "a loop ext4 is mounted as root only";
      return;
    }
    fs::create_directories(folder_);
    if (!MakeImage(image_) || !Run("mkfs.ext4 -q -F -b 4096 -I 256 '" + image_ + "'")) {
      why_ = "mkfs.ext4 could not make a file system";
      return;
    }
    if (!Run("mount -o loop '" + image_ + "' '" + folder_ + "'")) {
      why_ = "could not mount a loop ext4";
      return;
    }
    mounted_ = true;
  }
  ~Ext4Disk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  bool Usable() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Folder() const { return folder_; }

 private:
  static bool MakeImage(const std::string& path) {
    std::FILE* made = std::fopen(path.c_str(), "w");
    if (!made) return false;
    std::fclose(made);
    return truncate(path.c_str(), 32 << 20) == 0;
  }
  static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

  std::string image_;
  std::string folder_;
  std::string why_;
  bool mounted_ = false;
};

// "€" is three bytes, "é" two and "😀" four.
constexpr char kTwo[] = "\xC3\xA9";
constexpr char kThree[] = "\xE2\x82\xAC";
constexpr char kFour[] = "\xF0\x9F\x98\x80";

struct Limit {
  const char* attr;
  ssize_t (NewsFile::*set)(const char*);
  size_t limit;
  // The character that reaches over the limit, and how many of its bytes
  // fall inside it (its whole length: it ends right on the limit).
  const char* character;
  size_t inside;
  size_t length;  // of the whole value written
};

const Limit kLimits[] = {
    {"NEWS:subject", &NewsFile::SetSubject, NewsFile::kMaxSubject, kThree, 1, 3000},
    {"NEWS:from", &NewsFile::SetAuthor, NewsFile::kMaxFrom, kFour, 3, 1500},
    {"NEWS:date", &NewsFile::SetDate, NewsFile::kMaxDate, kTwo, 1, 600},
    {"PARCH:msgid", &NewsFile::SetMsgID, NewsFile::kMaxMsgID, kFour, 2, 900},
    {"NEWS:newsgroup", &NewsFile::SetGroup, NewsFile::kMaxName, kThree, 3, 700},
    {"NEWS:state", &NewsFile::SetStatus, NewsFile::kMaxName, kTwo, 2, 700},
    {"PARCH:location", &NewsFile::SetLocation, NewsFile::kMaxName, kFour, 1, 700},
    {"PARCH:PostServer", &NewsFile::SetPostServer, NewsFile::kMaxName, kThree, 2, 700},
};

// Plain letters up to the character, the character, then more letters.
std::string OverLong(const Limit& row) {
  std::string text(row.limit - row.inside, 'a');
  text += row.character;
  while (text.size() < row.length) text += "b";
  return text;
}

std::string Kept(const Limit& row) {
  std::string text(row.limit - row.inside, 'a');
  if (row.inside == std::char_traits<char>::length(row.character)) text += row.character;
  return text;
}

class AttributeLimitsTest : public TempHomeTest {};

TEST_F(AttributeLimitsTest, EveryAttributeOfAnOverLongArticleStaysOnExt4CutAtACharacter) {
  Ext4Disk ext4(home_.Root());
  if (!ext4.Usable()) GTEST_SKIP() << ext4.Why();
  const std::string path = ext4.Folder() + "/long@example.net";
  NewsFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
  ASSERT_EQ(file.InitCheck(), B_OK);
  for (const Limit& row : kLimits) {
    std::string value = OverLong(row);
    EXPECT_EQ((file.*row.set)(value.c_str()), ssize_t(Kept(row).size() + 1)) << row.attr;
  }
  int32 lines = 4711, number = 815;
  EXPECT_EQ(file.SetLines(&lines), 4);
  EXPECT_EQ(file.SetMsgNumber(&number), 4);
  file.Unset();

  for (const Limit& row : kLimits) {
    SCOPED_TRACE(row.attr);
    std::optional<std::string> stored = disk::Xattr(path, row.attr);
    ASSERT_TRUE(stored.has_value()) << "missing";
    EXPECT_LE(stored->size(), row.limit + 1);
    EXPECT_EQ(*stored, Kept(row) + '\0');
  }
  EXPECT_EQ(disk::Xattr(path, "NEWS:lines"), std::string(reinterpret_cast<const char*>(&lines), 4));
  EXPECT_EQ(disk::Xattr(path, "NEWS:msgnumber"), std::string(reinterpret_cast<const char*>(&number), 4));
  NewsFile again(path.c_str(), B_READ_ONLY);
  EXPECT_EQ(again.Subject(), Kept(kLimits[0]));
  EXPECT_EQ(again.Author(), Kept(kLimits[1]));
}

}  // namespace
