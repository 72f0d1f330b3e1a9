// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ServerFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

// Exercises ServerFile on a real folder in a temporary home and checks the result on disk, with
// plain file and attribute calls next to the class's own getters. A server is one file: its
// contents are the group list, one name per line, and login and connection settings are extended
// attributes beside it. SetUp makes the folder before BDirectory opens it, and the ServerFile
// objects work on names within that folder. The tests for reading filtered group lines build on
// the same fixture and compare the output with a simple line splitter.
class ServerFileTest : public TempHomeTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folderPath_);
    folder_.SetTo(folderPath_.c_str());
    ASSERT_EQ(folder_.InitCheck(), B_OK);
  }
  std::string PathOf(const std::string& name) const { return folderPath_ + "/" + name; }

  std::string folderPath_ = Home() + "/servers";
  BDirectory folder_;
};

TEST_F(ServerFileTest, CreateMakesAnEmptyFileOnlyTheOwnerCanRead) {
  ServerFile file(folder_, "news.example.net:1119");
  ASSERT_EQ(file.Create(), B_OK);
  struct stat info {};
  ASSERT_EQ(stat(PathOf("news.example.net:1119").c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);
}

TEST_F(ServerFileTest, CreateOnATakenNameKeepsListAndLogin) {
  // The file is put there without ServerFile, so Create meets a list and a login it didn't write.
  // It has to fail without truncating the file or touching its attributes.
  disk::Write(PathOf("news"), "comp.lang.c\n");
  disk::SetXattr(PathOf("news"), "PARCH:Login", std::string("bob\0", 4));
  ServerFile file(folder_, "news");
  EXPECT_EQ(file.Create(), B_FILE_EXISTS);
  EXPECT_EQ(disk::Read(PathOf("news")), "comp.lang.c\n");
  EXPECT_EQ(disk::Xattr(PathOf("news"), "PARCH:Login"), std::string("bob\0", 4));
}

TEST_F(ServerFileTest, NamesThatLeaveTheFolderAreRefused) {
  // The name becomes a path inside the folder, so it must be a single usable component. The length
  // 8 keeps the NUL inside "nul\0byte", which a C string would cut to "nul"; 256 characters are
  // one more than the 255 a file name commonly may have.
  for (const std::string& name : {std::string(), std::string("."), std::string(".."),
                                  std::string("../escape"), std::string("a/b"),
                                  std::string("nul\0byte", 8), std::string(256, 'x')}) {
    SCOPED_TRACE(name);
    ServerFile file(folder_, name);
    EXPECT_FALSE(file.HasUsableName());
    EXPECT_EQ(file.Create(), B_BAD_VALUE);
    EXPECT_EQ(file.WriteLogin("u", "p"), B_BAD_VALUE);
    EXPECT_FALSE(file.Exists());
  }
  // From the servers folder, "../escape" would land directly in the home, so that is where a stray
  // file would show.
  EXPECT_FALSE(std::filesystem::exists(Home() + "/escape"));
  EXPECT_TRUE(ServerFile::List(folder_).empty());
}

TEST_F(ServerFileTest, LoginIsStoredAsTwoStringsWithTheirNul) {
  ServerFile file(folder_, "news");
  ASSERT_EQ(file.Create(), B_OK);
  ASSERT_EQ(file.WriteLogin("bob", ""), B_OK);
  EXPECT_EQ(disk::Xattr(PathOf("news"), "PARCH:Login"), std::string("bob\0", 4));
  // An empty password is an attribute with one NUL byte, not a missing attribute.
  EXPECT_EQ(disk::Xattr(PathOf("news"), "PARCH:Password"), std::string("\0", 1));
  // Starting from "x" proves that the empty password was assigned and not just left alone.
  std::string login = "x", password = "x";
  ASSERT_EQ(file.ReadLogin(&login, &password), B_OK);
  EXPECT_EQ(login, "bob");
  EXPECT_EQ(password, "");
}

TEST_F(ServerFileTest, ALoginIsReadWholeAtAnyLength) {
  struct Row {
    std::string stored;
    std::string shown;
  };
  // The stored sizes run from 20 to 2001 bytes, so a read into a buffer of fixed size would cut
  // one of them short. A closing NUL is dropped from the result, but the last row shows it isn't
  // needed: all 120 bytes come back.
  const Row rows[] = {
      {std::string(19, 'a') + '\0', std::string(19, 'a')},
      {std::string(99, 'b') + '\0', std::string(99, 'b')},
      {std::string(150, 'c') + '\0', std::string(150, 'c')},
      {std::string(2000, 'e') + '\0', std::string(2000, 'e')},
      {std::string(120, 'd'), std::string(120, 'd')},  // written by another tool, no NUL
  };
  disk::Write(PathOf("news"), "");
  for (const Row& row : rows) {
    disk::SetXattr(PathOf("news"), "PARCH:Login", row.stored);
    std::string login, password;
    ASSERT_EQ(ServerFile(folder_, "news").ReadLogin(&login, &password), B_OK);
    EXPECT_EQ(login, row.shown);
    // No password attribute was ever set here, which reads as an empty password and not as an
    // error.
    EXPECT_EQ(password, "");
  }
}

TEST_F(ServerFileTest, ListShowsEveryEntryOfTheFolder) {
  ServerFile(folder_, "a.example").Create();
  ServerFile(folder_, "b.example:1119").Create();
  // The list takes any entry by name and doesn't look at its type, so a folder is included.
  std::filesystem::create_directory(PathOf("subfolder"));
  std::vector<std::string> names = ServerFile::List(folder_);
  // A directory gives its entries in no fixed order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.example", "b.example:1119", "subfolder"}));
}

TEST_F(ServerFileTest, WriteGroupListReplacesTheListAndKeepsLoginAndOwnerOnlyMode) {
  ServerFile file(folder_, "news");
  ASSERT_EQ(file.Create(), B_OK);
  ASSERT_EQ(file.WriteGroupList({"old.one", "old.two"}), B_OK);
  // Long values, so that copying the attributes to the new contents is also tested for cutting
  // them off.
  const std::string login(150, 'l'), password(150, 'p');
  ASSERT_EQ(file.WriteLogin(login, password), B_OK);

  ASSERT_EQ(file.WriteGroupList({"alt.test", "comp.lang.c", "rec.arts"}), B_OK);
  EXPECT_EQ(disk::Read(PathOf("news")), "alt.test\ncomp.lang.c\nrec.arts\n");
  EXPECT_EQ(disk::Xattr(PathOf("news"), "PARCH:Login"), login + '\0');
  EXPECT_EQ(disk::Xattr(PathOf("news"), "PARCH:Password"), password + '\0');
  struct stat info {};
  ASSERT_EQ(stat(PathOf("news").c_str(), &info), 0);
  // The replaced file must not fall back to the process's default mode, since it carries the
  // password.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ServerFile::List(folder_), std::vector<std::string>{"news"});
  std::vector<std::string> entries;
  // Reads the folder directly, so a temporary file would show up even if List left it out.
  for (const auto& entry : std::filesystem::directory_iterator(folderPath_)) entries.push_back(entry.path().filename());
  EXPECT_EQ(entries, std::vector<std::string>{"news"}) << "nothing staged is left";
}

TEST_F(ServerFileTest, ConnectionSettingsReadBackAndOutliveANewGroupList) {
  ServerFile file(folder_, "news");
  EXPECT_EQ(file.Security(), ServerSecurity::kPlain) << "no file yet";
  ASSERT_EQ(file.Create(), B_OK);
  EXPECT_EQ(file.Security(), ServerSecurity::kPlain);
  EXPECT_EQ(file.TrustedFingerprint(), "");
  // Plain comes last, so it has to replace a value that was set before and isn't just the default
  // again.
  for (ServerSecurity security : {ServerSecurity::kTls, ServerSecurity::kStartTls, ServerSecurity::kPlain}) {
    ASSERT_EQ(file.SetSecurity(security), B_OK);
    EXPECT_EQ(file.Security(), security);
  }
  // Compression has three states: not set, off and on. The false written below must read back as
  // off and not as unset.
  EXPECT_EQ(file.Compression(), std::nullopt);
  ASSERT_EQ(file.SetSecurity(ServerSecurity::kStartTls), B_OK);
  const std::string fingerprint = "AB:CD:EF";
  ASSERT_EQ(file.SetTrustedFingerprint(fingerprint), B_OK);
  ASSERT_EQ(file.SetCompression(false), B_OK);
  // A new list has to carry these attributes over like the login; losing the security setting
  // would make the server read as plain.
  ASSERT_EQ(file.WriteGroupList({"alt.test"}), B_OK);
  EXPECT_EQ(file.Security(), ServerSecurity::kStartTls);
  EXPECT_EQ(file.TrustedFingerprint(), fingerprint);
  EXPECT_EQ(file.Compression(), std::optional<bool>(false));
  ASSERT_EQ(file.SetCompression(true), B_OK);
  EXPECT_EQ(file.Compression(), std::optional<bool>(true));

  // 15 counts the 14 letters and signs of the value and its NUL.
  disk::SetXattr(PathOf("news"), "PARCH:Security", std::string("carrier-pigeon\0", 15));
  EXPECT_EQ(file.Security(), ServerSecurity::kPlain) << "an unknown value";
  ASSERT_EQ(file.SetTrustedFingerprint(""), B_OK);
  EXPECT_EQ(file.TrustedFingerprint(), "");
}

TEST_F(ServerFileTest, WriteGroupListMakesAMissingFileWithoutALogin) {
  ServerFile file(folder_, "fresh");
  ASSERT_EQ(file.WriteGroupList({"comp.lang.c"}), B_OK);
  EXPECT_EQ(disk::Read(PathOf("fresh")), "comp.lang.c\n");
  // The attribute is absent and not empty: with no old file there is nothing to carry over, and
  // HasLogin says no.
  EXPECT_EQ(disk::Xattr(PathOf("fresh"), "PARCH:Login"), std::nullopt);
  EXPECT_FALSE(file.HasLogin());
  struct stat info {};
  ASSERT_EQ(stat(PathOf("fresh").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ServerFileTest, RemoveDeletesFileWithLogin) {
  ServerFile file(folder_, "news");
  ASSERT_EQ(file.Create(), B_OK);
  file.WriteLogin("bob", "secret");
  EXPECT_EQ(file.Remove(), B_OK);
  EXPECT_FALSE(std::filesystem::exists(PathOf("news")));
  // A second removal has no file to delete and must report that.
  EXPECT_NE(file.Remove(), B_OK);
}

}  // namespace

namespace {

// The lines a plain reading of the list gives: split at "\n", a last line
// without one counted, each line holding the filter kept with a "\n".
std::string LinesHolding(const std::string& list, const std::string& filter) {
  std::string out;
  size_t start = 0;
  // Stopping at the size keeps a final newline from adding an empty line, while empty lines inside
  // count: for "a\n\nb\n" the starts are 0, 2 and 3, then 5 ends the loop.
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    std::string line = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty filter is found at position 0 of any line, so it keeps them all. A filter with a
    // newline fits none, since the lines are cut at newlines.
    if (line.find(filter) != std::string::npos) out += line + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// One list and filter with the lines expected back. The strings are std::string because some of
// them hold NUL bytes.
struct FilterCase {
  const char* what;
  std::string list;
  std::string filter;
  std::string shown;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.what; }

// Past the block the list is read in.
const std::string kLongLine = std::string(600 * 1024, 'x') + "needle" + std::string(1000, 'y');
// A match whose bytes lie on both sides of the first block's end.
const std::string kAcross = std::string(256 * 1024 - 3, 'a') + "needle\nb.needle\n";

// Joins the folder fixture with test parameters; WithParamInterface is used because the fixture
// already derives from a test class.
class GroupLineFilter : public ServerFileTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(GroupLineFilter, GivesTheLinesThatHoldTheFilterAsBefore) {
  const FilterCase& c = GetParam();
  disk::Write(PathOf("news"), c.list);
  // ReadGroupLines appends, so text already in the string has to stay in front.
  std::string out = "kept\n";
  ASSERT_EQ(ServerFile(folder_, "news").ReadGroupLines(c.filter, &out), B_OK);
  EXPECT_EQ(out, "kept\n" + c.shown);
  // Checks the row's expected text against the simple splitter, so a mistake in the table shows up
  // as one and isn't taken for a fault of the reader.
  EXPECT_EQ(c.shown, LinesHolding(c.list, c.filter)) << "the case itself";
}

// In kAcross the first "needle" starts at 262141, so "nee" ends the first 256 KiB and "dle" begins
// the next. In kLongLine it comes after 614400 bytes, beyond two such blocks, so the start of the
// line must be kept until the match is seen. Where a list lacks its last newline, the output still
// has one.
INSTANTIATE_TEST_SUITE_P(
    Lists, GroupLineFilter,
    ::testing::Values(
        FilterCase{"no filter", "alt.test\ncomp.lang.c\n", "", "alt.test\ncomp.lang.c\n"},
        FilterCase{"some lines", "alt.comp.misc\nalt.test\ncomp.lang.c\n", "comp", "alt.comp.misc\ncomp.lang.c\n"},
        FilterCase{"a filter matching nothing", "alt.test\ncomp.lang.c\n", "nothing.like.this", ""},
        FilterCase{"case counts", "comp.lang.c\n", "Comp", ""},
        FilterCase{"a list without a final newline", "alt.test\ncomp.lang.c", "comp", "comp.lang.c\n"},
        FilterCase{"no filter, no final newline", "alt.test\ncomp.lang.c", "", "alt.test\ncomp.lang.c\n"},
        FilterCase{"empty lines are lines", "a\n\nb\n", "", "a\n\nb\n"},
        FilterCase{"a line that holds it twice comes once", "comp.comp\nx\n", "comp", "comp.comp\n"},
        FilterCase{"at the start and the end of lines", "comp.x\nx.comp\nxcompx\n", "comp",
                   "comp.x\nx.comp\nxcompx\n"},
        FilterCase{"a filter with a line end matches nothing", "a\nb\n", "a\nb", ""},
        FilterCase{"bytes of any value", std::string("a\0comp\n\xff\n", 9), "comp", std::string("a\0comp\n", 7)},
        FilterCase{"an empty list", "", "", ""},
        FilterCase{"a line longer than the block", "short\n" + kLongLine + "\nend.needle", "needle",
                   kLongLine + "\nend.needle\n"},
        FilterCase{"a line longer than the block, no filter", "short\n" + kLongLine + "\nend", "",
                   "short\n" + kLongLine + "\nend\n"},
        FilterCase{"a match across the end of a block", kAcross, "needle", kAcross}));

TEST_F(ServerFileTest, ReadGroupLinesOfAMissingListSaysSoAndAddsNothing) {
  std::string out = "kept";
  // A missing list is an error and not an empty one: an existing empty file gives B_OK.
  EXPECT_EQ(ServerFile(folder_, "missing").ReadGroupLines("", &out), B_ENTRY_NOT_FOUND);
  // The name is refused as a bad value, a different answer from a good name without a file.
  EXPECT_EQ(ServerFile(folder_, "../x").ReadGroupLines("", &out), B_BAD_VALUE);
  EXPECT_EQ(out, "kept");
}

}  // namespace
