// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/NewHeader.h"

#include "nntp/ReplyText.h"
#include "store/SafeName.h"
#include "store/StagedFile.h"

namespace new_header {

std::optional<std::string> FileName(const std::string& text, std::string* id) {
  std::optional<std::string> found = reply::MessageId(text);
  std::string name = found ? reply::FileNameFor(*found) : "";
  if (!found || !IsSafeName(name) || StagedFile::IsStagedName(name)) return std::nullopt;
  *id = *found;
  return name;
}

}  // namespace new_header
