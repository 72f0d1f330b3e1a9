// SPDX-License-Identifier: GPL-3.0-or-later
// The drafts folder: a draft comes back as it was written, is written
// whole and for its owner's eyes only, and the next start finds the ones
// a process that is gone left behind.
#include "store/DraftFolder.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "store/StagedFile.h"
#include "tests/prefs/NewsHome.h"

namespace fs = std::filesystem;

namespace {

// Writes drafts below the test's own data folder and checks them from three sides: the text that
// Format and Parse pass between them, the files and permissions that Write leaves, and the list
// that LeftBehind gives. A draft's name carries the id of the process that wrote it, and
// LeftBehind goes by whether that process still runs. The tests therefore build names by hand from
// ids whose state they know, and use NewName for drafts of the running process.
class DraftFolderTest : public NewsHomeTest {
 protected:
  std::string DraftsPath(const std::string& leaf = "") const {
    return DataHome() + "/Parchlet/drafts" + (leaf.empty() ? "" : "/" + leaf);
  }
  // Fills each field that ExpectSame compares with a value of its own, so a field that is lost or
  // swapped with another shows up.
  static DraftRecord Sample() {
    DraftRecord record;
    record.newsgroups = "comp.lang.c,alt.test";
    record.subject = "Re: Hello";
    record.body = "Ann wrote:\n> a\n\nMy answer.\n-- \nAnn\n";
    record.identity = "work";
    record.references = "References: <a@example>\n";
    record.answeredId = "b@example";
    record.extraHeaders = {"Supersedes: <c@example>"};
    record.replaces = "20231218.090507.ann@example.net";
    record.title = "Post follow up to Hello";
    record.withSignature = false;
    record.saved = 1702890307;
    return record;
  }
  // EXPECT rather than ASSERT, so one run reports all the fields that differ.
  static void ExpectSame(const DraftRecord& got, const DraftRecord& want) {
    EXPECT_EQ(got.newsgroups, want.newsgroups);
    EXPECT_EQ(got.subject, want.subject);
    EXPECT_EQ(got.body, want.body);
    EXPECT_EQ(got.identity, want.identity);
    EXPECT_EQ(got.references, want.references);
    EXPECT_EQ(got.answeredId, want.answeredId);
    EXPECT_EQ(got.extraHeaders, want.extraHeaders);
    EXPECT_EQ(got.replaces, want.replaces);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.withSignature, want.withSignature);
    EXPECT_EQ(got.saved, want.saved);
  }
  // The id of a process that has ended.
  static pid_t EndedProcess() {
    pid_t child = fork();
    // _exit ends the child without running exit handlers or flushing the output buffers it copied
    // from the test.
    if (child == 0) _exit(0);
    // Reaping matters: until it is waited for, an ended child keeps its id and would still look
    // like a process that exists.
    waitpid(child, nullptr, 0);
    return child;
  }
};

TEST_F(DraftFolderTest, EveryFieldComesBackAsItWasWritten) {
  struct Row {
    const char* what;
    DraftRecord record;
  };
  DraftRecord odd = Sample();
  // Holds a lone backslash, a backslash followed by the letter n, and a real line break; escaping
  // has to keep the three apart.
  odd.subject = "back\\slash \\n and a\nbreak\r";
  static constexpr char kBody[] = "no line end, a NUL \0 and\n\n\nempty lines";
  // The explicit length carries the text past its inner NUL, and the -1 drops the NUL that ends
  // the array.
  odd.body = std::string(kBody, sizeof kBody - 1);
  odd.extraHeaders = {"A: 1", "B: 2"};
  DraftRecord empty;
  const Row rows[] = {{"every field", Sample()}, {"escapes and odd bytes", odd}, {"nothing at all", empty}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::optional<DraftRecord> parsed = draft_folder::Parse(draft_folder::Format(row.record));
    ASSERT_TRUE(parsed);
    ExpectSame(*parsed, row.record);
  }
}

TEST_F(DraftFolderTest, TextThatIsNoDraftReadsAsNone) {
  // The last text starts like a draft but has no empty line after its headers, so it counts as cut
  // off.
  for (const char* text : {"", "From: a@b\n\nbody\n", "Parchlet-Draft: 1\nSubject: cut before the body"})
    EXPECT_FALSE(draft_folder::Parse(text)) << text;
}

TEST_F(DraftFolderTest, ADraftIsWrittenWholeForItsOwnerAlone) {
  // With no umask in force, the permissions checked below are those the draft code asks for
  // itself.
  mode_t old = umask(0);
  std::string name = draft_folder::NewName();
  ASSERT_EQ(draft_folder::Write(name, Sample()), B_OK);
  umask(old);
  EXPECT_EQ(fs::status(DraftsPath(name)).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(DraftsPath()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(disk::Read(DraftsPath(name)), draft_folder::Format(Sample()));

  DraftRecord second = Sample();
  // Shorter than the first body, so any rest of the old file would show.
  second.body = "Shorter.\n";
  ASSERT_EQ(draft_folder::Write(name, second), B_OK);
  ExpectSame(*draft_folder::Read(name), second);
  // Nothing staged stays beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(DraftsPath()), fs::directory_iterator()), 1);
  EXPECT_EQ(draft_folder::Remove(name), B_OK);
  EXPECT_FALSE(fs::exists(DraftsPath(name)));
  // Removing a draft that is already gone counts as success.
  EXPECT_EQ(draft_folder::Remove(name), B_OK);
}

TEST_F(DraftFolderTest, ADraftFolderMadeOpenToOthersIsClosed) {
  fs::create_directories(DraftsPath());
  // The folder exists before the write, so the mode given at creation can't help; Write has to
  // tighten it.
  fs::permissions(DraftsPath(), fs::perms::all);
  ASSERT_EQ(draft_folder::Write(draft_folder::NewName(), Sample()), B_OK);
  EXPECT_EQ(fs::status(DraftsPath()).permissions(), fs::perms::owner_all);
}

TEST_F(DraftFolderTest, NamesThatReachOutsideAreRefused) {
  for (const char* name : {"", "..", "../user", "a/b"}) {
    EXPECT_EQ(draft_folder::Write(name, Sample()), B_BAD_VALUE) << name;
    EXPECT_FALSE(draft_folder::Read(name)) << name;
  }
}

// The next start offers what an ended process left, oldest first, and
// leaves alone what a running one (this one) writes, files being written,
// and files that are no drafts.
TEST_F(DraftFolderTest, OnlyWhatAnEndedProcessLeftIsOffered) {
  std::string own = draft_folder::NewName();
  ASSERT_EQ(draft_folder::Write(own, Sample()), B_OK);
  pid_t ended = EndedProcess();
  std::string older = "draft-" + std::to_string(ended) + "-1-1";
  std::string newer = "draft-" + std::to_string(ended) + "-1-2";
  DraftRecord record = Sample();
  record.saved = 200;
  ASSERT_EQ(draft_folder::Write(newer, record), B_OK);
  // Written second but with the smaller time, 100 against 200, so the expected order can't be the
  // order of writing.
  record.saved = 100;
  ASSERT_EQ(draft_folder::Write(older, record), B_OK);
  // The parent process is still running and is not this one, so its draft has to be left alone as
  // well.
  std::string running = "draft-" + std::to_string(getppid()) + "-1-1";
  ASSERT_EQ(draft_folder::Write(running, record), B_OK);
  disk::Write(DraftsPath("notes.txt"), "no draft\n");
  // Holds a valid draft and the id of an ended process; what sets it apart is the name it has
  // while being staged.
  disk::Write(DraftsPath(std::string(StagedFile::kPrefix) + std::to_string(ended) + ".1"), draft_folder::Format(record));
  EXPECT_EQ(draft_folder::LeftBehind(), (std::vector<std::string>{older, newer}));
}

TEST_F(DraftFolderTest, NoDataFolderMeansNoDrafts) {
  fs::create_directories(Home() + "/.local");
  Block(DataHome());
  // Which error comes back is left open, but Write must report one, while LeftBehind just gives an
  // empty list.
  EXPECT_NE(draft_folder::Write(draft_folder::NewName(), Sample()), B_OK);
  EXPECT_TRUE(draft_folder::LeftBehind().empty());
}

}  // namespace
