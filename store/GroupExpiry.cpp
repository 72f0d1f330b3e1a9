// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/GroupExpiry.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kit/storage/Entry.h"
#include "kit/support/Translation.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/StagedFile.h"

namespace {

constexpr int64 kSecondsPerDay = 24 * 60 * 60;
constexpr int64 kNanosecondsPerSecond = 1000 * 1000 * 1000;

// The outbox is no group, but it is never looked into, whatever its
// attributes say.
bool IsOutbox(const BDirectory& news, const std::string& group) {
  BDirectory outbox = alldirs ? alldirs->Outbox() : BDirectory();
  return outbox.InitCheck() == B_OK && outbox.Path() == news.Path() + "/" + group;
}

}  // namespace

GroupExpiry::GroupExpiry(const BDirectory& news, const std::string& group) : news_(news), group_(group) {}

GroupExpiry::Result GroupExpiry::Preview(int32 days, int64 now) const { return Run(days, now, false); }

GroupExpiry::Result GroupExpiry::Remove(int32 days, int64 now) const { return Run(days, now, true); }

GroupExpiry::Result GroupExpiry::Run(int32 days, int64 now, bool remove) const {
  Result result;
  GroupFolder group(news_, group_);
  if (days < 0 || !group.IsGroup() || IsOutbox(news_, group_)) {
    result.status = B_BAD_VALUE;
    return result;
  }
  BDirectory folder(&news_, group_.c_str());
  // One look at each entry, without opening it: its kind, age and size
  // come with the listing. Only an old plain file is opened, for its state.
  // A folder that can not be listed has nothing to take.
  std::vector<BDirectory::Stat> entries;
  if (folder.ListStats(&entries) != B_OK) return result;
  const int64 newest = now - int64(days) * kSecondsPerDay;
  for (const BDirectory::Stat& entry : entries) {
    const node_stat& info = entry.info;
    if (!info.isFile || info.modified / kNanosecondsPerSecond > newest || StagedFile::IsStagedName(entry.name)) continue;
    if (NewsFile(&folder, entry.name.c_str(), B_READ_ONLY | B_NO_FOLLOW).State() != ArticleState::kRead) continue;
    // The name is removed, never what it might point to by now.
    status_t status = remove ? BEntry(&folder, entry.name.c_str(), false).Remove() : B_OK;
    if (status == B_ENTRY_NOT_FOUND) continue;
    if (status != B_OK) {
      if (result.status == B_OK) result.status = status;
      continue;
    }
    ++result.articles;
    result.bytes += uint64(std::max<int64>(info.size, 0));
  }
  return result;
}

std::string GroupExpiry::SizeText(uint64 bytes) {
  if (bytes < 1024)
    return translation::Said("Store", bytes == 1 ? PARCH_TRANSLATE_NOOP("Store", "%1 byte") : PARCH_TRANSLATE_NOOP("Store", "%1 bytes"), {std::to_string(bytes)});
  if (bytes < 1024 * 1024) return std::to_string((bytes + 512) / 1024) + " KiB";
  const char* unit = bytes < 1024ull * 1024 * 1024 ? "MiB" : "GiB";
  double value = double(bytes) / (bytes < 1024ull * 1024 * 1024 ? 1024.0 * 1024 : 1024.0 * 1024 * 1024);
  char text[40];
  std::snprintf(text, sizeof text, "%.1f %s", value, unit);
  return text;
}

std::string GroupExpiry::Summary(const std::string& where, const Result& result) {
  return translation::Said("Store", result.articles == 1 ? PARCH_TRANSLATE_NOOP("Store", "Removed %1 article (%2) from %3") : PARCH_TRANSLATE_NOOP("Store", "Removed %1 articles (%2) from %3"),
                           {std::to_string(result.articles), SizeText(result.bytes), where});
}
