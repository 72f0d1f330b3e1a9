// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SaveFolder.h"

#include "kit/storage/File.h"
#include "store/StagedFile.h"

namespace {
// Keeps one folder path as a line in the settings folder. Write fills a staged file and commits it
// only once the whole line is in, so a failure before that leaves the old path; Read returns only
// an absolute path that still opens as a folder.
constexpr size_t kMaxPath = 4096;
}  // namespace

namespace save_folder {

std::string Read(const BDirectory& settings) {
  BFile file(&settings, kFileName, B_READ_ONLY);
  if (file.InitCheck() != B_OK) return "";
  std::string path(kMaxPath, '\0');
  ssize_t got = file.Read(path.data(), path.size());
  path.resize(got > 0 ? size_t(got) : 0);
  if (size_t end = path.find('\n'); end != std::string::npos) path.resize(end);
  if (path.empty() || path[0] != '/' || BDirectory(path.c_str()).InitCheck() != B_OK) return "";
  return path;
}

void Write(const BDirectory& settings, const std::string& folder) {
  // A path of 4095 bytes and its "\n" just fill the 4096 that Read takes in; a "\n" inside would
  // make Read cut the path there.
  if (folder.empty() || folder.size() >= kMaxPath || folder.find('\n') != std::string::npos) return;
  StagedFile staged(settings);
  if (staged.InitCheck() != B_OK || staged.MakePrivate() != B_OK) return;
  std::string line = folder + "\n";
  if (staged.File().Write(line.data(), line.size()) != ssize_t(line.size())) return;
  staged.Commit(kFileName, true);
}

}  // namespace save_folder
