#include "prefs/GroupBrowser.h"

#include "app/PLException.h"
#include "kit/storage/Directory.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/TextFile.h"

namespace prefs {
namespace {

constexpr uint32 kLineBufferSize = 200;

// Pieces of one line are joined, so that a name longer than the buffer is
// still one whole entry; only a real line end is dropped.
bool NextLine(TextFile& file, std::string* line) {
  char buffer[kLineBufferSize];
  line->clear();
  int32 got;
  while ((got = file.ReadString(buffer, sizeof buffer)) > 0) {
    if (buffer[got - 1] == '\n') {
      line->append(buffer, size_t(got - 1));
      return true;
    }
    line->append(buffer, size_t(got));
  }
  return !line->empty();
}

}  // namespace

std::vector<std::string> ReadGroups(const std::string& server, const std::string& filter) {
  BDirectory servers = alldirs->Servers();
  if (servers.InitCheck() != B_OK) throw PLDirectoryError("Could'nt find server-settings directory");
  std::vector<std::string> batch;
  if (server.empty() || !IsSafeName(server)) return batch;
  TextFile file(&servers, server.c_str(), B_READ_ONLY);
  if (file.InitCheck() != B_OK) return batch;
  std::string line;
  while (NextLine(file, &line))
    if (line.find(filter) != std::string::npos) batch.push_back(std::move(line));
  return batch;
}

}  // namespace prefs
