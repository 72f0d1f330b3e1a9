// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/TextFile.h"

#include <cstdio>
#include <cstring>

TextFile::TextFile() = default;

TextFile::TextFile(BDirectory* folder, const char* name, uint32 mode)
    : BFile(folder, name, mode) {}

TextFile::TextFile(const char* path, uint32 mode) : BFile(path, mode) {}

TextFile::TextFile(const BEntry* entry, uint32 mode) : BFile(entry, mode) {}

TextFile::TextFile(const entry_ref* ref, uint32 mode) : BFile(ref, mode) {}

TextFile::TextFile(const BFile& file) : BFile(file) {}

int32 TextFile::ReadString(char* buffer, uint32 size) {
  // Room for one byte and the NUL at least; a smaller size would read
  // nothing (and look like the end of the file) or overrun the buffer.
  if (buffer == nullptr || size < 2) return B_BAD_VALUE;
  ssize_t got = Read(buffer, size - 1);
  if (got <= 0) return int32(got);
  const void* end = std::memchr(buffer, '\n', size_t(got));
  if (end == nullptr) {
    buffer[got] = '\0';
    return int32(got);
  }
  ssize_t length = static_cast<const char*>(end) - buffer + 1;
  buffer[length] = '\0';
  if (length < got) {
    // Give back what follows the line end; the next call starts there.
    off_t back = Seek(-(got - length), SEEK_CUR);
    if (back < 0) return int32(back);
  }
  return int32(length);
}

int32 TextFile::WriteString(const char* text, bool newline) {
  if (text == nullptr || InitCheck() != B_OK) return -1;
  size_t length = std::strlen(text);
  if (length > 0 && Write(text, length) != ssize_t(length)) return -1;
  if (!newline) return 0;
  return Write("\n", 1) == 1 ? 0 : -1;
}

bool TextFile::ReadLine(std::string* line, uint32 pieceSize) {
  std::string buffer(pieceSize, '\0');
  line->clear();
  int32 got;
  while ((got = ReadString(buffer.data(), pieceSize)) > 0) {
    if (buffer[size_t(got) - 1] == '\n') {
      line->append(buffer.data(), size_t(got) - 1);
      return true;
    }
    line->append(buffer.data(), size_t(got));
  }
  return !line->empty();
}
