// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/NewsFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/storage/NodeInfo.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

// Pins how article accessors map onto extended attributes of the file on disk. A test either sets
// a value through NewsFile and inspects the raw bytes with disk::Xattr, or plants raw bytes and
// reads them back through NewsFile. SetUp creates the file and asserts that it opened, so test
// bodies can work on file_ at once. Two tables pair an attribute name with its setter and getter,
// so one loop body serves several attributes.
class NewsFileTest : public TempHomeTest {
 protected:
  void SetUp() override {
    path_ = Home() + "/article@example.net";
    file_.SetTo(path_.c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(file_.InitCheck(), B_OK);
  }
  std::string path_;
  NewsFile file_;
};

using Setter = ssize_t (NewsFile::*)(const char*);
using Getter = ssize_t (NewsFile::*)(char*, int32) const;

// The accessors are held as pointers to members and called as (file_.*a.set)(value). The getter
// pointer is const and takes the buffer's capacity, which is what lets one loop drive them.
struct TextAttr {
  const char* attr;
  Setter set;
  Getter get;
};

const TextAttr kTextAttrs[] = {
    {"NEWS:subject", &NewsFile::SetSubject, &NewsFile::GetSubject},
    {"NEWS:from", &NewsFile::SetAuthor, &NewsFile::GetAuthor},
    {"NEWS:date", &NewsFile::SetDate, &NewsFile::GetDate},
    {"NEWS:state", &NewsFile::SetStatus, &NewsFile::GetStatus},
    {"NEWS:newsgroup", &NewsFile::SetGroup, &NewsFile::GetGroup},
    {"PARCH:msgid", &NewsFile::SetMsgID, &NewsFile::GetMsgID},
    {"PARCH:location", &NewsFile::SetLocation, &NewsFile::GetLocation},
    {"PARCH:PostServer", &NewsFile::SetPostServer, &NewsFile::GetPostServer},
};

TEST_F(NewsFileTest, EachTextAccessorUsesItsAttributeWithANul) {
  for (const TextAttr& a : kTextAttrs) {
    std::string value = std::string("value of ") + a.attr;
    // The count includes the closing NUL: "value of NEWS:from" has 18 characters, so 19 bytes are
    // reported and stored.
    EXPECT_EQ((file_.*a.set)(value.c_str()), ssize_t(value.size() + 1)) << a.attr;
    EXPECT_EQ(disk::Xattr(path_, a.attr), value + '\0') << a.attr;
    char buffer[NewsFile::kTextSize];
    EXPECT_EQ((file_.*a.get)(buffer, sizeof buffer), ssize_t(value.size() + 1));
    EXPECT_EQ(std::string(buffer), value) << a.attr;
  }
}

TEST_F(NewsFileTest, MissingTextAttributeIsNegative) {
  for (const TextAttr& a : kTextAttrs) {
    // Filled beforehand so that a getter which writes before it fails is noticed; a caller may
    // rely on its default surviving.
    char buffer[NewsFile::kStateSize] = "untouched";
    EXPECT_LT((file_.*a.get)(buffer, sizeof buffer), 0) << a.attr;
    EXPECT_STREQ(buffer, "untouched");
  }
}

TEST_F(NewsFileTest, LongSubjectIsCutInsideTheBuffer) {
  std::string subject(1500, 's');
  file_.SetSubject(subject.c_str());
  char buffer[NewsFile::kTextSize];
  std::memset(buffer, '#', sizeof buffer);
  // Of 1500 characters, 999 are kept, and the result of 1000 counts the NUL as well. The '#'
  // filling would show up in the string if that NUL were missing.
  EXPECT_EQ(file_.GetSubject(buffer, sizeof buffer), 1000);
  EXPECT_EQ(std::string(buffer), subject.substr(0, 999));
}

TEST_F(NewsFileTest, ValueWithoutANulStillEndsWithOne) {
  disk::SetXattr(path_, "NEWS:state", "read");
  char buffer[NewsFile::kStateSize];
  std::memset(buffer, '#', sizeof buffer);
  // The result is the stored size, 4, although the getter puts a fifth byte, the NUL, into the
  // buffer.
  EXPECT_EQ(file_.GetStatus(buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, NewsFile::kStateRead);
}

using IntSetter = ssize_t (NewsFile::*)(const int32*);
using IntGetter = ssize_t (NewsFile::*)(int32*) const;

struct IntAttr {
  const char* attr;
  IntSetter set;
  IntGetter get;
};

const IntAttr kIntAttrs[] = {
    {"NEWS:lines", &NewsFile::SetLines, &NewsFile::GetLines},
    {"NEWS:msgnumber", &NewsFile::SetMsgNumber, &NewsFile::GetMsgNumber},
};

TEST_F(NewsFileTest, IntegersRoundTripAsFourBytes) {
  for (const IntAttr& a : kIntAttrs) {
    // Zero, negative and extreme values are ordinary data here: the status is the return value and
    // the number travels through the pointer, so -1 can't be taken for an error.
    for (int32 value : {0, 1, 4711, -1, INT32_MAX, INT32_MIN}) {
      EXPECT_EQ((file_.*a.set)(&value), 4) << a.attr;
      std::optional<std::string> raw = disk::Xattr(path_, a.attr);
      // Asserted before the getter runs, so a wrong width is reported as such and not as a wrong
      // number.
      ASSERT_TRUE(raw && raw->size() == 4) << a.attr;
      int32 back = 0;
      EXPECT_EQ((file_.*a.get)(&back), 4);
      EXPECT_EQ(back, value) << a.attr;
    }
  }
}

TEST_F(NewsFileTest, MissingOrMisshapenIntegerLeavesTheValue) {
  int32 lines = 77;
  EXPECT_LT(file_.GetLines(&lines), 0);
  EXPECT_EQ(lines, 77);
  // Two bytes and eight bytes are both the wrong width for an int32. Neither may be padded or cut
  // to fit, so the 77 has to stay.
  for (const char* raw : {"ab", "abcdefgh"}) {
    disk::SetXattr(path_, "NEWS:msgnumber", raw);
    EXPECT_LT(file_.GetMsgNumber(&lines), 0) << raw;
    EXPECT_EQ(lines, 77);
  }
}

TEST_F(NewsFileTest, TimesAreTheFetchTimeAndTheDateWhenItWasRead) {
  EXPECT_FALSE(file_.ReadTimes().fetched);
  ASSERT_EQ(file_.SetTimes(1702915200, 1702886707), B_OK);
  EXPECT_EQ(disk::Xattr(path_, "PARCH:time")->size(), 16u);
  EXPECT_EQ(file_.ReadTimes().fetched, 1702915200);
  EXPECT_EQ(file_.ReadTimes().date, 1702886707);
  // A negative fetch time is still a time, while a missing date reads back as none. The date from
  // the call before must not linger.
  ASSERT_EQ(file_.SetTimes(-5, std::nullopt), B_OK);
  EXPECT_EQ(file_.ReadTimes().fetched, -5);
  EXPECT_FALSE(file_.ReadTimes().date);
  // 4 and 17 bytes, on either side of the 16 that SetTimes stores; one byte too many is enough to
  // be refused.
  for (const char* raw : {"abcd", "abcdefghijklmnopq"}) {
    disk::SetXattr(path_, "PARCH:time", raw);
    EXPECT_FALSE(file_.ReadTimes().fetched) << raw;
  }
}

TEST_F(NewsFileTest, NullArgumentsAreRefused) {
  EXPECT_EQ(file_.SetSubject(nullptr), B_BAD_VALUE);
  EXPECT_EQ(file_.SetLines(nullptr), B_BAD_VALUE);
  EXPECT_EQ(file_.GetLines(nullptr), B_BAD_VALUE);
  EXPECT_EQ(file_.GetSubject(nullptr, 10), B_BAD_VALUE);
  char buffer[1];
  // With a size of 0 there is no room even for the NUL.
  EXPECT_EQ(file_.GetSubject(buffer, 0), B_BAD_VALUE);
}

TEST_F(NewsFileTest, MimeTypeIsMessageNews) {
  ASSERT_EQ(file_.SetNewsType(), B_OK);
  char type[B_MIME_TYPE_LENGTH];
  ASSERT_EQ(BNodeInfo(&file_).GetType(type), B_OK);
  EXPECT_STREQ(type, "message/news");
}

// A fetched header is stored again (read-write, create, erase) when it is
// fetched once more; its attributes must survive that.
TEST_F(NewsFileTest, ErasingTheContentKeepsTheAttributes) {
  file_.SetStatus(NewsFile::kStateRead);
  file_.WriteString("Subject: x", true);
  file_.Unset();
  NewsFile again(path_.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
  EXPECT_EQ(disk::Read(path_), "");
  char state[NewsFile::kStateSize];
  // Asserted first because state is uninitialized until the getter succeeds.
  ASSERT_GT(again.GetStatus(state, sizeof state), 0);
  EXPECT_STREQ(state, NewsFile::kStateRead);
}

TEST_F(NewsFileTest, ClosedFileReportsNegative) {
  NewsFile closed;
  char buffer[NewsFile::kTextSize];
  int32 number = 1;
  EXPECT_LT(closed.SetSubject("x"), 0);
  EXPECT_LT(closed.GetSubject(buffer, sizeof buffer), 0);
  EXPECT_LT(closed.SetMsgNumber(&number), 0);
}

TEST_F(NewsFileTest, CopyOfATextFileSeesTheSameAttributes) {
  file_.SetGroup("comp.lang.c");
  // The cast picks the constructor that takes a TextFile; without it the copy constructor of
  // NewsFile would be the one tested.
  NewsFile copy(static_cast<const TextFile&>(file_));
  char group[NewsFile::kNameSize];
  ASSERT_GT(copy.GetGroup(group, sizeof group), 0);
  EXPECT_STREQ(group, "comp.lang.c");
}

}  // namespace
