// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/StagedFile.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "kit/messaging/Team.h"
#include "kit/storage/Entry.h"

namespace {
// Atomic, so that threads staging at once get different names.
std::atomic<uint64> counter{0};

// The process id inside a staged name; 0 when there is none.
team_id OwnerOf(std::string_view name) {
  // The name must start with kPrefix, which callers check by IsStagedName. From
  // ".parchlet-part.812.3" this leaves "812.3", and the part before the dot gives 812.
  name.remove_prefix(StagedFile::kPrefix.size());
  return team_id(std::strtol(std::string(name.substr(0, name.find('.'))).c_str(), nullptr, 10));
}
}  // namespace

// The process id is asked for once: this process never forks to write.
std::string StagedFile::NewTemporaryName() {
  static const std::string prefix = std::string(StagedFile::kPrefix) + std::to_string(current_team()) + ".";
  return prefix + std::to_string(++counter);
}

StagedFile::StagedFile(const BDirectory& folder) : folder_(folder) { Create(); }

// kept_ is declared before folder_ and so is ready when the reference binds to it.
StagedFile::StagedFile(BDirectory&& folder) : kept_(folder), folder_(*kept_) { Create(); }

StagedFile::StagedFile(const BDirectory& folder, Unnamed) : folder_(folder) {
  unnamed_ = BDirectory::CanLinkUnnamed() && file_.SetToUnnamed(&folder_) == B_OK;
  if (!unnamed_) Create();
}

void StagedFile::Create() {
  // A name still taken (a leftover of an earlier process with our id) is
  // skipped; a few tries are plenty.
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary_ = NewTemporaryName();
    status_t status = file_.SetTo(&folder_, temporary_.c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
    if (status != B_FILE_EXISTS) break;
  }
  // After eight taken names the last one is another's file; forgetting it keeps Discard from
  // removing that.
  if (file_.InitCheck() != B_OK) temporary_.clear();
}

StagedFile::~StagedFile() { Discard(); }

status_t StagedFile::Commit(const std::string& name, bool replace) {
  if (unnamed_) return CommitUnnamed(name, replace);
  if (temporary_.empty()) return file_.InitCheck() != B_OK ? file_.InitCheck() : B_NO_INIT;
  status_t status = folder_.RenameEntry(temporary_.c_str(), name.c_str(), replace);
  if (status != B_OK) return status;
  temporary_.clear();
  file_.Unset();
  return B_OK;
}

// Replacing takes a name first: a link can not replace an entry.
status_t StagedFile::CommitUnnamed(const std::string& name, bool replace) {
  if (file_.InitCheck() != B_OK) return file_.InitCheck();
  if (!replace) {
    status_t status = folder_.LinkUnnamed(file_, name.c_str());
    if (status == B_OK) file_.Unset();
    return status;
  }
  std::string temporary = NewTemporaryName();
  if (status_t status = folder_.LinkUnnamed(file_, temporary.c_str()); status != B_OK) return status;
  // From here the file has an entry, so Commit takes the renaming path, and if that fails Discard
  // finds the name to remove.
  unnamed_ = false;
  temporary_ = temporary;
  return Commit(name, true);
}

void StagedFile::Discard() {
  file_.Unset();
  if (temporary_.empty()) return;
  BEntry(&folder_, temporary_.c_str(), false).Remove();
  temporary_.clear();
}

status_t StagedFile::MakePrivate() { return file_.SetPermissions(0600); }

bool StagedFile::IsStagedName(std::string_view name) { return name.substr(0, kPrefix.size()) == kPrefix; }

// A folder of 200 000 articles is listed by name only: what is not staged
// is never looked at.
void StagedFile::RemoveLeftovers(const BDirectory& folder) {
  std::vector<std::string> staged;
  if (folder.ListNames(kPrefix, &staged) != B_OK) return;
  for (const std::string& name : staged) {
    team_id owner = OwnerOf(name);
    if (owner == current_team() || is_team_running(owner)) continue;
    node_stat info;
    if (folder.StatEntry(name.c_str(), &info) != B_OK || !(info.isFile || info.isDirectory)) continue;
    BEntry(&folder, name.c_str(), false).Remove();
  }
}

void StagedFile::RemoveLeftoversOnce(const BDirectory& folder) {
  static std::mutex mutex;
  // The path as well: a folder removed and made again may get the same
  // node number.
  static std::set<std::tuple<uint64, uint64, std::string>> done;
  node_stat info;
  if (folder.GetStat(&info) != B_OK) return;
  {
    std::lock_guard lock(mutex);
    if (!done.insert({info.device, info.inode, folder.Path()}).second) return;
  }
  RemoveLeftovers(folder);
}
