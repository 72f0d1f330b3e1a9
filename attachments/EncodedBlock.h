// SPDX-License-Identifier: GPL-3.0-or-later
// Files carried inside the plain text of a body: yEnc blocks (version 1.3:
// "=ybegin", an "=ypart" for one part of many, the encoded lines, "=yend")
// and uuencoded ones ("begin 644 name", the lines, "end"). Only a block
// that is whole by these rules counts; anything else stays text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attachments/ByteSource.h"

struct EncodedBlock {
  enum class Kind { kYenc, kUu };

  Kind kind = Kind::kYenc;
  // As the block writes it: bytes, not checked.
  std::string name;
  // The whole block in the source: from its first line to the end of its
  // last; and its encoded lines (for uuencode with the "end" line).
  uint64 first = 0, last = 0;
  uint64 dataFirst = 0, dataLast = 0;

  // yEnc: what "=ybegin" says (0 where it says nothing)...
  int32 part = 0, total = 0;
  uint64 fileSize = 0;
  // ...what "=ypart" says (from 1, both ends in; 0 without it)...
  uint64 partBegin = 0, partEnd = 0;
  // ...and what "=yend" says.
  std::optional<uint64> endSize;
  std::optional<uint32> partCrc, fileCrc;

  // uuencode: the mode of the "begin" line.
  uint32 mode = 0;

  // One part of a file posted in several.
  bool IsPartOfMany() const { return kind == Kind::kYenc && (partBegin > 0 || total > 1); }
  // How many bytes the decoded block should have; nothing when it does
  // not say (uuencode).
  std::optional<uint64> Announced() const;
  // The CRC the decoded block should have; nothing when it gives none.
  std::optional<uint32> ExpectedCrc() const;
};

// The blocks in [first, last) of the source, in order.
std::vector<EncodedBlock> FindEncodedBlocks(const ByteSource& source, uint64 first, uint64 last);

namespace encoded_block {
// A line that uuencode could have written: a length character and as many
// characters as that length needs (give or take the checksum and blanks
// cut off at the end).
bool IsUuLine(std::string_view line);
// "begin MODE NAME": the mode and the name.
bool ReadUuBegin(std::string_view line, uint32* mode, std::string* name);
}  // namespace encoded_block
