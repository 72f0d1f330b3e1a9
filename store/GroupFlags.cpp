// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/GroupFlags.h"

#include <algorithm>

#include "kit/storage/Entry.h"
#include "kit/storage/File.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/StagedFile.h"

namespace group_flags {
namespace {

// Keeps the posting flags of a server's group list in a text file named after the server, and
// looks up single groups in it. FlagOf takes the flag off a list line, Write stores one "group
// flag" line for each group that is not plainly open, and Of reads the file afresh on each call. A
// group without a line, or a server without a file, therefore reads as open.
constexpr const char* kOpen = "y";
constexpr size_t kReadBlock = 64 * 1024;

std::string WholeFile(BFile* file) {
  std::string text;
  std::string block(kReadBlock, '\0');
  for (ssize_t got; (got = file->Read(block.data(), block.size())) > 0;) text.append(block.data(), size_t(got));
  return text;
}

}  // namespace

std::string FlagOf(const std::string& listLine) {
  size_t at = 0;
  // Each round skips one field and the blanks after it: in "comp.lang.c 120 1 m" they stop at 120,
  // 1 and m.
  for (int field = 0; field < 3; ++field) {
    at = listLine.find_first_of(" \t", at);
    if (at == std::string::npos) return "";
    at = listLine.find_first_not_of(" \t", at);
    if (at == std::string::npos) return "";
  }
  size_t end = listLine.find_first_of(" \t\r\n", at);
  return listLine.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

status_t Write(const std::string& server, const Flags& flags) {
  if (!IsSafeName(server)) return B_BAD_VALUE;
  BDirectory folder = alldirs->GroupFlags();
  if (folder.InitCheck() != B_OK) return folder.InitCheck();
  StagedFile::RemoveLeftovers(folder);
  std::string text;
  for (const auto& [group, flag] : flags)
    if (flag != kOpen && !flag.empty()) text += group + " " + flag + "\n";
  if (text.empty()) {
    // A missing file reads as all open, so the old one must go or its flags would live on.
    Forget(server);
    return B_OK;
  }
  StagedFile staged(folder);
  if (staged.InitCheck() != B_OK) return staged.InitCheck();
  if (status_t status = staged.MakePrivate(); status != B_OK) return status;
  ssize_t wrote = staged.File().Write(text.data(), text.size());
  if (wrote < 0) return status_t(wrote);
  if (size_t(wrote) != text.size()) return B_DEVICE_FULL;
  return staged.Commit(server, true);
}

std::string Of(const std::string& server, const std::string& group) {
  if (!IsSafeName(server) || group.empty()) return kOpen;
  BDirectory folder = alldirs->GroupFlags();
  BFile file(&folder, server.c_str(), B_READ_ONLY);
  if (file.InitCheck() != B_OK) return kOpen;
  std::string text = "\n" + WholeFile(&file);
  // The newline in front and the space behind keep "comp.lang" from matching "comp.lang.c"; the
  // newline put before the text lets its first line match too.
  size_t at = text.find("\n" + group + " ");
  if (at == std::string::npos) return kOpen;
  at += group.size() + 2;
  return text.substr(at, text.find('\n', at) - at);
}

void Forget(const std::string& server) {
  if (!IsSafeName(server)) return;
  BDirectory folder = alldirs->GroupFlags();
  BEntry(&folder, server.c_str()).Remove();
}

}  // namespace group_flags
