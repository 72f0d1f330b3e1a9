// SPDX-License-Identifier: GPL-3.0-or-later
// Files posted in several articles as a group folder holds them: the sets
// among the group's records, and for one set which parts have their
// bodies stored (the files to join) and which are still on the server.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "attachments/BinarySet.h"
#include "kit/storage/Directory.h"
#include "store/ArticleRecord.h"
#include "store/BodyTarget.h"
#include "store/GroupIndex.h"

namespace group_binary {

// The sets among the records; a set's indexes point into `records`. Of
// two articles of the same part the earlier (by time, then file name)
// counts, as the header list shows them.
std::vector<BinarySet> Gather(const std::vector<const ArticleRecord*>& records);
// The same over records as a group's index keeps them.
std::vector<BinarySet> Gather(const std::vector<const GroupIndex::View*>& records);

struct Parts {
  // Part number to the article file's path, for the bodies stored.
  std::map<int32, std::string> stored;
  // The bodies still on the server, by number.
  std::vector<BodyTarget::Remote> remote;
};

// `names` are the file names of the set's records (by their indexes).
Parts PartsOf(const BinarySet& set, const std::vector<std::string>& names, const BDirectory& news,
              const std::string& group);

}  // namespace group_binary
