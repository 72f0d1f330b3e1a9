// SPDX-License-Identifier: GPL-3.0-or-later
// The summary index of one group folder: the ArticleRecord of every article
// file together with what the file system said of the file when it was
// read, kept as the file GROUP of the index folder (NewsDirs::Index). The
// article files stay the truth. Update lists the folder and takes a record
// from the index only for a file of the same inode, size, modification and
// change time (an attribute written by anyone moves the change time); it
// reads the other files, drops what is gone and writes the index back,
// whole, when anything changed. An index that does not read whole (cut
// off, damaged, of another version or of another folder) is not used, and
// without a usable index folder every file is read: slower, never wrong.
// An object updated again compares the folder with what it saw itself,
// without reading the file, and says which records are new, read again or
// gone: what a list shown over it needs to follow the folder. The texts of
// its records stay where they are for as long as the object lives.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/storage/Directory.h"
#include "store/ArticleRecord.h"

class GroupIndex {
 public:
  // `index` is the index folder (unusable: no index is read or written),
  // `news` the news folder; the object keeps copies of its own.
  GroupIndex(const BDirectory& index, const BDirectory& news, const std::string& group);
  ~GroupIndex();
  GroupIndex(const GroupIndex&) = delete;
  GroupIndex& operator=(const GroupIndex&) = delete;

  // Brings the records up to date with the group folder. B_OK, or why
  // the folder can not be listed (then there are no records). A failure
  // to read or write the index itself is no failure. The first Update
  // starts from the index file, each later one from the Update before.
  status_t Update();

  // A record as the object keeps it: its texts point into the object.
  // An article sorts by its date's time when that can be read (hasTime),
  // so the one number serves as both: a view is the smaller for it.
  struct View {
    std::string_view fileName, subject, author, date;
    int64 sortTime = 0;
    int32 lines = -1;
    int32 score = 0;
    int32 number = 0;
    ArticleRecord::State state = ArticleRecord::State::kUnreadable;
    bool hasBody = false;
    bool hasTime = false;
    std::string_view messageId, references;

    std::optional<int64> Time() const { return hasTime ? std::optional<int64>(sortTime) : std::nullopt; }
  };

  const std::string& Group() const { return group_; }

  // After Update: every article file's record, in folder order.
  std::vector<ArticleRecord> Records() const;
  // After Update: the records of the files it read from the files
  // themselves (new ones, and those changed since the index was made).
  std::vector<ArticleRecord> RecordsRead() const;
  int32 Count() const { return int32(items_.size()); }
  View At(int32 item) const;
  // After an Update that followed another: the item of the Update before
  // that stands for the same file (kNew for a file not seen then), and
  // whether its record was read again, which it is when the file changed.
  static constexpr int32 kNew = -1;
  int32 PreviousOf(int32 item) const { return items_[size_t(item)].previous; }
  bool ReadAgain(int32 item) const { return items_[size_t(item)].chunk == freshChunk_; }
  int32 Unread() const;
  // The unread articles whose score is at least `watchLevel`.
  int32 UnreadWatched(int32 watchLevel) const;
  // Plain files that could not be read (they have no record), and entries
  // that are no plain file (folders, links, pipes).
  int32 Unreadable() const { return unreadable_; }
  int32 Others() const { return others_; }
  // How many article files the last Update read, and whether it took a
  // valid index and wrote one back.
  int32 FilesRead() const { return filesRead_; }
  bool UsedIndex() const { return used_; }
  bool WroteIndex() const { return wrote_; }

  // A change this close before the index was made may have been missed by
  // it: the file system's clock moves in steps, so a later change can
  // carry the same time. Such files are read again. Tests shorten it
  // instead of waiting for files to settle.
  static constexpr int64 kDefaultSettleTime = 1'000'000'000;
  static void SetSettleTime(int64 nanoseconds);

  // The first bytes of every index file, and its version. Version 1 kept
  // only the last reference of each article, version 2 no score, version
  // 3 no article number; their
  // files are read as of another version, not used, and made again.
  static constexpr std::string_view kMagic{"PRCHLIDX", 8};
  static constexpr uint32 kVersion = 4;
  // What the header of a file says of the bytes after it (64 of them):
  // damage that leaves every length in bounds is seen by this.
  static uint64 Checksum(std::string_view bytes);

 private:
  struct Stamp {
    uint64 inode = 0;
    int64 size = 0;
    int64 modified = 0;
    int64 changed = 0;
    bool operator==(const Stamp&) const = default;
  };
  // The records are kept as the file keeps them: chunks, each laid out
  // like an index file, the first the file that was read, then those read
  // by each Update. An article file is a slot of one of them.
  struct Item {
    uint32 chunk = 0;
    int32 slot = 0;
    int32 previous = kNew;
  };
  class Loaded;
  struct Known;

  void Reset();
  void Load(const node_stat& folder);
  // The item of the known records still right for the file, kRead or
  // kSkip for what is no article file.
  static constexpr int32 kRead = -1;
  static constexpr int32 kSkip = -2;
  int32 KnownItem(Known* known, const std::string& name, const node_stat& info) const;
  status_t OpenFolder(BDirectory* folder, node_stat* self) const;
  std::vector<int32> Classify(Known* known, const std::vector<BDirectory::Stat>& entries);
  void Keep(const BDirectory& folder, const std::vector<BDirectory::Stat>& entries, const std::vector<int32>& known,
            Known* before, bool again, int64 started);
  void Save(const node_stat& folder, int64 started);

  BDirectory index_;
  BDirectory news_;
  std::string group_;
  std::vector<std::unique_ptr<Loaded>> chunks_;
  // Where the folder was when the chunks were kept: another folder of the
  // same name starts again from nothing.
  uint64 folderDevice_ = 0;
  uint64 folderInode_ = 0;
  bool updated_ = false;
  std::vector<Item> items_;
  uint32 freshChunk_ = UINT32_MAX;
  int32 unreadable_ = 0;
  int32 others_ = 0;
  int32 filesRead_ = 0;
  bool used_ = false;
  bool wrote_ = false;
};
