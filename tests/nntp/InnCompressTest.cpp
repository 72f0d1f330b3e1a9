// SPDX-License-Identifier: GPL-3.0-or-later
// COMPRESS DEFLATE against a real INN 2: headers fetched through it are
// stored exactly as those fetched without it.
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "store/ServerFile.h"
#include "tests/nntp/HandlerFixture.h"
#include "tests/support/InnServer.h"

namespace {

// Posts 60 articles to a real INN and fetches their headers in separate sessions with compression
// on or off, comparing the resulting folders as text. Each fetch sets the choice in the server
// file, clears the group folder and subscribes again, so that nothing stored earlier can hide a
// difference. What the engine learns about the server in one session shapes the commands of the
// next, so the later tests fetch twice and read only the log of the second session.
const char kGroup[] = "test.compress";

// Every file of a folder with its content and all its attributes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string path = entry.path();
    std::string text = disk::Read(path) + "\n--\n";
    char names[4096];
    ssize_t length = listxattr(path.c_str(), names, sizeof names);
    std::vector<std::string> sorted;
    // listxattr fills the buffer with names that each end in a zero byte, so a step is the length
    // of the name plus one.
    for (ssize_t i = 0; i < length; i += ssize_t(std::strlen(names + i)) + 1) sorted.push_back(names + i);
    // The system promises no order for the names; unsorted, two equal files could give different
    // texts.
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& name : sorted) text += name + "=" + disk::Xattr(path, name).value_or("") + "\n";
    files[entry.path().filename()] = text;
  }
  return files;
}

class InnCompressTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(inn_.Start({.groups = {kGroup}}), B_OK) << inn_.Error();
    // Subjects repeat every five articles and all but the first refer to article 1, so the header
    // text is full of repetition.
    for (int i = 1; i <= 60; ++i)
      ASSERT_EQ(inn_.Post({.newsgroups = kGroup, .messageId = "<n" + std::to_string(i) + "@compress.test>",
                           .subject = "Re: the same thread again " + std::to_string(i % 5),
                           .references = i > 1 ? "<n1@compress.test>" : "",
                           .body = "body " + std::to_string(i) + "\n"}),
                B_OK)
          << inn_.Error();
    ServerFile file(alldirs->Servers(), inn_.ServerName());
    ASSERT_EQ(file.Create(), B_OK);
  }

  std::map<std::string, std::string> FetchWithCompression(bool on) {
    EXPECT_EQ(ServerFile(alldirs->Servers(), inn_.ServerName()).SetCompression(on), B_OK);
    std::filesystem::remove_all(GroupPath(kGroup));
    // Clearing the folder took the subscription with it. Storing 0 asks for all 60 articles, where
    // a new group would get only the newest 25.
    Subscribe(kGroup, inn_.ServerName(), 0);
    EXPECT_TRUE(RunBatch({Connect(inn_.ServerName()), WithGroup(GET_HEADERS, kGroup), BMessage(DISCONNECT)}));
    // The message is evaluated only on failure, when there is an alert for front() to return.
    EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
    return Snapshot(GroupPath(kGroup));
  }

  InnServer inn_;
};

}  // namespace

TEST_F(InnCompressTest, HeadersComeThroughCompressionByteForByte) {
  std::map<std::string, std::string> compressed = FetchWithCompression(true);
  std::string log = Log();
  EXPECT_NE(log.find("COMPRESS DEFLATE\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\n206 "), std::string::npos) << log;
  ASSERT_EQ(compressed.size(), 60u);

  std::map<std::string, std::string> plain = FetchWithCompression(false);
  // The search starts where the log ended after the first fetch, so the COMPRESS of that session
  // is not found again.
  EXPECT_EQ(Log().find("COMPRESS DEFLATE\r\n", log.size()), std::string::npos);
  EXPECT_EQ(plain, compressed);
}

// INN lists READER and COMPRESS DEFLATE: the next session asks for
// compression with its first command, and gets it.
TEST_F(InnCompressTest, ALaterSessionCompressesAtOnce) {
  std::map<std::string, std::string> first = FetchWithCompression(true);
  const size_t before = Log().size();
  std::map<std::string, std::string> later = FetchWithCompression(true);
  const std::string log = Log().substr(before);
  // The two commands stand together with no reply between them: COMPRESS did not wait for the
  // capability list.
  EXPECT_NE(log.find("CAPABILITIES\r\nCOMPRESS DEFLATE\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\n206 "), std::string::npos) << log;
  EXPECT_EQ(log.find("MODE READER"), std::string::npos) << log;
  EXPECT_EQ(later, first);
}

// Without compression the list is kept too: the next session puts MODE
// READER in the write of its GROUP and first range, and gets the same.
TEST_F(InnCompressTest, ALaterSessionWithoutCompressionSendsReaderModeWithItsGroup) {
  std::map<std::string, std::string> first = FetchWithCompression(false);
  const size_t before = Log().size();
  std::map<std::string, std::string> later = FetchWithCompression(false);
  const std::string log = Log().substr(before);
  // The text stops after "OVER 1-", which leaves the end of the range open.
  EXPECT_NE(log.find("MODE READER\r\nCAPABILITIES\r\nLIST OVERVIEW.FMT\r\nGROUP test.compress\r\nOVER 1-"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("COMPRESS"), std::string::npos) << log;
  ASSERT_EQ(later.size(), 60u);
  EXPECT_EQ(later, first);
}
