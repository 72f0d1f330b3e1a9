// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/Node.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

// Checks how BNode stores its attributes as extended attributes of the file: the exact bytes,
// reads with an offset or a short buffer, listing, removal and the refusal of bad names. SetUp
// writes one plain file. Many tests write through BNode and read with the disk helpers, or the
// other way round, so that each direction is held to the bytes on disk and not to the class's own
// view of them.
class NodeTest : public TempHomeTest {
 protected:
  void SetUp() override {
    file_ = Home() + "/article";
    disk::Write(file_, "content");
  }
  std::string file_;
};

TEST_F(NodeTest, StringIsStoredAsUserXattrWithItsNul) {
  BNode node(file_.c_str());
  ASSERT_EQ(node.InitCheck(), B_OK);
  const char text[] = "Hello";
  // sizeof counts the NUL, so six bytes are written for five letters, and the same six come back
  // on reading.
  EXPECT_EQ(node.WriteAttr("NEWS:subject", B_STRING_TYPE, 0, text, sizeof text),
            ssize_t(sizeof text));
  EXPECT_EQ(disk::Xattr(file_, "NEWS:subject"), std::string("Hello\0", 6));

  char buffer[100];
  EXPECT_EQ(node.ReadAttr("NEWS:subject", B_STRING_TYPE, 0, buffer, sizeof buffer),
            6);
  EXPECT_STREQ(buffer, "Hello");
}

TEST_F(NodeTest, Int32IsFourNativeBytes) {
  BNode node(file_.c_str());
  int32 value = -123456;
  EXPECT_EQ(node.WriteAttr("NEWS:lines", B_INT32_TYPE, 0, &value, 4), 4);
  std::optional<std::string> raw = disk::Xattr(file_, "NEWS:lines");
  ASSERT_TRUE(raw);
  // Must stop the test on a mismatch, as the memcpy below reads four bytes whatever the size is.
  ASSERT_EQ(raw->size(), 4u);
  int32 stored;
  std::memcpy(&stored, raw->data(), 4);
  EXPECT_EQ(stored, value);
}

TEST_F(NodeTest, LongerValueIsCutToTheBufferWithoutError) {
  disk::SetXattr(file_, "long", "0123456789");
  BNode node(file_.c_str());
  char buffer[4];
  // The result is the number of bytes copied, so it does not tell the caller that six more were
  // left. They fill the buffer with no NUL, hence the explicit length in the comparison.
  EXPECT_EQ(node.ReadAttr("long", B_STRING_TYPE, 0, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
}

TEST_F(NodeTest, ReadFromAnOffset) {
  disk::SetXattr(file_, "long", "0123456789");
  BNode node(file_.c_str());
  char buffer[4];
  // Three of the ten bytes lie from offset 7 on. An offset past the end, like 20, reads nothing
  // and is not an error.
  EXPECT_EQ(node.ReadAttr("long", B_STRING_TYPE, 7, buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(node.ReadAttr("long", B_STRING_TYPE, 20, buffer, sizeof buffer), 0);
}

TEST_F(NodeTest, WriteReplacesTheWholeValue) {
  BNode node(file_.c_str());
  node.WriteAttr("a", B_STRING_TYPE, 0, "a long value", 13);
  // Shorter than the first value on purpose: writing over it in place would leave the tail of the
  // 13 old bytes behind.
  node.WriteAttr("a", B_STRING_TYPE, 0, "ab", 3);
  EXPECT_EQ(disk::Xattr(file_, "a"), std::string("ab\0", 3));
}

TEST_F(NodeTest, MissingAttributeIsNegative) {
  BNode node(file_.c_str());
  char buffer[10];
  EXPECT_LT(node.ReadAttr("nothing", B_STRING_TYPE, 0, buffer, sizeof buffer), 0);
  EXPECT_LT(node.RemoveAttr("nothing"), 0);
}

TEST_F(NodeTest, AttrNamesAreEveryUserAttributeWithoutItsPrefix) {
  BNode node(file_.c_str());
  std::vector<std::string> names;
  EXPECT_EQ(node.GetAttrNames(&names), B_OK);
  EXPECT_TRUE(names.empty());
  disk::SetXattr(file_, "NEWS:subject", std::string("s\0", 2));
  disk::SetXattr(file_, "mime_type", "message/news");
  // An attribute with an empty value still exists and has to be listed.
  disk::SetXattr(file_, "empty", "");
  EXPECT_EQ(node.GetAttrNames(&names), B_OK);
  // The file system promises no order for the names, so they are sorted before the comparison;
  // capitals come before small letters.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"NEWS:subject", "empty", "mime_type"}));
  // names still holds the three entries from the call above, so the failing call has to empty it
  // itself.
  EXPECT_EQ(BNode().GetAttrNames(&names), B_NO_INIT);
  EXPECT_TRUE(names.empty());
}

TEST_F(NodeTest, RemoveAttr) {
  disk::SetXattr(file_, "gone", "x");
  BNode node(file_.c_str());
  EXPECT_EQ(node.RemoveAttr("gone"), B_OK);
  EXPECT_FALSE(disk::Xattr(file_, "gone"));
}

TEST_F(NodeTest, FoldersCarryAttributesToo) {
  std::string folder = Home() + "/comp.lang.c";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  BDirectory dir(folder.c_str());
  int32 last = 42;
  EXPECT_EQ(dir.WriteAttr("PARCH:LastArticle", B_INT32_TYPE, 0, &last, 4), 4);

  // A second object opened by path reads the value back, which shows that it is kept on the folder
  // and not in dir.
  BNode node(folder.c_str());
  int32 read = 0;
  EXPECT_EQ(node.ReadAttr("PARCH:LastArticle", B_INT32_TYPE, 0, &read, 4), 4);
  EXPECT_EQ(read, 42);
}

TEST_F(NodeTest, OpensByFolderAndNameAndByEntry) {
  disk::SetXattr(file_, "k", "v");
  BDirectory home(Home().c_str());
  BEntry entry(&home, "article");
  char buffer[4];
  // The list and the loop variable both copy the nodes, so this also needs copies to stay usable.
  for (BNode node : {BNode(&home, "article"), BNode(&entry)}) {
    ASSERT_EQ(node.InitCheck(), B_OK);
    // The helper stored "v" without a NUL, so there is one byte to read.
    EXPECT_EQ(node.ReadAttr("k", B_STRING_TYPE, 0, buffer, sizeof buffer), 1);
  }
}

TEST_F(NodeTest, CopyWorksOnTheSameNode) {
  BNode original(file_.c_str());
  BNode copy(original);
  // The copy must go on working once the original has let go of the node.
  original.Unset();
  EXPECT_EQ(copy.WriteAttr("k", B_STRING_TYPE, 0, "v", 2), 2);
  EXPECT_EQ(disk::Xattr(file_, "k"), std::string("v\0", 2));
}

TEST_F(NodeTest, BadNamesAndClosedNodesAreRefused) {
  BNode node(file_.c_str());
  char buffer[4];
  EXPECT_EQ(node.WriteAttr("", B_STRING_TYPE, 0, "v", 2), B_BAD_VALUE);
  EXPECT_EQ(node.ReadAttr(nullptr, B_STRING_TYPE, 0, buffer, 4), B_BAD_VALUE);
  // Linux allows 255 bytes for an attribute name including the "user." prefix. That leaves 250, so
  // 251 is the first length that is too long.
  EXPECT_EQ(node.WriteAttr(std::string(251, 'n').c_str(), B_STRING_TYPE, 0, "v", 2),
            B_NAME_TOO_LONG);
  // A write replaces the whole value, so starting at offset 1 is refused.
  EXPECT_EQ(node.WriteAttr("k", B_STRING_TYPE, 1, "v", 2), B_BAD_VALUE);

  BNode closed;
  EXPECT_EQ(closed.InitCheck(), B_NO_INIT);
  EXPECT_LT(closed.WriteAttr("k", B_STRING_TYPE, 0, "v", 2), 0);
  EXPECT_LT(closed.ReadAttr("k", B_STRING_TYPE, 0, buffer, 4), 0);

  BNode missing((Home() + "/missing").c_str());
  EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
}

}  // namespace
