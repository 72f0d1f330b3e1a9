// SPDX-License-Identifier: GPL-3.0-or-later
// A file read line by line and written string by string. Lines end with
// "\n" alone; a CR is just another byte.
#pragma once

#include <string>

#include "kit/storage/File.h"

class TextFile : public BFile {
 public:
  TextFile();
  TextFile(BDirectory* folder, const char* name, uint32 mode);
  TextFile(const char* path, uint32 mode);
  TextFile(const BEntry* entry, uint32 mode);
  TextFile(const entry_ref* ref, uint32 mode);
  // A second object on the same open file, sharing its position.
  TextFile(const BFile& file);

  // Reads the next line, its "\n" included, into `buffer` and ends it with
  // a NUL. A line longer than size - 1 bytes comes in pieces over several
  // calls. Returns the bytes placed before the NUL, 0 at the end of the
  // file (buffer untouched), or a negative status.
  int32 ReadString(char* buffer, uint32 size);

  // One whole line without its "\n", read through ReadString in pieces of
  // `pieceSize` bytes and joined. False at the end of the file.
  bool ReadLine(std::string* line, uint32 pieceSize = 1000);

  // Writes `text` without its NUL and then, with `newline`, one "\n".
  // 0 when all was written, -1 otherwise.
  int32 WriteString(const char* text, bool newline);
};
