// SPDX-License-Identifier: GPL-3.0-or-later
// The store's side of LIST: the group names go to disk as they arrive, in
// sorted runs of bounded size beside the server file, and become its list
// (sorted by their bytes, one name a line) only once the whole list came,
// merged from the runs; the posting flags of the groups not plainly open
// go beside it (group_flags). Until then the stored list and the login
// beside it stay as they are; dropped, the sink leaves nothing behind.
// However long the list, the sink holds one run, a window of each run and
// the flags that are not "y".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/messaging/SupportDefs.h"
#include "kit/storage/Directory.h"

class StagedFile;

class GroupListSink {
 public:
  static constexpr size_t kRunBytes = 4 * 1024 * 1024;

  // `servers` is the server folder, `server` the server file's name.
  GroupListSink(const BDirectory& servers, std::string server, size_t runBytes = kRunBytes);
  ~GroupListSink();
  GroupListSink(const GroupListSink&) = delete;
  GroupListSink& operator=(const GroupListSink&) = delete;

  // B_OK, or the first failure (then nothing more is kept).
  status_t Status() const { return status_; }
  // A group and its flag as LIST gave it ("" for none).
  void Add(std::string_view name, std::string_view flag);
  size_t Count() const { return count_; }
  // The whole list came: the last run is sorted.
  void Sort();
  // The sorted list replaces the stored one. B_OK or why not; the stored
  // list is kept then.
  status_t Commit();

 private:
  struct Run {
    off_t start;
    off_t size;
  };
  class RunReader;

  void SortRun();
  status_t WriteRun();
  status_t Merge(class BFile& out);
  status_t WriteSortedRun(class BFile& out) const;

  BDirectory servers_;
  std::string server_;
  size_t runBytes_;
  status_t status_ = B_OK;
  size_t count_ = 0;
  struct Name {
    uint32 start;
    uint32 size;
  };
  std::string_view At(const Name& name) const { return std::string_view(names_).substr(name.start, name.size); }

  // The names of the run being gathered, each ended by "\n", and where
  // each is: sorted by name before the run is written.
  std::string names_;
  std::vector<Name> starts_;
  std::unique_ptr<StagedFile> runs_;
  std::vector<Run> written_;
  std::vector<std::pair<std::string, std::string>> flags_;
};
