// SPDX-License-Identifier: GPL-3.0-or-later
#include "attachments/GroupBinary.h"

#include <algorithm>

#include "store/NewsFile.h"
#include "store/SafeName.h"

namespace group_binary {

namespace {
// Works with two sets of indexes: GatherBinaries answers with positions among the sorted
// candidates, which are translated back to positions in `records` before returning.
template <typename Record>
std::vector<BinarySet> GatherOf(const std::vector<const Record*>& records) {
  // Only an article whose subject counts parts can be one: the others are
  // left out before the sort, which is what a big group pays for.
  std::vector<size_t> order;
  for (size_t i = 0; i < records.size(); ++i)
    if (ReadPartCounter(records[i]->subject)) order.push_back(i);
  // GatherBinaries lets the earlier of two articles with the same part win and orders the sets by
  // first article, so this order decides both. The file name settles equal times, which keeps the
  // result independent of the order of the records.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (records[a]->sortTime != records[b]->sortTime) return records[a]->sortTime < records[b]->sortTime;
    return records[a]->fileName < records[b]->fileName;
  });
  std::vector<BinaryCandidate> candidates;
  candidates.reserve(order.size());
  // Candidates hold views, not copies, so the records must stay unchanged until the sets are
  // gathered.
  for (size_t index : order) candidates.push_back({records[index]->subject, records[index]->author});
  std::vector<BinarySet> sets = GatherBinaries(candidates);
  // With order {4, 1}, a part that points at candidate 0 becomes record 4.
  for (BinarySet& set : sets)
    for (auto& [part, article] : set.parts) article = order[article];
  return sets;
}
}  // namespace

std::vector<BinarySet> Gather(const std::vector<const ArticleRecord*>& records) { return GatherOf(records); }

std::vector<BinarySet> Gather(const std::vector<const GroupIndex::View*>& records) { return GatherOf(records); }

Parts PartsOf(const BinarySet& set, const std::vector<std::string>& names, const BDirectory& news,
              const std::string& group) {
  Parts parts;
  BDirectory folder(&news, group.c_str());
  for (const auto& [part, index] : set.parts) {
    // The name becomes part of a path below, so an unsafe one is skipped, as is an index beyond
    // `names`.
    if (index >= names.size() || !IsSafeName(names[index])) continue;
    const std::string& name = names[index];
    NewsFile article(&folder, name.c_str(), B_READ_ONLY);
    // A part skipped here, or without both a body and a number, ends up in neither list, so the
    // two together may hold fewer parts than the set.
    if (article.InitCheck() != B_OK) continue;
    if (article.HasBody()) {
      parts.stored[part] = folder.Path() + "/" + name;
    } else if (std::optional<int32> number = article.MsgNumber()) {
      parts.remote.push_back({name, *number});
    }
  }
  // The loop ran in part order, which need not be the order of the article numbers.
  std::sort(parts.remote.begin(), parts.remote.end(),
            [](const BodyTarget::Remote& a, const BodyTarget::Remote& b) { return a.number < b.number; });
  return parts;
}

}  // namespace group_binary
