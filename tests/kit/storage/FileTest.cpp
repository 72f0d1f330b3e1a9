// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/File.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "kit/storage/EntryRef.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

// Checks BFile mostly by what it leaves on disk: which open modes create, empty or append, how
// position and size behave, and what a closed or refused file answers. Each row of kOpenCases
// becomes one OpenModeTest run, which prepares the file, opens it in the row's mode, writes "new"
// if it may, closes it, and compares the content and the attribute. The FileTest cases then take
// single behaviours in turn, each with files it writes itself.
struct OpenCase {
  // Also becomes part of the test's name, with punctuation replaced by underscores, so two rows
  // must differ in more than punctuation.
  const char* what;
  bool exists;          // the file is there before, with "old content" and an
                        // attribute
  uint32 mode;
  status_t status;      // of SetTo
  const char* content;  // after writing "new" (when writable); null: no file
};

// The server file is rewritten with B_ERASE_FILE and keeps its login
// attributes; the body fetch appends with B_OPEN_AT_END and must never make
// an article that has no header.
const OpenCase kOpenCases[] = {
    {"read-only, missing", false, B_READ_ONLY, B_ENTRY_NOT_FOUND, nullptr},
    {"read-only, existing", true, B_READ_ONLY, B_OK, "old content"},
    {"read-only ignores erase", true, B_READ_ONLY | B_ERASE_FILE, B_OK,
     "old content"},
    {"read-write, missing", false, B_READ_WRITE, B_ENTRY_NOT_FOUND, nullptr},
    {"read-write overwrites from the start", true, B_READ_WRITE, B_OK,
     "new content"},
    {"create, missing", false, B_READ_WRITE | B_CREATE_FILE, B_OK, "new"},
    {"create keeps content", true, B_READ_WRITE | B_CREATE_FILE, B_OK,
     "new content"},
    {"create+erase, missing", false, B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE,
     B_OK, "new"},
    {"create+erase empties", true, B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE,
     B_OK, "new"},
    {"write-only create+erase empties", true,
     B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE, B_OK, "new"},
    {"open-at-end appends", true, B_READ_WRITE | B_OPEN_AT_END, B_OK,
     "old contentnew"},
    {"open-at-end never creates", false, B_READ_WRITE | B_OPEN_AT_END,
     B_ENTRY_NOT_FOUND, nullptr},
    {"fail-if-exists on a taken name", true,
     B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS,
     "old content"},
    {"fail-if-exists on a free name", false,
     B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_OK, "new"},
};

// TempHomeTest already brings in the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class OpenModeTest : public TempHomeTest,
                     public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenModeTest, ContentAndAttributesAfterOpening) {
  const OpenCase& c = GetParam();
  std::string path = Home() + "/server";
  if (c.exists) {
    disk::Write(path, "old content");
    // The explicit length of 3 keeps the trailing NUL, which a string built from the bare literal
    // would drop, so the comparison at the end covers that byte too.
    disk::SetXattr(path, "PARCH:Login", std::string("me\0", 3));
  }
  BFile file(path.c_str(), c.mode);
  ASSERT_EQ(file.InitCheck(), c.status);
  // Rows that opened read-only, or did not open at all, skip the write and go on to the check of
  // the disk.
  if (file.IsWritable()) {
    EXPECT_EQ(file.Write("new", 3), 3);
  }
  file.Unset();

  struct stat info;
  // A null content demands that no file is there afterwards, which catches a mode that reports an
  // error but creates the file all the same.
  if (c.content == nullptr) {
    EXPECT_NE(stat(path.c_str(), &info), 0) << "the file was created";
    return;
  }
  // Without erase or append the write covers just the first three bytes: "old content" becomes
  // "new content". With erase, "new" is all that is left.
  EXPECT_EQ(disk::Read(path), c.content);
  // Erasing has to empty the file in place. Deleting and recreating it would give the same content
  // but lose the attribute.
  if (c.exists) {
    EXPECT_EQ(disk::Xattr(path, "PARCH:Login"), std::string("me\0", 3));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, OpenModeTest, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           // gtest takes only letters, digits and underscores in a test name, so
                           // "read-only, missing" becomes "read_only__missing". The cast to
                           // unsigned char keeps isalnum defined for negative char values.
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

class FileTest : public TempHomeTest {
 protected:
  std::string Path(const char* name) const { return Home() + "/" + name; }
};

TEST_F(FileTest, OpenAtEndWritesAtTheEndWhereverThePositionIs) {
  disk::Write(Path("article"), "header\n");
  BFile file(Path("article").c_str(), B_READ_WRITE | B_OPEN_AT_END);
  // The move to 0 decides where the read starts but not where the write goes. If the position
  // counted, the write would land at 3, inside "header".
  EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
  char buffer[3];
  EXPECT_EQ(file.Read(buffer, 3), 3);
  EXPECT_EQ(file.Write("\nbody\n", 6), 6);
  EXPECT_EQ(disk::Read(Path("article")), "header\n\nbody\n");
}

TEST_F(FileTest, ReadSeekPositionAndSize) {
  disk::Write(Path("f"), "0123456789");
  BFile file(Path("f").c_str(), B_READ_WRITE);
  // The zeroed fourth byte ends the string after a read of three bytes.
  char buffer[4] = {};
  EXPECT_EQ(file.Read(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer), "012");
  EXPECT_EQ(file.Position(), 3);
  // From 3, two back is 1; from the end of ten bytes, one back is 9. One byte is left there, so
  // the next read returns 1 and the one after it 0, which means end of file and not an error.
  EXPECT_EQ(file.Seek(-2, SEEK_CUR), 1);
  EXPECT_EQ(file.Seek(-1, SEEK_END), 9);
  EXPECT_EQ(file.Read(buffer, 3), 1);
  EXPECT_EQ(file.Read(buffer, 3), 0);
  // The position is 10 here, so going back 20 would end before the start of the file and must
  // fail.
  EXPECT_LT(file.Seek(-20, SEEK_CUR), 0);
  EXPECT_EQ(file.Seek(0, 7), B_BAD_VALUE);

  off_t size = 0;
  EXPECT_EQ(file.GetSize(&size), B_OK);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(file.SetSize(4), B_OK);
  EXPECT_EQ(disk::Read(Path("f")), "0123");
}

TEST_F(FileTest, ReadAtAndWriteAtLeaveThePosition) {
  disk::Write(Path("f"), "abcdef");
  BFile file(Path("f").c_str(), B_READ_WRITE);
  char buffer[3] = {};
  EXPECT_EQ(file.ReadAt(3, buffer, 2), 2);
  EXPECT_EQ(std::string(buffer), "de");
  EXPECT_EQ(file.WriteAt(0, "XY", 2), 2);
  // Still 0, as on opening: neither the read at 3 nor the write at 0 has moved it.
  EXPECT_EQ(file.Position(), 0);
  EXPECT_EQ(disk::Read(Path("f")), "XYcdef");
}

TEST_F(FileTest, ReadableAndWritableFollowTheMode) {
  disk::Write(Path("f"), "x");
  struct Case { uint32 mode; bool readable, writable; };
  for (Case c : {Case{B_READ_ONLY, true, false}, Case{B_WRITE_ONLY, false, true},
                 Case{B_READ_WRITE, true, true}}) {
    BFile file(Path("f").c_str(), c.mode);
    EXPECT_EQ(file.IsReadable(), c.readable) << c.mode;
    EXPECT_EQ(file.IsWritable(), c.writable) << c.mode;
  }
  BFile closed;
  EXPECT_FALSE(closed.IsReadable());
  EXPECT_FALSE(closed.IsWritable());
}

TEST_F(FileTest, CopySharesTheOpenFileAndItsPosition) {
  disk::Write(Path("f"), "abcd");
  BFile original(Path("f").c_str(), B_READ_ONLY);
  // Both objects share one open file and so one position: after the original has read "ab", the
  // copy goes on with "cd". Unset on the original gives up only its own hold on the file.
  BFile copy(original);
  char buffer[2];
  EXPECT_EQ(original.Read(buffer, 2), 2);
  original.Unset();
  EXPECT_EQ(copy.InitCheck(), B_OK);
  EXPECT_EQ(copy.Read(buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "cd");
}

TEST_F(FileTest, OpensThroughFolderEntryAndRef) {
  disk::Write(Path("f"), "x");
  BDirectory home(Home().c_str());
  BEntry entry(&home, "f");
  entry_ref ref(Home().c_str(), "f");
  BFile byFolder(&home, "f", B_READ_ONLY);
  BFile byEntry(&entry, B_READ_ONLY);
  BFile byRef(&ref, B_READ_ONLY);
  for (BFile* file : {&byFolder, &byEntry, &byRef}) {
    char ch = 0;
    ASSERT_EQ(file->InitCheck(), B_OK);
    EXPECT_EQ(file->Read(&ch, 1), 1);
    EXPECT_EQ(ch, 'x');
  }
}

TEST_F(FileTest, AFolderIsNoFile) {
  // The system lets a folder be opened for reading, so this refusal needs a check of what was
  // opened. Opening one for writing fails in the system itself, and there any negative status will
  // do.
  BFile file(Home().c_str(), B_READ_ONLY);
  EXPECT_EQ(file.InitCheck(), B_IS_A_DIRECTORY);
  BFile writable(Home().c_str(), B_READ_WRITE);
  EXPECT_LT(writable.InitCheck(), 0);
}

TEST_F(FileTest, ClosedFileRefusesEverything) {
  BFile file;
  char buffer[4];
  off_t size;
  EXPECT_EQ(file.InitCheck(), B_NO_INIT);
  EXPECT_LT(file.Read(buffer, 4), 0);
  EXPECT_LT(file.Write("abc", 3), 0);
  EXPECT_LT(file.Seek(0, SEEK_SET), 0);
  EXPECT_LT(file.GetSize(&size), 0);
  // No "f" was written in this test, yet the status is B_BAD_VALUE and not B_ENTRY_NOT_FOUND: a
  // bad mode is reported ahead of a missing file.
  BFile bad(Path("f").c_str(), 0x8000);
  EXPECT_EQ(bad.InitCheck(), B_BAD_VALUE);
}

}  // namespace
