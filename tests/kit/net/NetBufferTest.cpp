// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/net/NetBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks a byte buffer that is filled at the end and read from the front, mostly by taking out
// NUL-terminated strings. Size counts all bytes appended, read or not, and BytesRemaining those
// still unread, so the unread part is the tail of the data. With 13 bytes appended and 9 unread,
// it starts at offset 4.
std::string Unread(const BNetBuffer& buffer) {
  return std::string(buffer.Data() + buffer.Size() - buffer.BytesRemaining(),
                     buffer.BytesRemaining());
}

void Append(BNetBuffer& buffer, const std::string& bytes) {
  ASSERT_EQ(B_OK, buffer.AppendData(bytes.data(), bytes.size()));
}

}  // namespace

TEST(NetBuffer, CountsEveryByteAppendedAndKeepsUnreadOnesAtTheEnd) {
  BNetBuffer buffer;
  ASSERT_EQ(B_OK, buffer.InitCheck());
  EXPECT_EQ(0u, buffer.Size());
  EXPECT_EQ(0u, buffer.BytesRemaining());
  Append(buffer, std::string("one\0two", 7));
  char line[16];
  ASSERT_EQ(B_OK, buffer.RemoveString(line, sizeof line));
  EXPECT_STREQ("one", line);
  Append(buffer, std::string("\0three", 6));
  // 7 and 6 bytes were appended; removing "one" with its NUL took 4 of the 13 and leaves 9.
  EXPECT_EQ(13u, buffer.Size());
  EXPECT_EQ(9u, buffer.BytesRemaining());
  EXPECT_EQ(std::string("two\0three", 9), Unread(buffer));
}

TEST(NetBuffer, DataCanBeChangedInPlaceBeforeRemoval) {
  BNetBuffer buffer;
  Append(buffer, "200 ready\r\n");
  char* end = buffer.Data() + buffer.Size();
  // CR LF becomes LF NUL, which ends the string in place without appending a byte.
  end[-2] = '\n';
  end[-1] = '\0';
  char line[32];
  ASSERT_EQ(B_OK, buffer.RemoveString(line, sizeof line));
  EXPECT_STREQ("200 ready\n", line);
  EXPECT_EQ(0u, buffer.BytesRemaining());
}

TEST(NetBuffer, StringThatJustFitsIsRemovedWithItsNul) {
  BNetBuffer buffer;
  // 999 characters and the NUL fill the 1000-byte line exactly.
  std::string text(999, 'x');
  Append(buffer, text + '\0' + "next");
  char line[1000];
  std::memset(line, '#', sizeof line);
  ASSERT_EQ(B_OK, buffer.RemoveString(line, sizeof line));
  EXPECT_EQ(text, std::string(line));
  EXPECT_EQ("next", Unread(buffer));
}

TEST(NetBuffer, TooLongStringIsCutToTheBufferAndSkippedWhole) {
  BNetBuffer buffer;
  Append(buffer, std::string(1000, 'x') + '\0' + "after" + '\0');
  // The eight extra bytes keep their '#' unless the call writes beyond the 1000 it is told of.
  char line[1000 + 8];
  std::memset(line, '#', sizeof line);
  EXPECT_EQ(B_BUFFER_OVERFLOW, buffer.RemoveString(line, 1000));
  EXPECT_EQ(std::string(999, 'x'), std::string(line));
  EXPECT_EQ('#', line[1000]) << "wrote past the caller's buffer";
  ASSERT_EQ(B_OK, buffer.RemoveString(line, 1000));
  EXPECT_STREQ("after", line);
}

TEST(NetBuffer, StringWithoutNulStaysForTheNextAppend) {
  BNetBuffer buffer;
  Append(buffer, "partial");
  char line[32];
  EXPECT_EQ(B_NAME_NOT_FOUND, buffer.RemoveString(line, sizeof line));
  EXPECT_EQ(7u, buffer.BytesRemaining());
  Append(buffer, std::string(" line\0", 6));
  ASSERT_EQ(B_OK, buffer.RemoveString(line, sizeof line));
  EXPECT_STREQ("partial line", line);
}

TEST(NetBuffer, EmptyBufferAndBadArgumentsFailWithoutMoving) {
  BNetBuffer buffer;
  char line[8];
  EXPECT_EQ(B_NAME_NOT_FOUND, buffer.RemoveString(line, sizeof line));
  Append(buffer, std::string("ab\0", 3));
  EXPECT_EQ(B_BAD_VALUE, buffer.RemoveString(nullptr, 8));
  EXPECT_EQ(B_BAD_VALUE, buffer.AppendData(nullptr, 4));
  char bytes[4];
  // Three bytes are left, so a request for four fails whole instead of handing over a part.
  EXPECT_EQ(B_BAD_VALUE, buffer.RemoveData(bytes, 4));
  EXPECT_EQ(3u, buffer.BytesRemaining());
  ASSERT_EQ(B_OK, buffer.RemoveData(bytes, 2));
  EXPECT_EQ("ab", std::string(bytes, 2));
  // The byte left is the NUL, which RemoveData treats like any other.
  EXPECT_EQ(1u, buffer.BytesRemaining());
}
