// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/GroupBrowser.h"

#include "core/PLException.h"
#include "kit/storage/Directory.h"
#include "kit/support/Translation.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/ServerFile.h"

namespace prefs {

// Cuts the stored group list of one server down to the lines that fit the filter. Only a missing
// servers folder raises; ReadGroups passes that error on and splits the text into names.
std::string ReadGroupLines(const std::string& server, const std::string& filter) {
  BDirectory servers = alldirs->Servers();
  if (servers.InitCheck() != B_OK)
    throw PLDirectoryError(translation::Said(
        "Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Could not find the server settings folder")));
  std::string lines;
  // Tested before ServerFile is given the name: an unsafe name is answered like an empty one, with
  // no lines.
  if (server.empty() || !IsSafeName(server)) return lines;
  // A list never fetched (or unreadable) shows as empty.
  ServerFile(servers, server).ReadGroupLines(filter, &lines);
  return lines;
}

std::vector<std::string> ReadGroups(const std::string& server, const std::string& filter) {
  std::string lines = ReadGroupLines(server, filter);
  std::vector<std::string> batch;
  size_t start = 0, end;
  // "a\nb\n" gives "a" (0 to 1), then "b" (2 to 3). Only text before a "\n" becomes an entry.
  while ((end = lines.find('\n', start)) != std::string::npos) {
    batch.emplace_back(lines, start, end - start);
    start = end + 1;
  }
  return batch;
}

}  // namespace prefs
