// SPDX-License-Identifier: GPL-3.0-or-later
// A reply line's message-id becomes an article's file name: whatever the
// server sends, a name that passes IsSafeName names one entry directly
// inside the group's folder, and the store never takes one that doesn't.
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "nntp/ReplyText.h"
#include "store/SafeName.h"
#include "store/StagedFile.h"

namespace {

void CheckSafeName(std::string_view name) {
  if (!IsSafeName(name)) return;
  FUZZ_CHECK(name.find('/') == std::string_view::npos);
  FUZZ_CHECK(name != "." && name != "..");
  FUZZ_CHECK(!name.empty() && name.size() <= NAME_MAX);
  FUZZ_CHECK(name.find('\0') == std::string_view::npos);
  // Nor is it taken for a file still being written, which listings skip.
  FUZZ_CHECK(!StagedFile::IsStagedName(name));
  // The C string form of a safe name is the same name.
  FUZZ_CHECK(IsSafeName(std::string(name).c_str()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  CheckSafeName(line);
  std::optional<std::string> id = reply::MessageId(line);
  if (!id) {
    size_t open = line.find('<');
    FUZZ_CHECK(open == std::string::npos || line.find('>', open + 1) == std::string::npos);
    return 0;
  }
  FUZZ_CHECK(id->find('>') == std::string::npos);
  FUZZ_CHECK(line.find("<" + *id + ">") == line.find('<'));
  std::string name = reply::FileNameFor(*id);
  FUZZ_CHECK(name.size() == id->size());
  FUZZ_CHECK(name.find('/') == std::string::npos);
  CheckSafeName(name);
  return 0;
}
