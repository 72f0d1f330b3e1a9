// SPDX-License-Identifier: GPL-3.0-or-later
// The private INN instance that the end-to-end tests talk to, checked with
// a plain socket client.
#include "tests/support/InnServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "kit/net/NetEndpoint.h"
#include "tests/support/NntpTestClient.h"
#include "tests/support/TestCertificates.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Starts private INN news servers and checks, as a newsreader would see them, the groups,
// articles, logins and TLS they offer. Each test first skips itself if the server can't run here,
// then starts its own instance, so no test depends on another's articles. The skip is a macro
// because GTEST_SKIP returns from the function it stands in; inside a helper function it would
// leave only the helper. Most assertions on the server helper print its error text, since a bare
// status would not say why it failed.
#define SKIP_WITHOUT_INN()                                        \
  do {                                                            \
    if (std::string why = InnServer::Unavailable(); !why.empty()) \
      GTEST_SKIP() << why;                                        \
  } while (false)

TEST(InnServer, CreatesGroupsTakesPostsAndServesThemBack) {
  SKIP_WITHOUT_INN();
  InnServer inn;
  ASSERT_EQ(B_OK, inn.Start({.groups = {"test.a"}})) << inn.Error();
  // One group comes from the start options and the other is added to the running server, so both
  // ways are covered.
  ASSERT_EQ(B_OK, inn.CreateGroup("test.b")) << inn.Error();
  InnArticle article{.newsgroups = "test.b",
                     .messageId = "<first@parchlet.test>",
                     .subject = "Hello there",
                     .from = "Ann Author <ann@example.test>",
                     .date = "Mon, 01 Jan 2001 10:00:00 +0000",
                     .references = "<earlier@parchlet.test>",
                     .body = "First line.\n.leading dot\n"};
  ASSERT_EQ(B_OK, inn.Post(article)) << inn.Error();
  EXPECT_NE(B_OK, inn.Post(article)) << "the same message-id twice";

  NntpTestClient client;
  ASSERT_TRUE(client.Connect("127.0.0.1", inn.Port()));
  EXPECT_THAT(client.Greeting(), StartsWith("200 "));
  EXPECT_THAT(client.Command("MODE READER"), StartsWith("200 "));
  EXPECT_THAT(client.Command("LIST"), StartsWith("215 "));
  // The two numbers are the highest and lowest article: 1 and 1 for the group with one post, while
  // the empty group shows a high mark of 0 below its low mark of 1.
  EXPECT_EQ((std::vector<std::string>{"test.a 0000000000 0000000001 y",
                                      "test.b 0000000001 0000000001 y"}),
            client.ReadBlock().value_or(std::vector<std::string>{}));
  EXPECT_THAT(client.Command("GROUP test.a"), StartsWith("211 0 "));
  // After the 211 code come the article count, the lowest number, the highest number and the
  // group.
  EXPECT_EQ("211 1 1 1 test.b", client.Command("GROUP test.b"));
  EXPECT_EQ("221 1 <first@parchlet.test> head", client.Command("HEAD 1"));
  std::vector<std::string> head = client.ReadBlock().value_or(std::vector<std::string>{});
  EXPECT_THAT(head, ::testing::IsSupersetOf({"Subject: Hello there",
                                             "From: Ann Author <ann@example.test>",
                                             "Date: Mon, 01 Jan 2001 10:00:00 +0000",
                                             "References: <earlier@parchlet.test>"}));
  // The only article has number 1, so 2 names none.
  EXPECT_THAT(client.Command("HEAD 2"), StartsWith("423 "));
  EXPECT_THAT(client.Command("BODY 1"), StartsWith("222 1 <first@parchlet.test>"));
  // NNTP doubles a dot at the start of a line on the wire, because a lone dot ends the block. The
  // body must come back with the single dot it was posted with.
  EXPECT_EQ((std::vector<std::string>{"First line.", ".leading dot"}),
            client.ReadBlock().value_or(std::vector<std::string>{}));

  std::string fetched = inn.FetchArticle("<first@parchlet.test>");
  EXPECT_THAT(fetched, HasSubstr("Message-ID: <first@parchlet.test>\n"));
  // The first two newlines are the end of the last header and the blank line that divides head
  // from body.
  EXPECT_THAT(fetched, HasSubstr("\n\nFirst line.\n.leading dot\n"));
  EXPECT_EQ("", inn.FetchArticle("<missing@parchlet.test>"));
}

TEST(InnServer, LoginTakesTheRightPasswordOnly) {
  SKIP_WITHOUT_INN();
  InnServer inn;
  ASSERT_EQ(B_OK, inn.Start({.groups = {"test.a"}, .requireLogin = true,
                             .user = "alice", .password = "s3cret"})) << inn.Error();
  ASSERT_EQ(B_OK, inn.Post({.newsgroups = "test.a", .messageId = "<x@parchlet.test>"}))
      << inn.Error();

  NntpTestClient wrong;
  ASSERT_TRUE(wrong.Connect("127.0.0.1", inn.Port()));
  // 480 asks for a login and 481 refuses one. Asking for the group again after the refusal shows
  // that a failed attempt leaves the connection locked.
  EXPECT_THAT(wrong.Command("GROUP test.a"), StartsWith("480 "));
  EXPECT_THAT(wrong.Login("alice", "guess"), StartsWith("481 "));
  EXPECT_THAT(wrong.Command("GROUP test.a"), StartsWith("480 "));

  NntpTestClient right;
  ASSERT_TRUE(right.Connect("127.0.0.1", inn.Port()));
  EXPECT_THAT(right.Login("alice", "s3cret"), StartsWith("281 "));
  EXPECT_EQ("211 1 1 1 test.a", right.Command("GROUP test.a"));
}

TEST(InnServer, InstancesRunSideBySideAndLeaveNothingBehind) {
  SKIP_WITHOUT_INN();
  std::string folder;
  uint16 port = 0;
  {
    // Both servers end with this scope, so the folder and port are copied out to be checked
    // afterwards.
    InnServer first;
    InnServer second;
    ASSERT_EQ(B_OK, first.Start()) << first.Error();
    ASSERT_EQ(B_OK, second.Start()) << second.Error();
    EXPECT_NE(first.Port(), second.Port());
    EXPECT_NE(first.Folder(), second.Folder());
    EXPECT_EQ("127.0.0.1:" + std::to_string(first.Port()), first.ServerName());
    folder = first.Folder();
    port = first.Port();
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
  NntpTestClient client(std::chrono::milliseconds(500));
  EXPECT_FALSE(client.Connect("127.0.0.1", port));
}

}  // namespace

namespace {

// Reads a single byte at a time so that nothing after the newline is taken from the endpoint. The
// line keeps its CR and LF; on a close, time-out or error it returns what it has so far, possibly
// an empty string.
std::string ReceiveLine(BNetEndpoint& endpoint) {
  std::string line;
  char c;
  while (endpoint.Receive(&c, 1) == 1) {
    line += c;
    if (c == '\n') break;
  }
  return line;
}

TEST(InnServer, ServesImplicitTlsAndOffersStartTlsWithTheTestCertificate) {
  SKIP_WITHOUT_INN();
  TestCertificates certificates;
  ASSERT_TRUE(certificates.Ok());
  CertificateFiles files = certificates.Files(CertificateKind::kValid);
  InnServer inn;
  ASSERT_EQ(B_OK, inn.Start({.groups = {"test.a"}, .tlsCertificate = files.certificate, .tlsKey = files.key,
                             .tlsCa = certificates.CaFile()}))
      << inn.Error();
  ASSERT_NE(0, inn.TlsPort());
  // A named object lasts until the end of the test, past the handshake below; an unnamed temporary
  // would be destroyed at the end of this statement.
  TrustedCaFile trust(certificates.CaFile());

  BNetEndpoint secure;
  secure.SetTimeout(10'000'000);
  ASSERT_EQ(B_OK, secure.Connect("127.0.0.1", inn.TlsPort()));
  TlsVerdict verdict = secure.StartTls("127.0.0.1");
  ASSERT_TRUE(verdict.Accepted()) << verdict.Text() << "\n" << inn.Error();
  // On this port the handshake comes before any news traffic, so even the greeting is read through
  // TLS.
  EXPECT_THAT(ReceiveLine(secure), StartsWith("200 "));

  BNetEndpoint plain;
  plain.SetTimeout(10'000'000);
  ASSERT_EQ(B_OK, plain.Connect("127.0.0.1", inn.Port()));
  EXPECT_THAT(ReceiveLine(plain), StartsWith("200 "));
  // CAPABILITIES has 12 letters, and CR and LF make 14.
  ASSERT_EQ(14, plain.Send("CAPABILITIES\r\n", 14));
  std::vector<std::string> capabilities;
  // The lone dot ends the reply. An empty line means the receive failed, so a server that stops
  // answering ends the loop too. The status line is collected with the rest, which Contains
  // allows.
  for (std::string line = ReceiveLine(plain); !line.empty() && line != ".\r\n"; line = ReceiveLine(plain))
    capabilities.push_back(line);
  EXPECT_THAT(capabilities, ::testing::Contains("STARTTLS\r\n"));
  EXPECT_THAT(capabilities, ::testing::Contains("COMPRESS DEFLATE\r\n"));
}

}  // namespace
