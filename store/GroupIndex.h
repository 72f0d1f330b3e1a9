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
#pragma once

#include <memory>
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
  // to read or write the index itself is no failure.
  status_t Update();

  // After Update: every article file's record, in folder order.
  std::vector<ArticleRecord> Records() const;
  // After Update: the records of the files it read from the files
  // themselves (new ones, and those changed since the index was made).
  const std::vector<ArticleRecord>& RecordsRead() const { return fresh_; }
  int32 Count() const { return int32(items_.size()); }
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
  // only the last reference of each article; its files are read as of
  // another version, not used, and made again.
  static constexpr std::string_view kMagic{"PRCHLIDX", 8};
  static constexpr uint32 kVersion = 3;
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
  // An article file: its record is a slot of the loaded index or a record
  // read now.
  struct Item {
    Stamp stamp;
    int32 slot = -1;
    int32 fresh = -1;
    ArticleRecord::State state = ArticleRecord::State::kUnreadable;
    int32 score = 0;
  };
  class Loaded;

  void Reset();
  void Load(const node_stat& folder);
  // The slot of the index that still holds the file's record, or kRead.
  static constexpr int32 kRead = -1;
  static constexpr int32 kSkip = -2;
  int32 KnownSlot(const std::string& name, const node_stat& info, int32* guess) const;
  status_t OpenFolder(BDirectory* folder, node_stat* self) const;
  std::vector<int32> Classify(const std::vector<BDirectory::Stat>& entries);
  void Keep(const BDirectory& folder, const std::vector<BDirectory::Stat>& entries, const std::vector<int32>& slots);
  void Save(const node_stat& folder, int64 started);
  std::string Encode(const node_stat& folder, int64 started) const;
  ArticleRecord RecordOf(const Item& item) const;

  BDirectory index_;
  BDirectory news_;
  std::string group_;
  std::unique_ptr<Loaded> loaded_;
  std::vector<Item> items_;
  std::vector<ArticleRecord> fresh_;
  int32 unreadable_ = 0;
  int32 others_ = 0;
  int32 filesRead_ = 0;
  bool used_ = false;
  bool wrote_ = false;
};
