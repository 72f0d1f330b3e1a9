// SPDX-License-Identifier: GPL-3.0-or-later
// The group summary index: what it keeps, that it reads again exactly the
// files that changed (whoever changed them), and that an index that can
// not be trusted, or kept, costs time and never a wrong record.
#include "store/GroupIndex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "kit/storage/Directory.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "tests/store/IndexSettle.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

class GroupIndexTest : public TempHomeTest {
 protected:
  void SetUp() override { dirs_.emplace(); }

  std::string News(const std::string& leaf = "") const { return Home() + "/News" + (leaf.empty() ? "" : "/" + leaf); }
  std::string IndexFile(const std::string& group) const { return CacheHome() + "/Parchlet/index/" + group; }

  // Every third article is watched (a score of 1000), every third one
  // below 0, so that the scores go through the index too.
  void MakeGroup(const std::string& group, int articles) {
    fs::create_directory(News(group));
    for (int i = 1; i <= articles; ++i) {
      WriteArticle(group, std::to_string(i) + "@x", "Subject " + std::to_string(i));
      NewsFile(News(group + "/" + std::to_string(i) + "@x").c_str(), B_READ_WRITE).SetScore((i % 3 - 1) * 1000);
    }
  }

  // An article file as header retrieval leaves it; an answer when
  // `answers` names the ids of its References field.
  void WriteArticle(const std::string& group, const std::string& id, const std::string& subject,
                    const std::vector<std::string>& answers = {}) {
    std::string text = "Subject: " + subject + "\nMessage-ID: <" + id + ">\n";
    for (size_t i = 0; i < answers.size(); ++i)
      text += (i == 0 ? "References: <" : "\n <") + answers[i] + (i + 1 == answers.size() ? ">\n" : ">");
    disk::Write(News(group + "/" + id), text + "\nbody\n");
    NewsFile file(News(group + "/" + id).c_str(), B_READ_WRITE);
    file.SetSubject(subject.c_str());
    file.SetAuthor("Ann <ann@example.net>");
    file.SetDate("Tue, 22 Dec 2026 12:00:00 +0000");
    file.SetStatus(NewsFile::kStateUnread);
    file.SetMsgID(id.c_str());
    file.SetLocation(NewsFile::kLocationRemote);
    int32 lines = 1;
    file.SetLines(&lines);
    file.SetTimes(1766404800, 1766404800);
  }

  BDirectory IndexFolder() const { return dirs_->Index(); }

  // A fresh index object over the group, brought up to date.
  std::unique_ptr<GroupIndex> Open(const std::string& group, const BDirectory& index) const {
    auto opened = std::make_unique<GroupIndex>(index, dirs_->News(), group);
    EXPECT_EQ(opened->Update(), B_OK);
    return opened;
  }
  std::unique_ptr<GroupIndex> Open(const std::string& group) const { return Open(group, IndexFolder()); }

  // Each file read as it is now, by name.
  std::map<std::string, ArticleRecord> Direct(const std::string& group) const {
    std::map<std::string, ArticleRecord> records;
    BDirectory folder(News(group).c_str());
    for (const auto& entry : fs::directory_iterator(News(group))) {
      ArticleRecord record;
      if (ArticleRecord::Read(folder, entry.path().filename().c_str(), &record) == B_OK)
        records[record.fileName] = record;
    }
    return records;
  }
  static std::map<std::string, ArticleRecord> ByName(const GroupIndex& index) {
    std::map<std::string, ArticleRecord> records;
    for (const ArticleRecord& record : index.Records()) records[record.fileName] = record;
    return records;
  }

  static void LetFilesSettle() { ShortIndexSettle::Wait(); }

  ShortIndexSettle settle_;
  std::optional<NewsDirs> dirs_;
};

TEST_F(GroupIndexTest, KeepsEveryRecordAsTheFilesSayAndIsThenTakenAsItIs) {
  MakeGroup("g", 3);
  WriteArticle("g", "4@x", "Re: Subject 3 =?UTF-8?Q?caf=C3=A9?=", {"1@x", "2/y@x", "3@x"});
  NewsFile(News("g/2@x").c_str(), B_READ_WRITE).SetHasBody(true);
  NewsFile(News("g/1@x").c_str(), B_READ_WRITE).SetState(ArticleState::kRead);
  LetFilesSettle();

  std::unique_ptr<GroupIndex> first = Open("g");
  EXPECT_EQ(first->FilesRead(), 4);
  EXPECT_FALSE(first->UsedIndex());
  EXPECT_TRUE(first->WroteIndex());
  EXPECT_TRUE(fs::is_regular_file(IndexFile("g")));
  EXPECT_EQ(ByName(*first), Direct("g"));

  std::unique_ptr<GroupIndex> second = Open("g");
  EXPECT_EQ(second->FilesRead(), 0);
  EXPECT_TRUE(second->UsedIndex());
  EXPECT_FALSE(second->WroteIndex());
  std::map<std::string, ArticleRecord> kept = ByName(*second);
  EXPECT_EQ(kept, Direct("g"));
  EXPECT_EQ(kept["4@x"].subject, "Re: Subject 3 café");
  EXPECT_EQ(kept["4@x"].references, "1@x 2/y@x 3@x");
  EXPECT_TRUE(kept["2@x"].hasBody);
  EXPECT_EQ(kept["1@x"].state, ArticleRecord::State::kRead);
  EXPECT_EQ(second->Count(), 4);
  EXPECT_EQ(second->Unread(), 3);
  // Nothing of the index in the news folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(News("g")), {}), 4);
}

// Each change, made after the index was written, on a group of its own:
// how many files the next open reads, and that its records are then those
// of the files.
struct Change {
  const char* what;
  std::function<void(const std::string& group)> make;
  int read;   // files read again
  int count;  // article files afterwards
};

TEST_F(GroupIndexTest, EachChangeIsSeenAndOnlyChangedFilesAreRead) {
  auto damage = [this](const std::string& group, auto how) {
    std::string bytes = disk::Read(IndexFile(group));
    how(bytes);
    disk::Write(IndexFile(group), bytes);
  };
  const Change changes[] = {
      {"nothing", [](const std::string&) {}, 0, 5},
      {"a new file", [this](const std::string& group) { WriteArticle(group, "6@x", "New"); }, 1, 6},
      {"a removed file", [this](const std::string& group) { fs::remove(News(group + "/3@x")); }, 0, 4},
      // As another program marks it read: the attribute alone, no other write.
      {"an attribute written by another process",
       [this](const std::string& group) {
         disk::SetXattr(News(group + "/2@x"), NewsFile::kAttrState, std::string("read", 5));
       },
       1, 5},
      // As a body fetch leaves it: the body appended, then the location.
      {"a body fetched",
       [this](const std::string& group) {
         NewsFile file(News(group + "/5@x").c_str(), B_READ_WRITE | B_OPEN_AT_END);
         file.Write("more body\n", 10);
         file.SetHasBody(true);
       },
       1, 5},
      {"a file replaced under the same name",
       [this](const std::string& group) {
         WriteArticle(group, "new@x", "Replaced");
         fs::rename(News(group + "/new@x"), News(group + "/4@x"));
       },
       1, 5},
      {"the index deleted", [this](const std::string& group) { fs::remove(IndexFile(group)); }, 5, 5},
      {"a truncated index",
       [&](const std::string& group) { damage(group, [](std::string& bytes) { bytes.resize(bytes.size() - 7); }); },
       5, 5},
      {"a longer index",
       [&](const std::string& group) { damage(group, [](std::string& bytes) { bytes += "more"; }); }, 5, 5},
      {"a damaged index",
       [&](const std::string& group) { damage(group, [](std::string& bytes) { bytes[bytes.size() - 3] ^= 0x20; }); },
       5, 5},
      {"an index of another version",
       [&](const std::string& group) { damage(group, [](std::string& bytes) { bytes[8] ^= 0x7f; }); }, 5, 5},
      // The first version kept one reference of each article, in a file
      // otherwise alike.
      {"an index of the version before",
       [&](const std::string& group) {
         damage(group, [](std::string& bytes) {
           uint32 version = 1;
           std::memcpy(&bytes[8], &version, sizeof version);
         });
       },
       5, 5},
      {"a garbage index",
       [this](const std::string& group) { disk::Write(IndexFile(group), std::string(5000, '\xff')); }, 5, 5},
      {"an empty index", [this](const std::string& group) { disk::Write(IndexFile(group), ""); }, 5, 5},
      {"the index of another group",
       [this](const std::string& group) {
         fs::copy_file(IndexFile("other"), IndexFile(group), fs::copy_options::overwrite_existing);
       },
       5, 5},
  };
  MakeGroup("other", 2);
  for (size_t i = 0; i < std::size(changes); ++i) MakeGroup("g" + std::to_string(i), 5);
  LetFilesSettle();
  Open("other");
  for (size_t i = 0; i < std::size(changes); ++i) ASSERT_TRUE(Open("g" + std::to_string(i))->WroteIndex());
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(changes[i].what);
    std::string group = "g" + std::to_string(i);
    changes[i].make(group);
    std::unique_ptr<GroupIndex> index = Open(group);
    EXPECT_EQ(index->FilesRead(), changes[i].read);
    EXPECT_EQ(index->Count(), changes[i].count);
    EXPECT_EQ(index->UsedIndex(), changes[i].read < 5);
    EXPECT_EQ(ByName(*index), Direct(group));
    // The index written after the change is whole and is used.
    EXPECT_TRUE(Open(group)->UsedIndex());
  }
  EXPECT_EQ(ByName(*Open("g3"))["2@x"].state, ArticleRecord::State::kRead);
  EXPECT_EQ(Open("g3")->Unread(), 4);
  // Of 1..5, 2 and 5 are watched; 2 is read now.
  EXPECT_EQ(Open("g3")->UnreadWatched(1000), 1);
  EXPECT_EQ(Open("g4")->UnreadWatched(1000), 2);
  EXPECT_EQ(ByName(*Open("g4"))["5@x"].score, 1000);
  EXPECT_TRUE(ByName(*Open("g4"))["5@x"].hasBody);
  EXPECT_EQ(ByName(*Open("g5"))["4@x"].subject, "Replaced");
}

// Enough files to be read by several threads at once: every record comes
// whole and in the folder's order, and is kept.
TEST_F(GroupIndexTest, AGroupOfManyFilesIsReadWholeAtOnce) {
  MakeGroup("g", 5000);
  LetFilesSettle();
  std::unique_ptr<GroupIndex> index = Open("g");
  EXPECT_EQ(index->FilesRead(), 5000);
  EXPECT_EQ(index->Count(), 5000);
  std::vector<std::string> order;
  for (const ArticleRecord& record : index->Records()) order.push_back(record.fileName);
  std::vector<std::string> listed;
  for (const auto& entry : fs::directory_iterator(News("g"))) listed.push_back(entry.path().filename());
  EXPECT_EQ(order, listed);
  EXPECT_EQ(ByName(*index), Direct("g"));
  EXPECT_EQ(Open("g")->FilesRead(), 0);
}

// Updated again, an object compares the folder with what it saw itself:
// the index file is not read (here it is gone), only the changed files
// are, and each record says which one of the Update before it stands for.
TEST_F(GroupIndexTest, AnObjectUpdatedAgainReadsOnlyWhatChangedSinceItsOwnLook) {
  MakeGroup("g", 4);
  LetFilesSettle();
  std::unique_ptr<GroupIndex> index = Open("g");
  ASSERT_EQ(index->FilesRead(), 4);
  std::map<std::string, int32> before;
  for (int32 i = 0; i < index->Count(); ++i) before[std::string(index->At(i).fileName)] = i;
  fs::remove(IndexFile("g"));
  WriteArticle("g", "5@x", "New");
  fs::remove(News("g/3@x"));
  disk::SetXattr(News("g/2@x"), NewsFile::kAttrState, std::string("read", 5));
  LetFilesSettle();
  ASSERT_EQ(index->Update(), B_OK);
  EXPECT_EQ(index->FilesRead(), 2);
  EXPECT_TRUE(index->WroteIndex());
  std::map<std::string, std::pair<int32, bool>> seen;
  for (int32 i = 0; i < index->Count(); ++i)
    seen[std::string(index->At(i).fileName)] = {index->PreviousOf(i), index->ReadAgain(i)};
  EXPECT_EQ(seen, (std::map<std::string, std::pair<int32, bool>>{{"1@x", {before["1@x"], false}},
                                                                  {"2@x", {before["2@x"], true}},
                                                                  {"4@x", {before["4@x"], false}},
                                                                  {"5@x", {GroupIndex::kNew, true}}}));
  EXPECT_EQ(ByName(*index), Direct("g"));
  EXPECT_EQ(index->Unread(), 3);
  // The texts of a record kept stay where they were.
  std::string_view kept = index->At(0).subject;
  ASSERT_EQ(index->Update(), B_OK);
  EXPECT_EQ(index->FilesRead(), 0);
  EXPECT_EQ(index->At(0).subject.data(), kept.data());
  EXPECT_EQ(ByName(*Open("g")), Direct("g"));
  // A score written since (a rescoring) is read again with its file.
  EXPECT_EQ(index->UnreadWatched(1000), 0);
  NewsFile(News("g/1@x").c_str(), B_READ_WRITE).SetScore(1000);
  LetFilesSettle();
  ASSERT_EQ(index->Update(), B_OK);
  EXPECT_EQ(index->FilesRead(), 1);
  EXPECT_EQ(ByName(*index), Direct("g"));
  EXPECT_EQ(index->UnreadWatched(1000), 1);
}

// An index whose checksum reads right but whose numbers lie is still not
// used: every count, offset and length is checked before it is followed.
TEST_F(GroupIndexTest, AnIndexWhoseLengthsLieIsNotUsed) {
  constexpr size_t kHeader = 64, kSlot = 64;
  auto put32 = [](std::string& bytes, size_t at, uint32 value) { std::memcpy(bytes.data() + at, &value, 4); };
  struct Lie {
    const char* what;
    std::function<void(std::string&)> make;
  };
  const Lie lies[] = {
      {"more records than there are", [&](std::string& b) { put32(b, 12, 1000); }},
      {"fewer records than there are", [&](std::string& b) { put32(b, 12, 2); }},
      {"texts past the end", [&](std::string& b) { put32(b, kHeader + kSlot + 60, 0xffffffff); }},
      {"texts that start past the end", [&](std::string& b) { put32(b, kHeader + kSlot + 56, 0x7fffffff); }},
      {"a name longer than its record", [&](std::string& b) { put32(b, kHeader + 3 * kSlot, 0x7fffffff); }},
      {"an empty name", [&](std::string& b) { put32(b, kHeader + 3 * kSlot, 0); }},
      {"a state that does not exist", [&](std::string& b) { b[kHeader + 52] = 9; }},
      {"a flag that does not exist", [&](std::string& b) { b[kHeader + 53] = char(0x80); }},
  };
  MakeGroup("g", 3);
  LetFilesSettle();
  ASSERT_TRUE(Open("g")->WroteIndex());
  const std::string whole = disk::Read(IndexFile("g"));
  for (const Lie& lie : lies) {
    SCOPED_TRACE(lie.what);
    std::string bytes = whole;
    lie.make(bytes);
    uint64 sum = GroupIndex::Checksum(std::string_view(bytes).substr(kHeader));
    std::memcpy(bytes.data() + 48, &sum, sizeof sum);
    disk::Write(IndexFile("g"), bytes);
    std::unique_ptr<GroupIndex> index = Open("g");
    EXPECT_FALSE(index->UsedIndex());
    EXPECT_EQ(index->FilesRead(), 3);
    EXPECT_EQ(ByName(*index), Direct("g"));
  }
  // The untouched file is used: the lies above were what made the difference.
  disk::Write(IndexFile("g"), whole);
  EXPECT_TRUE(Open("g")->UsedIndex());
}

// A file changed just before the index was made could change again within
// the same tick of the file system's clock, unseen; it is read again
// until it has settled.
TEST_F(GroupIndexTest, FilesChangedJustBeforeTheIndexWasMadeAreReadAgain) {
  MakeGroup("g", 3);
  EXPECT_EQ(Open("g")->FilesRead(), 3);
  EXPECT_EQ(Open("g")->FilesRead(), 3);
}

// The group folder made again (unsubscribed and subscribed) is another
// folder: its old index is no index of it.
TEST_F(GroupIndexTest, AnIndexOfAFolderMadeAgainIsNotUsed) {
  MakeGroup("g", 2);
  LetFilesSettle();
  Open("g");
  fs::rename(News("g"), News("g.old"));
  fs::create_directory(News("g"));
  for (const char* name : {"1@x", "2@x"}) fs::copy(News("g.old/") + name, News("g/") + name);
  std::unique_ptr<GroupIndex> index = Open("g");
  EXPECT_FALSE(index->UsedIndex());
  EXPECT_EQ(index->FilesRead(), 2);
}

TEST_F(GroupIndexTest, StrayEntriesAreCountedApartAndNeverKept) {
  MakeGroup("g", 2);
  fs::create_directory(News("g/folder"));
  fs::create_symlink(News("g/1@x"), News("g/link"));
  disk::Write(News("g/.parchlet-part.1.2"), "still being written");
  std::unique_ptr<GroupIndex> index = Open("g");
  EXPECT_EQ(index->Count(), 2);
  EXPECT_EQ(index->Others(), 2);
  EXPECT_EQ(index->Unreadable(), 0);
}

TEST_F(GroupIndexTest, AFolderThatIsNoGroupFolderIsRefused) {
  fs::create_directory(Home() + "/elsewhere");
  fs::create_symlink(Home() + "/elsewhere", News("link"));
  disk::Write(News("file"), "x");
  for (const char* group : {"link", "file", "missing", "..", ""}) {
    GroupIndex index(IndexFolder(), dirs_->News(), group);
    EXPECT_NE(index.Update(), B_OK) << group;
    EXPECT_EQ(index.Count(), 0);
  }
  EXPECT_TRUE(fs::is_empty(CacheHome() + "/Parchlet/index"));
}

// Without a place to keep it, every open reads every file, and says
// nothing about it.
TEST_F(GroupIndexTest, WithoutAnIndexFolderEveryFileIsReadEachTime) {
  MakeGroup("g", 3);
  LetFilesSettle();
  for (int open = 0; open < 2; ++open) {
    std::unique_ptr<GroupIndex> index = Open("g", BDirectory());
    EXPECT_EQ(index->FilesRead(), 3);
    EXPECT_FALSE(index->WroteIndex());
    EXPECT_EQ(ByName(*index), Direct("g"));
  }
}

TEST_F(GroupIndexTest, AFullCacheDiskKeepsNoHalfIndex) {
  SmallDisk disk(CacheHome() + "/Parchlet/index", 64 * 1024);
  if (!disk.Usable()) GTEST_SKIP() << disk.Why();
  MakeGroup("g", 400);
  LetFilesSettle();
  disk.FillLeaving(4096);
  std::unique_ptr<GroupIndex> index = Open("g", BDirectory(disk.Folder().c_str()));
  EXPECT_FALSE(index->WroteIndex());
  EXPECT_EQ(index->Count(), 400);
  EXPECT_EQ(ByName(*index), Direct("g"));
  // Neither the index nor a part of it is left.
  for (const auto& entry : fs::directory_iterator(disk.Folder()))
    EXPECT_EQ(entry.path().filename(), ".filler") << entry.path();
  disk.Free();
  EXPECT_TRUE(Open("g", BDirectory(disk.Folder().c_str()))->WroteIndex());
}

}  // namespace
