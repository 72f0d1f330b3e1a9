// SPDX-License-Identifier: GPL-3.0-or-later
// What an article carries besides the text it shows: its MIME parts, and
// the yEnc and uuencoded files inside its plain text. The text shown
// leaves those files out; every part can be decoded again, a piece at a
// time, into a sink.
#pragma once

#include <string>
#include <vector>

#include "attachments/BlockDecoder.h"
#include "attachments/ByteSource.h"
#include "attachments/EncodedBlock.h"

struct ArticlePart {
  enum class Kind { kMime, kYenc, kUu };
  enum class Check { kNone, kGood, kDamaged };

  Kind kind = Kind::kMime;
  // In UTF-8, as the article gives it (not yet fit for a file name); ""
  // when it gives none.
  std::string name;
  std::string type;
  uint64 size = 0;  // decoded
  Check check = Check::kNone;
  // Why it counts as damaged: "CRC differs", "size differs".
  std::string damage;
  // kMime: the how-manieth leaf of the MIME tree; else the block.
  int32 leaf = -1;
  EncodedBlock block;

  bool IsImage() const { return type.rfind("image/", 0) == 0; }
  // The name to save it under (part_name::Clean).
  std::string FileName() const;
  // "name, type, size" and what else there is to say: "part 3 of 12",
  // "damaged: CRC differs".
  std::string Description() const;
};

struct ArticleParts {
  std::string text;  // the first plain text part, UTF-8, without the encoded files
  std::vector<ArticlePart> parts;
  // Where that text part stands in the article, when its bytes stand
  // there as they are (no transfer encoding); 0 and 0 otherwise.
  uint64 textFirst = 0, textLast = 0;

  // The text, then a line "[...]" for each part.
  std::string Shown() const;
};

namespace article_parts {

// The parts of a whole article (header block, empty line, body). With
// `check`, every encoded file is decoded once to check its size and CRC.
ArticleParts List(const ByteSource& article, bool check = true);

// Decodes the part into the sink. False when the article could not be
// read again or the sink refused.
bool Write(const ByteSource& article, const ArticlePart& part, ByteSink& sink);

// "463 bytes", "12 KiB", "3.4 MiB".
std::string SizeText(uint64 bytes);

}  // namespace article_parts
