// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/NodeInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/storage/File.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

// Checks that BNodeInfo keeps a file's MIME type in the extended attribute mime_type, and which
// types it refuses. SetUp creates the article and keeps it open in file_; the tests work through
// that open file and look at the same attribute from outside by path_.
class NodeInfoTest : public TempHomeTest {
 protected:
  void SetUp() override {
    path_ = Home() + "/article";
    file_.SetTo(path_.c_str(), B_READ_WRITE | B_CREATE_FILE);
  }
  std::string path_;
  BFile file_;
};

TEST_F(NodeInfoTest, TypeIsTheFreedesktopAttribute) {
  BNodeInfo info(&file_);
  ASSERT_EQ(info.SetType("message/news"), B_OK);
  // The stored value is the bare text with no NUL at its end.
  EXPECT_EQ(disk::Xattr(path_, "mime_type"), "message/news");
  char type[B_MIME_TYPE_LENGTH];
  ASSERT_EQ(info.GetType(type), B_OK);
  EXPECT_STREQ(type, "message/news");
}

TEST_F(NodeInfoTest, TypeWrittenWithANulByAnotherToolReadsTheSame) {
  // Eleven bytes: the ten of "text/plain" and the NUL.
  disk::SetXattr(path_, "mime_type", std::string("text/plain\0", 11));
  char type[B_MIME_TYPE_LENGTH];
  ASSERT_EQ(BNodeInfo(&file_).GetType(type), B_OK);
  EXPECT_STREQ(type, "text/plain");
}

TEST_F(NodeInfoTest, MissingBadAndRemovedTypes) {
  BNodeInfo info(&file_);
  char type[B_MIME_TYPE_LENGTH];
  EXPECT_LT(info.GetType(type), 0);
  // Its form is right, with text on both sides of the slash, so only its 302 characters can be the
  // reason for refusing it.
  const std::string tooLong = std::string(300, 'a') + "/b";
  for (const std::string& bad :
       {std::string(), std::string("news"), std::string("/news"),
        std::string("message/"), tooLong})
    EXPECT_EQ(info.SetType(bad.c_str()), B_BAD_VALUE) << bad;
  info.SetType("message/news");
  // Null removes the attribute, while the empty string above is an error.
  EXPECT_EQ(info.SetType(nullptr), B_OK);
  EXPECT_FALSE(disk::Xattr(path_, "mime_type"));

  EXPECT_EQ(BNodeInfo().SetType("message/news"), B_NO_INIT);
  BFile closed;
  EXPECT_LT(BNodeInfo(&closed).GetType(type), 0);
}

}  // namespace
