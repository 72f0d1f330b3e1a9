#include "prefs/GroupBrowser.h"

#include "app/PLException.h"
#include "kit/storage/Directory.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/TextFile.h"

namespace prefs {
namespace {
// The group list is read in 200-byte pieces; longer names are joined from them.
constexpr uint32 kLineBufferSize = 200;
}  // namespace

std::vector<std::string> ReadGroups(const std::string& server, const std::string& filter) {
  BDirectory servers = alldirs->Servers();
  if (servers.InitCheck() != B_OK) throw PLDirectoryError("Could'nt find server-settings directory");
  std::vector<std::string> batch;
  if (server.empty() || !IsSafeName(server)) return batch;
  TextFile file(&servers, server.c_str(), B_READ_ONLY);
  if (file.InitCheck() != B_OK) return batch;
  std::string line;
  while (file.ReadLine(&line, kLineBufferSize))
    if (line.find(filter) != std::string::npos) batch.push_back(std::move(line));
  return batch;
}

}  // namespace prefs
