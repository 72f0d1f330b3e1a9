// SPDX-License-Identifier: GPL-3.0-or-later
// import-newsrc and export-newsrc on a home without a server: what gets
// subscribed and marked, what is reported, and a file written whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "tests/support/SmallDisk.h"
#include "kit/messaging/SupportDefs.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Runs import-newsrc and export-newsrc through the tool and checks the exit code, both output
// streams and the attributes left on disk. A group's state sits in PARCH: attributes on its
// folder, an article's in NEWS: attributes on its file, so the fixture writes these directly to
// stage a state that otherwise needs a fetch, and reads them back after a run. Numbers are stored
// as the four raw bytes of an int32, which is why expected values go through the same conversion
// before they are compared.
std::string Int32Bytes(int32 value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

class SyncNewsrcTest : public ToolHomeTest {
 protected:
  // Two servers, so that a group can belong to the one that an import or export does not name.
  void SetUp() override {
    SyncOk({"add-server", "news"});
    SyncOk({"add-server", "other"});
  }
  // The path is the same on each call, so a later text replaces an earlier one. Rows built up
  // front can share it only because they hold the same text.
  std::string Newsrc(const std::string& text) const {
    std::string path = Home() + "/newsrc";
    disk::Write(path, text);
    return path;
  }
  // A stored article of `group` with its number and state.
  void Article(const std::string& group, const std::string& name, int32 number, const std::string& state) {
    std::string path = NewsPath(group + "/" + name);
    disk::Write(path, "Subject: " + name + "\n");
    // The state is stored with its closing zero byte, so "read" takes 5 bytes and "unread" 7; the
    // comparisons spell out those lengths.
    disk::SetXattr(path, "NEWS:state", state + '\0');
    disk::SetXattr(path, "NEWS:msgnumber", Int32Bytes(number));
  }
  // A missing attribute gives "?", which equals no stored state, so the comparison fails instead
  // of passing by accident.
  std::string State(const std::string& group, const std::string& name) const {
    return disk::Xattr(NewsPath(group + "/" + name), "NEWS:state").value_or("?");
  }
  // Empty when the folder has no such attribute, which is different from a stored -1.
  std::optional<std::string> Last(const std::string& group) const {
    return disk::Xattr(NewsPath(group), "PARCH:LastArticle");
  }
  std::set<std::string> Subscribed() const {
    std::set<std::string> groups;
    std::string out = SyncOk({"subscriptions"});
    // Each name ends at its newline. The set drops the order of the listing, so the tests do not
    // depend on it.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
      groups.insert(out.substr(start, end - start));
    return groups;
  }
};

TEST_F(SyncNewsrcTest, SubscribedGroupsComeWithWhereTheirFetchesStart) {
  // What counts is the unbroken run from article 1. In comp.lang.c it ends at 120, so fetching
  // starts at 121 although 123 is marked too. "5-10" leaves 1 unread and "0" names no article, so
  // both start from the beginning. The "!" marks alt.test as unsubscribed, and it is passed over
  // without a message.
  std::string path = Newsrc(
      "comp.lang.c: 1-120,123,125-130\n"
      "alt.test! 1-5\n"
      "rec.arts.sf:\n"
      "de.test: 5-10\n"
      "sci.math: 0\n");
  ToolResult result = Sync({"import-newsrc", "--backlog", "all", "news", path});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "comp.lang.c: subscribed; headers from article 121 on\n"
            "rec.arts.sf: subscribed; the first fetch takes every article\n"
            "de.test: subscribed; the first fetch takes every article\n"
            "sci.math: subscribed; the first fetch takes every article\n");
  EXPECT_EQ(Subscribed(), (std::set<std::string>{"comp.lang.c", "rec.arts.sf", "de.test", "sci.math"}));
  EXPECT_EQ(Last("comp.lang.c"), Int32Bytes(120)) << "articles above the first gap are still fetched";
  // -1 stands for nothing fetched yet; with 0 or more, the next fetch starts one above the number.
  EXPECT_EQ(Last("de.test"), Int32Bytes(-1));
  EXPECT_EQ(disk::Xattr(NewsPath("de.test"), "PARCH:Server"), std::string("news\0", 5));
  // "--backlog all" is stored as 0.
  EXPECT_EQ(disk::Xattr(NewsPath("de.test"), "PARCH:Backlog"), Int32Bytes(0));
}

TEST_F(SyncNewsrcTest, ImportingAgainMarksTheStoredArticlesAndNeverMovesBack) {
  SyncOk({"subscribe", "--force", "news", "comp.lang.c"});
  Article("comp.lang.c", "a", 100, "unread");
  Article("comp.lang.c", "b", 123, "unread");
  Article("comp.lang.c", "c", 124, "unread");
  // Higher than the 120 that the .newsrc would give, so an import that simply overwrote the number
  // would fetch 121 to 200 again.
  disk::SetXattr(NewsPath("comp.lang.c"), "PARCH:LastArticle", Int32Bytes(200));
  std::string out = SyncOk({"import-newsrc", "news", Newsrc("comp.lang.c: 1-120,123\n")});
  // 100 lies in 1-120 and 123 is named itself, which makes two; 124 is in neither and stays
  // unread. The 201 comes from the stored 200.
  EXPECT_EQ(out, "comp.lang.c: subscribed already; 2 articles marked read; headers from article 201 on\n");
  EXPECT_EQ(State("comp.lang.c", "a"), std::string("read\0", 5));
  EXPECT_EQ(State("comp.lang.c", "b"), std::string("read\0", 5));
  EXPECT_EQ(State("comp.lang.c", "c"), std::string("unread\0", 7));
  EXPECT_EQ(Last("comp.lang.c"), Int32Bytes(200));
}

TEST_F(SyncNewsrcTest, LinesThatCanNotBeReadAreReportedByNumberAndTheRestIsImported) {
  SyncOk({"subscribe", "--force", "other", "alt.taken"});
  std::string path = Newsrc(
      "good.one: 1-3\r\n"
      "no mark here\r\n"
      "../escape: 1\r\n"
      "a/b:\r\n"
      "alt.taken: 1-9\r\n"
      "bad.range: 9-3\r\n"
      "out: 1\r\n"
      "good.two: 1\r\n");
  ToolResult result = Sync({"import-newsrc", "news", path});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "parchlet-sync: " + path + " line 2: no \":\" or \"!\" follows the group name; left out\n"
            "parchlet-sync: " + path + " line 3: \"../escape\" is no usable group name; left out\n"
            "parchlet-sync: " + path + " line 4: \"a/b\" is no usable group name; left out\n"
            "parchlet-sync: " + path + " line 6: bad.range: the range \"9-3\" runs backwards; left out\n"
            "parchlet-sync: alt.taken is subscribed from other already; left out\n"
            "parchlet-sync: out: Could not create directory for newsgroup\n");
  EXPECT_EQ(result.out,
            "good.one: subscribed; headers from article 4 on\n"
            "good.two: subscribed; headers from article 2 on\n");
  EXPECT_EQ(Subscribed(), (std::set<std::string>{"good.one", "good.two", "alt.taken"}));
  // The marks 1-9 must not reach a group that belongs to the other server.
  EXPECT_EQ(Last("alt.taken"), Int32Bytes(-1));
  EXPECT_FALSE(fs::exists(Home() + "/escape"));
}

// A file that is no .newsrc (one given by mistake, random bytes) is said
// in one line and subscribes nothing, however large it is.
TEST_F(SyncNewsrcTest, AFileThatIsNoNewsrcIsRefusedInOneLineAndSubscribesNothing) {
  auto randomBytes = [] {
    std::string random(20 << 20, '\0');
    uint32 state = 12345;
    for (char& c : random) c = char((state = state * 1103515245 + 12345) >> 24);
    return "alt.first: 1\n" + random;
  };
  auto prose = [] {
    std::string text;
    while (text.size() < (20 << 20)) text += "A line of prose: with a colon, but no group.\n";
    return text;
  };
  auto manyBad = [] {
    std::string text = "alt.first: 1\n";
    // One more than the 1000 bad lines that are still put up with.
    for (int i = 0; i < 1001; ++i) text += "no mark here\n";
    return text;
  };
  // 70 KiB against a limit of 64. The line has its colon and a range, so only its length can be
  // the reason.
  auto longLine = [] { return "alt.first: 1\n" + std::string(70 << 10, 'x') + ": 1\n"; };
  struct Row {
    const char* what;
    // A function rather than a text, so that each large file is built only when its row runs.
    std::function<std::string()> text;
    std::string why;
  };
  const Row rows[] = {
      {"random bytes", randomBytes, "line 2 holds bytes that no text file has"},
      {"a long line", longLine, "line 2 is longer than 64 KiB"},
      {"many bad lines", manyBad, "more than 1000 of its lines can not be read"},
      {"prose", prose, "more than 1000 of its lines can not be read"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Written and let go before the tool starts: a child counts the
    // memory it was forked with.
    const std::string path = Newsrc(row.text());
    const size_t size = fs::file_size(path);
    ToolResult result = Sync({"import-newsrc", "news", path});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "parchlet-sync: " + path + " is not a .newsrc: " + row.why + "; no group was subscribed\n");
    EXPECT_EQ(result.out, "");
    // The figure passed is 32 MiB and the two large files have 20 MiB or slightly more, so two
    // whole copies in memory would exceed it.
    EXPECT_LT(result.peakKiB, PeakBoundKiB(32 * 1024));
    EXPECT_TRUE(Subscribed().empty());
    // Nor is one written into.
    result = Sync({"export-newsrc", "news", path});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "parchlet-sync: " + path + " is not a .newsrc: " + row.why + "; it was left as it is\n");
    EXPECT_EQ(fs::file_size(path), size);
  }
}

TEST_F(SyncNewsrcTest, ImportProblemsWithTheCommandItself) {
  struct Row {
    Lines words;
    int exitCode;
    std::string err;
  };
  // Exit code 2 with the usage text is for a wrong command line, 1 for a command that could not be
  // carried out. "0" is refused as a backlog although "all" is stored as 0.
  const Row rows[] = {
      {{"import-newsrc", "unknown", Newsrc("a.b: 1\n")}, 1,
       "parchlet-sync: Unknown server \"unknown\" (add it with add-server)\n"},
      {{"import-newsrc", "news", Home() + "/missing"}, 1,
       "parchlet-sync: Can not read " + Home() + "/missing: No such file or directory\n"},
      {{"import-newsrc", "--backlog", "0", "news", Newsrc("a.b: 1\n")}, 2,
       "parchlet-sync: a number of articles above 0 or \"all\" is needed, not \"0\"\n"
       "usage: parchlet-sync import-newsrc [--backlog N|all] HOST FILE\n"
       "Try 'parchlet-sync import-newsrc --help' for more.\n"},
      {{"export-newsrc", "unknown"}, 1, "parchlet-sync: Unknown server \"unknown\" (add it with add-server)\n"},
      {{"export-newsrc", "news", Home() + "/no/folder"}, 1,
       "parchlet-sync: Can not write " + Home() + "/no/folder: No such file or directory\n"},
  };
  for (const Row& row : rows) {
    ToolResult result = Sync(row.words);
    EXPECT_EQ(result.exitCode, row.exitCode) << row.err;
    EXPECT_EQ(result.err, row.err);
    EXPECT_EQ(result.out, "");
  }
  // The a.b lines are good, so this shows that the server and backlog are checked before anything
  // is subscribed.
  EXPECT_TRUE(Subscribed().empty());
}

TEST_F(SyncNewsrcTest, ExportListsTheGroupsOfTheServerWithWhatCountsAsRead) {
  SyncOk({"subscribe", "--force", "news", "comp.lang.c"});
  SyncOk({"subscribe", "--force", "news", "alt.test"});
  SyncOk({"subscribe", "--force", "other", "rec.other"});
  Article("comp.lang.c", "a", 3, "read");
  Article("comp.lang.c", "b", 4, "unread");
  Article("comp.lang.c", "c", 6, "unread");
  Article("comp.lang.c", "d", 7, "read");
  disk::SetXattr(NewsPath("comp.lang.c"), "PARCH:LastArticle", Int32Bytes(8));
  // Up to the last fetched article, 8, each number without a stored unread article counts as read:
  // all but 4 and 6, hence 1-3,5,7-8. alt.test has fetched nothing, so its list is empty.
  const std::string expected = "alt.test:\ncomp.lang.c: 1-3,5,7-8\n";
  EXPECT_EQ(SyncOk({"export-newsrc", "news"}), expected);

  std::string path = Home() + "/exported";
  EXPECT_EQ(SyncOk({"export-newsrc", "news", path}), "");
  EXPECT_EQ(disk::Read(path), expected);
  // Another reader's file keeps its other lines, and its marks above the
  // last article fetched.
  disk::Write(path, "rec.other! 1-4\r\ncomp.lang.c: 1-900,902\nnot a line\nalt.test! 1-2");
  SyncOk({"export-newsrc", "news", path});
  // Up to 8 the stored states decide, so 4 and 6 drop out of 1-900; above 8 the file's own marks
  // stay, and 7-8 joins 9-900. alt.test turns from "!" to ":" because it is subscribed here, and
  // keeps 1-2.
  EXPECT_EQ(disk::Read(path), "rec.other! 1-4\r\ncomp.lang.c: 1-3,5,7-900,902\nnot a line\nalt.test: 1-2\n");
  EXPECT_EQ(SyncOk({"export-newsrc", "other"}), "rec.other:\n");

  fs::create_directories(Home() + "/dotfiles");
  disk::Write(Home() + "/dotfiles/newsrc", "comp.lang.c: 1\n");
  fs::create_symlink(Home() + "/dotfiles/newsrc", Home() + "/.newsrc");
  SyncOk({"export-newsrc", "news", Home() + "/.newsrc"});
  EXPECT_TRUE(fs::is_symlink(Home() + "/.newsrc"));
  // The link survives and its target gets the text. A group already in the file keeps its place
  // and a new one is added at the end, so the order is not alphabetical here.
  EXPECT_EQ(disk::Read(Home() + "/dotfiles/newsrc"), "comp.lang.c: 1-3,5,7-8\nalt.test:\n");
  // No partly written file may stay behind; rfind with position 0 tests for the prefix.
  for (const auto& entry : fs::directory_iterator(Home()))
    EXPECT_EQ(entry.path().filename().string().rfind(".parchlet-part.", 0), std::string::npos) << entry.path();
}

TEST_F(SyncNewsrcTest, AnExportThatDoesNotFitLeavesTheOldFileWhole) {
  SmallDisk small(Home() + "/small", 1 << 20);
  if (!small.Usable()) GTEST_SKIP() << small.Why();
  for (int i = 0; i < 40; ++i) SyncOk({"subscribe", "--force", "news", "group.number." + std::to_string(i)});
  std::string path = small.Folder() + "/newsrc";
  disk::Write(path, "kept.group: 1-5\n");
  // Filled only after the old file is in place, so that the export is the write that finds no
  // room.
  small.FillLeaving(0);
  ToolResult result = Sync({"export-newsrc", "news", path});
  EXPECT_EQ(result.exitCode, 1);
  // Only the start is compared, as the rest is the reason for the failure.
  EXPECT_EQ(result.err.rfind("parchlet-sync: Can not write " + path + ": ", 0), 0u) << result.err;
  EXPECT_EQ(disk::Read(path), "kept.group: 1-5\n");
  small.Free();
  std::set<std::string> left;
  // Listed after the space is freed, so that only the old newsrc should be there and no partial
  // file.
  for (const auto& entry : fs::directory_iterator(small.Folder())) left.insert(entry.path().filename());
  EXPECT_EQ(left, std::set<std::string>{"newsrc"});
}

}  // namespace
