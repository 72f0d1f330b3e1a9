// SPDX-License-Identifier: GPL-3.0-or-later
// The whole flow through parchlet-sync against a private INN 2: add the
// server, fetch the list, subscribe a seeded thread, fetch headers and a
// body, post a new article and a follow-up, send them, and find both on
// the server again. Once on an open server, once on one that wants a login.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "store/ArticleHeader.h"
#include "tests/support/InnServer.h"
#include "tests/support/ProtocolLog.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestTime.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

// Drives parchlet-sync through a reader's whole session with a private INN server and checks the
// stored files, their attributes and what the server holds afterwards. StartInn starts the server
// and seeds a thread of three articles; a test then adds the server, subscribes and calls
// ReadAndPost, whose steps each build on the files left by the one before. The later tests use the
// same server for fetching bodies in bulk, for listing, marking and the outbox, and for a wrong
// password. Where INN can't run, the tests are skipped.
constexpr const char* kGroup = "test.threads";

// Text attributes are stored with a closing NUL, so an expected value needs one too.
std::string Nul(const std::string& text) { return text + '\0'; }

class SyncInnFlowTest : public ToolHomeTest {
 protected:
  // Only the check is done here. The tests start the server themselves, since they need it with
  // different options.
  void SetUp() override {
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  }

  // With `tls`, the flow goes through INN's implicit TLS port.
  void StartInn(bool requireLogin, const CertificateFiles* tls = nullptr) {
    InnOptions options{.groups = {kGroup, "test.other"}, .requireLogin = requireLogin};
    if (tls) {
      options.tlsCertificate = tls->certificate;
      options.tlsKey = tls->key;
    }
    ASSERT_EQ(inn_.Start(options), B_OK) << inn_.Error();
    // The TLS port is a different one from that in ServerName(), so the later commands must take
    // the server from here.
    server_ = tls ? "127.0.0.1:" + std::to_string(inn_.TlsPort()) : inn_.ServerName();
    // Posted from the first article down, so each one's References name articles the server
    // already has.
    ASSERT_EQ(inn_.Post({.newsgroups = kGroup, .messageId = "<root@parchlet.test>", .subject = "Threads",
                         .body = "Root body.\n"}), B_OK) << inn_.Error();
    ASSERT_EQ(inn_.Post({.newsgroups = kGroup, .messageId = "<re1@parchlet.test>", .subject = "Re: Threads",
                         .references = "<root@parchlet.test>", .body = "First answer.\n"}), B_OK) << inn_.Error();
    // The slash in this ID can't stand in a file name, which is what the checks of "deep_id" below
    // are about.
    ASSERT_EQ(inn_.Post({.newsgroups = kGroup, .messageId = "<deep/id@parchlet.test>", .subject = "Re: Threads",
                         .references = "<root@parchlet.test> <re1@parchlet.test>", .body = "Deeper.\n"}), B_OK)
        << inn_.Error();
  }

  std::string GroupPath(const std::string& file = "") const { return NewsPath(std::string(kGroup) + "/" + file); }

  // The fetched article file whose subject is `subject`; "" when none.
  std::string FileWithSubject(const std::string& subject) const {
    // The first match wins, in no fixed order, so this suits only a subject that one article has.
    // "Re: Threads" would not do.
    for (const auto& entry : fs::directory_iterator(GroupPath()))
      if (disk::Xattr(entry.path(), "NEWS:subject") == Nul(subject)) return entry.path().filename();
    return "";
  }

  // Needs server_ from StartInn, and the server added already. The identity is set here because
  // the posts further on are sent under it.
  void FetchListAndSubscribe() {
    std::string server = server_;
    SyncOk({"get-list", server});
    // The last argument narrows the list by the start of the name: test.threads stays, test.other
    // goes.
    EXPECT_EQ(SyncOk({"groups", server, "test.t"}), std::string(kGroup) + "\n");
    SyncOk({"subscribe", server, kGroup});
    SyncOk({"identity", "Ann Example", "ann@example.test"});
  }

  // Fetches the headers and checks the three seeded files, which must be there as unread with
  // their bodies still on the server.
  void ExpectSeededHeaders() {
    SyncOk({"headers"});
    for (const char* file : {"root@parchlet.test", "re1@parchlet.test", "deep_id@parchlet.test"}) {
      SCOPED_TRACE(file);
      std::string path = GroupPath(file);
      ASSERT_TRUE(fs::exists(path));
      EXPECT_EQ(disk::Xattr(path, "NEWS:state"), Nul("unread"));
      EXPECT_EQ(disk::Xattr(path, "PARCH:location"), Nul("remote"));
      EXPECT_EQ(disk::Xattr(path, "NEWS:newsgroup"), Nul(kGroup));
      // Unlike the NEWS and PARCH texts, this one is stored without a closing NUL.
      EXPECT_EQ(disk::Xattr(path, "mime_type"), "message/news");
      // The article number is stored as four raw bytes and not as digits. An attribute that is
      // missing counts as size 0 and fails.
      EXPECT_EQ(disk::Xattr(path, "NEWS:msgnumber").value_or("").size(), 4u);
    }
    // The slash became an underscore in the file name, so the true ID has to be kept in an
    // attribute.
    EXPECT_EQ(disk::Xattr(GroupPath("deep_id@parchlet.test"), "PARCH:msgid"), Nul("deep/id@parchlet.test"));
    EXPECT_EQ(disk::Xattr(GroupPath("re1@parchlet.test"), "NEWS:subject"), Nul("Re: Threads"));
  }

  // Printing a body fetches it first, and the article then counts as stored here.
  void ExpectBody() {
    EXPECT_EQ(SyncOk({"body", kGroup, "root@parchlet.test"}), "Root body.\n");
    EXPECT_EQ(disk::Xattr(GroupPath("root@parchlet.test"), "PARCH:location"), Nul("local"));
  }

  // Writes a new article and a follow-up to the deepest one, sends both.
  void PostAndSend(std::string* fresh, std::string* followup) {
    *fresh = SyncOk({"post", kGroup, "Fresh topic"}, "A new thread.\n");
    // Only the overview's lines are stored: the article is fetched first.
    EXPECT_EQ(disk::Xattr(GroupPath("deep_id@parchlet.test"), "PARCH:location"), Nul("remote"));
    // A follow-up prints two lines, the file name and the groups it goes to, so only the first is
    // taken as the name.
    std::string output = SyncOk({"post", "--followup", "deep_id@parchlet.test", kGroup, "Re: Threads"}, "Answer.\n");
    *followup = output.substr(0, output.find('\n'));
    EXPECT_EQ(output, *followup + "\nNewsgroups: " + kGroup + "\n");
    // The quoted "Deeper." shows that the body was fetched: just before, the article was still
    // marked remote.
    EXPECT_NE(disk::Read(OutboxPath(*followup)).find("\n\nTester wrote:\n> Deeper.\n\nAnswer.\n"), std::string::npos)
        << disk::Read(OutboxPath(*followup));
    fresh->pop_back();
    SyncOk({"send"});
    EXPECT_EQ(disk::Xattr(OutboxPath(*fresh), "NEWS:state"), Nul("sent"));
    EXPECT_EQ(disk::Xattr(OutboxPath(*followup), "NEWS:state"), Nul("sent"));
  }

  // Fetches again and finds both articles with their References and Date.
  void ExpectPostedOnServer(const std::string& fresh, const std::string& followup) {
    SyncOk({"headers"});
    std::string freshFile = FileWithSubject("Fresh topic");
    ASSERT_FALSE(freshFile.empty());
    ArticleHeader freshHeader = ArticleHeader::Parse(disk::Read(GroupPath(freshFile)));
    // A new topic answers nothing, so it must have no References at all.
    EXPECT_FALSE(freshHeader.Value("References"));
    // The fallbacks differ, so a date missing on both sides compares "" with "?" and fails.
    EXPECT_EQ(freshHeader.ValueOr("Date", ""), disk::Xattr(OutboxPath(fresh), "NEWS:date").value_or("?").c_str());
    EXPECT_TRUE(std::regex_match(freshHeader.ValueOr("Date", ""),
                                 std::regex(R"([A-Z][a-z]{2}, \d{1,2} [A-Z][a-z]{2} \d{4} \d{2}:\d{2}:\d{2} [+-]\d{4})")))
        << freshHeader.ValueOr("Date", "");

    std::string answer = OutboxPath(followup);
    std::string answerFile;
    // The subject won't do here, as the seeded answers share it. Only the follow-up has the
    // deepest article's ID in its References; that article itself lists just the two above it.
    for (const auto& entry : fs::directory_iterator(GroupPath())) {
      ArticleHeader header = ArticleHeader::Parse(disk::Read(entry.path()));
      if (header.ValueOr("References", "").find("<deep/id@parchlet.test>") != std::string::npos)
        answerFile = entry.path().filename();
    }
    ASSERT_FALSE(answerFile.empty());
    ArticleHeader header = ArticleHeader::Parse(disk::Read(GroupPath(answerFile)));
    std::string references = header.ValueOr("References", "");
    // The whole chain in order, oldest first. \s+ also lets the header be folded over several
    // lines.
    EXPECT_TRUE(std::regex_match(references, std::regex(R"(<root@parchlet.test>\s+<re1@parchlet.test>\s+<deep/id@parchlet.test>)")))
        << references;
    EXPECT_EQ(header.ValueOr("Date", ""), disk::Xattr(answer, "NEWS:date").value_or("?").c_str());

    // The header list's fields came from the overview; the whole header is on the server.
    std::string onServer = inn_.FetchArticle(header.ValueOr("Message-ID", ""));
    // Asked of the server by Message-ID, since the stored file has neither the body nor
    // X-Newsreader yet.
    EXPECT_NE(onServer.find("Answer.\n"), std::string::npos) << onServer;
    EXPECT_EQ(ArticleHeader::Parse(onServer).ValueOr("X-Newsreader", ""),
              std::string("Parchlet ") + PARCHLET_VERSION + " (Linux)");
  }

  // Once the server is added and the list fetched: headers, a body, a new
  // article and a follow-up sent and read back from the server.
  void ReadAndPost() {
    // The order matters: ExpectBody reads the root article whose header was just fetched, and
    // PostAndSend expects the deepest one still without its body.
    ExpectSeededHeaders();
    ExpectBody();
    std::string fresh, followup;
    PostAndSend(&fresh, &followup);
    ExpectPostedOnServer(fresh, followup);
  }

  InnServer inn_;
  // Host and port without a scheme, empty until StartInn has run.
  std::string server_;
};

TEST_F(SyncInnFlowTest, TheWholeFlowOnAnOpenServer) {
  StartInn(false);
  SyncOk({"add-server", inn_.ServerName()});
  FetchListAndSubscribe();
  ReadAndPost();
}

TEST_F(SyncInnFlowTest, TheWholeFlowOnAServerThatWantsALogin) {
  StartInn(true);
  SyncOk({"add-server", inn_.ServerName()});
  // The password goes in on standard input, and the login is stored before the first command that
  // talks to the server.
  SyncOk({"login", inn_.ServerName(), inn_.Options().user}, inn_.Options().password + "\n");
  FetchListAndSubscribe();
  SyncOk({"--log", Home() + "/sync.log", "get-list", inn_.ServerName()});
  std::string log = disk::Read(Home() + "/sync.log");
  // The log must show that the login took place, with a placeholder where the password was, and
  // the real one nowhere.
  EXPECT_NE(log.find("AUTHINFO PASS <password>"), std::string::npos) << log;
  EXPECT_EQ(log.find(inn_.Options().password), std::string::npos) << log;
  ReadAndPost();
}

TEST_F(SyncInnFlowTest, TheWholeFlowOverTls) {
  // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the six
  // X.
  char pattern[] = "/tmp/parchlet-tls-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  TestCertificates certificates(folder);
  ASSERT_TRUE(certificates.Ok());
  const char* oldCertFile = std::getenv("SSL_CERT_FILE");
  // Copied before setenv, which may make the pointer from getenv invalid. Afterwards the pointer
  // is only tested for null.
  std::string restore = oldCertFile ? oldCertFile : "";
  // OpenSSL takes its trusted certificates from this file, and parchlet-sync gets the variable
  // through its environment. Without it the server's certificate would have no known issuer.
  setenv("SSL_CERT_FILE", certificates.CaFile().c_str(), 1);
  CertificateFiles files = certificates.Files(CertificateKind::kValid);
  StartInn(false, &files);
  // The scheme is given only here. The later commands name the server by host and port.
  SyncOk({"add-server", "nntps://" + server_});
  FetchListAndSubscribe();
  ReadAndPost();
  // Compressed, inside TLS, as every connection is unless turned off.
  const std::string log = Home() + "/tls.log";
  SyncOk({"--log", log, "headers"});
  EXPECT_NE(disk::Read(log).find("COMPRESS DEFLATE"), std::string::npos) << disk::Read(log);
  // 206 is the server's answer that compression is active, so the command was not just sent but
  // accepted.
  EXPECT_NE(disk::Read(log).find("206"), std::string::npos) << disk::Read(log);
  // A variable that was unset before is removed again and not left empty, so that later tests find
  // the environment as it was.
  if (oldCertFile) setenv("SSL_CERT_FILE", restore.c_str(), 1);
  else unsetenv("SSL_CERT_FILE");
  fs::remove_all(folder);
}

// Lines without their newlines: "a\nb\n" gives "a" and "b", and "" gives none. Text after the last
// newline is dropped.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The search goes on one character after each match, so overlapping ones count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// For reading offline: every body of both groups over one connection, each
// file then the whole article as INN has it.
TEST_F(SyncInnFlowTest, BodiesOfTwoGroupsComeOverOneConnection) {
  StartInn(false);
  // The line that starts with dots tests the protocol's dot stuffing: it must come back with both
  // of them, neither more nor fewer.
  ASSERT_EQ(inn_.Post({.newsgroups = "test.other", .messageId = "<o1@parchlet.test>", .subject = "Other",
                       .body = "Other body.\n..dotted\n"}), B_OK) << inn_.Error();
  ASSERT_EQ(inn_.Post({.newsgroups = "test.other", .messageId = "<o2@parchlet.test>", .subject = "Other two",
                       .body = "Second other.\n"}), B_OK) << inn_.Error();
  SyncOk({"add-server", inn_.ServerName()});
  SyncOk({"subscribe", "--force", inn_.ServerName(), kGroup});
  SyncOk({"subscribe", "--force", inn_.ServerName(), "test.other"});
  SyncOk({"headers"});
  // Two of one group at once, printed in the order asked, and read then.
  EXPECT_EQ(SyncOk({"body", kGroup, "deep_id@parchlet.test", "re1@parchlet.test"}),
            "==> deep_id@parchlet.test: Re: Threads <==\nDeeper.\n\n"
            "==> re1@parchlet.test: Re: Threads <==\nFirst answer.\n");

  const std::string log = Home() + "/bodies.log";
  // Five articles are stored in the two groups, and the two just printed have their bodies, which
  // leaves root, o1 and o2.
  EXPECT_EQ(SyncOk({"--log", log, "bodies"}), "Fetched 3 bodies in 2 groups\n");
  EXPECT_EQ(protocol_log::Sessions(disk::Read(log)), 1) << disk::Read(log);
  // One request for each missing body, by Message-ID; the two fetched before are not asked for
  // again.
  EXPECT_EQ(Count(disk::Read(log), "ARTICLE <"), 3u) << disk::Read(log);
  for (const char* id : {"root@parchlet.test", "o1@parchlet.test", "o2@parchlet.test", "deep/id@parchlet.test"}) {
    SCOPED_TRACE(id);
    std::string group = id[0] == 'o' ? "test.other" : kGroup;
    std::string path = NewsPath(group + "/" + (std::string(id) == "deep/id@parchlet.test" ? "deep_id@parchlet.test" : id));
    EXPECT_EQ(disk::Xattr(path, "PARCH:location"), Nul("local"));
    // "deep/id" was printed by body above and so is read. Fetching alone leaves the others unread.
    EXPECT_EQ(disk::Xattr(path, "NEWS:state"), Nul(id[0] == 'd' ? "read" : "unread"));
    EXPECT_EQ(disk::Read(path), inn_.FetchArticle(std::string("<") + id + ">"));
  }
  EXPECT_EQ(SyncOk({"body", "test.other", "o1@parchlet.test"}), "Other body.\n..dotted\n");
  // The bodies are all there by now, so a second run has nothing to fetch.
  EXPECT_EQ(SyncOk({"bodies", "test.other"}), "Fetched 0 bodies in 1 group\n");
}

// Reading from the command line, end to end: the stored articles listed in
// thread order, bodies printed and so read, marks set by hand, and the
// outbox, where a refusal stays with its article, is named and removed.
TEST_F(SyncInnFlowTest, ListBodyMarksAndTheOutboxFromTheCommandLine) {
  // Started directly and not through StartInn, because this test needs its own authors and dates.
  ASSERT_EQ(inn_.Start({.groups = {kGroup}}), B_OK) << inn_.Error();
  ASSERT_EQ(inn_.CreateGroup("test.closed", 'n'), B_OK) << inn_.Error();
  // "Second" is posted between the root and its answers. The numbers then follow the order of
  // arrival and differ from the thread order expected below.
  const InnArticle articles[] = {
      {.newsgroups = kGroup, .messageId = "<root@parchlet.test>", .subject = "Threads",
       .from = "Ann <ann@example.test>", .date = "Mon, 01 Jan 2001 10:00:00 +0000", .body = "Root body.\n"},
      {.newsgroups = kGroup, .messageId = "<second@parchlet.test>", .subject = "Second",
       .from = "Ann <ann@example.test>", .date = "Mon, 01 Jan 2001 11:00:00 +0000", .body = "Two\nlines.\n"},
      {.newsgroups = kGroup, .messageId = "<re1@parchlet.test>", .subject = "Re: Threads",
       .from = "Bob <bob@example.test>", .date = "Mon, 01 Jan 2001 10:05:00 +0000",
       .references = "<root@parchlet.test>", .body = "First answer.\n"},
      {.newsgroups = kGroup, .messageId = "<deep/id@parchlet.test>", .subject = "Re: Threads",
       .from = "Cy <cy@example.test>", .date = "Mon, 01 Jan 2001 10:10:00 +0000",
       .references = "<root@parchlet.test> <re1@parchlet.test>", .body = "Deeper.\n"},
  };
  for (const InnArticle& article : articles) ASSERT_EQ(inn_.Post(article), B_OK) << inn_.Error();
  const std::string server = inn_.ServerName();
  // The list prints local times, so the zone is fixed to make them match the dates above.
  ScopedTimeZone utc("UTC");
  SyncOk({"add-server", server});
  SyncOk({"get-list", server});
  SyncOk({"subscribe", server, kGroup});
  SyncOk({"subscribe", server, "test.closed"});
  SyncOk({"identity", "Ann Example", "ann@example.test"});
  SyncOk({"headers"});

  // Threads by their first article, each answer below what it answers.
  EXPECT_EQ(SyncOk({"list", "--tsv", kGroup}),
            "1\tunread\t2001-01-01 10:00\tAnn <ann@example.test>\tThreads\t1\troot@parchlet.test\t0\n"
            "3\tunread\t2001-01-01 10:05\tBob <bob@example.test>\tRe: Threads\t1\tre1@parchlet.test\t1\n"
            "4\tunread\t2001-01-01 10:10\tCy <cy@example.test>\tRe: Threads\t1\tdeep_id@parchlet.test\t2\n"
            "2\tunread\t2001-01-01 11:00\tAnn <ann@example.test>\tSecond\t2\tsecond@parchlet.test\t0\n");
  std::string table = SyncOk({"list", kGroup});
  EXPECT_EQ(table.rfind(" NUMBER  STATE   DATE", 0), 0u) << table;
  // The subject is indented by two spaces a level. Bob's 22 characters and 4 spaces put it at
  // column 26, Cy's 20 and 8 at column 28, one level deeper.
  EXPECT_NE(table.find("Bob <bob@example.test>    Re: Threads"), std::string::npos) << table;
  EXPECT_NE(table.find("Cy <cy@example.test>        Re: Threads"), std::string::npos) << table;
  // The file names, the seventh field.
  auto unread = [&] {
    std::string files;
    for (const std::string& line : Split(SyncOk({"list", kGroup, "--unread", "--tsv"}))) {
      // Cut from the right: the last tab stands before the depth, the one before it in front of
      // the file name.
      size_t end = line.rfind('\t');
      size_t start = line.rfind('\t', end - 1) + 1;
      files += line.substr(start, end - start) + " ";
    }
    return files;
  };
  EXPECT_EQ(unread(), "root@parchlet.test re1@parchlet.test deep_id@parchlet.test second@parchlet.test ");

  // What is printed is read; --keep-unread leaves it as it was.
  EXPECT_EQ(SyncOk({"body", kGroup, "root@parchlet.test"}), "Root body.\n");
  // The body is still fetched and printed; only the change to read is left out, as the next check
  // shows.
  EXPECT_EQ(SyncOk({"body", "--keep-unread", kGroup, "re1@parchlet.test"}), "First answer.\n");
  EXPECT_EQ(unread(), "re1@parchlet.test deep_id@parchlet.test second@parchlet.test ");
  SyncOk({"mark-read", kGroup, "re1@parchlet.test", "deep_id@parchlet.test"});
  SyncOk({"mark-unread", kGroup, "root@parchlet.test"});
  EXPECT_EQ(unread(), "root@parchlet.test second@parchlet.test ");
  SyncOk({"mark-read", "--all", kGroup});
  EXPECT_EQ(unread(), "");
  // --all is taken after the group as well as before it.
  SyncOk({"mark-unread", kGroup, "--all"});
  EXPECT_EQ(unread(), "root@parchlet.test re1@parchlet.test deep_id@parchlet.test second@parchlet.test ");

  // One the server refuses waits with its words; the other goes. The
  // group list says beforehand that test.closed takes none: only --force
  // gets it into the outbox.
  EXPECT_EQ(Sync({"post", "test.closed", "Nope"}, "Not here.\n").exitCode, 1);
  std::string refused = SyncOk({"post", "--force", "test.closed", "Nope"}, "Not here.\n");
  std::string fine = SyncOk({"post", kGroup, "Fine"}, "Here.\n");
  refused.pop_back();
  fine.pop_back();
  ToolResult sent = Sync({"send"});
  EXPECT_EQ(sent.exitCode, 1);
  // The name ends in the first digit of the refusal, as the rest is in the server's own words. It
  // is cut off again below, where the stored refusal supplies the full text.
  const std::string named = "parchlet-sync: The server refused the article \"Nope\" (" + refused + "): 4";
  EXPECT_EQ(sent.err.rfind(named, 0), 0u) << sent.err;
  std::string kept = disk::Xattr(OutboxPath(refused), "PARCH:refusal").value_or("");
  ASSERT_FALSE(kept.empty());
  // Takes off the closing NUL of the attribute, which the printed messages don't have.
  kept.pop_back();
  // With a stored "4xx words" this expects exactly that after the colon, so the message and the
  // attribute must agree.
  EXPECT_EQ(sent.err, named.substr(0, named.size() - 1) + kept + "\n");
  std::vector<std::string> outbox = Split(SyncOk({"outbox"}));
  ASSERT_EQ(outbox.size(), 2u);
  // A refused article stays pending and can be sent again or removed. State and group are padded
  // to columns of 9 and 22 characters.
  EXPECT_EQ(outbox[0].rfind("pending  test.closed           Nope", 0), 0u) << outbox[0];
  EXPECT_NE(outbox[0].find(refused + "  refused: " + kept), std::string::npos) << outbox[0];
  EXPECT_EQ(outbox[1].rfind("sent     test.threads          Fine", 0), 0u) << outbox[1];
  EXPECT_EQ(outbox[1].substr(outbox[1].size() - fine.size()), fine);
  // Only what has not gone out can be removed; the sent article stays in the outbox as a record.
  ToolResult again = Sync({"outbox", "--remove", fine});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err, "parchlet-sync: This article was sent already\n");
  SyncOk({"outbox", "--remove", refused});
  EXPECT_EQ(Split(SyncOk({"outbox"})).size(), 1u);
  EXPECT_FALSE(fs::exists(OutboxPath(refused)));
  // With the refused article gone, send has nothing left to fail on and ends well.
  SyncOk({"send"});
}

TEST_F(SyncInnFlowTest, AWrongPasswordFailsLoudlyAndStoresNothing) {
  StartInn(true);
  SyncOk({"add-server", inn_.ServerName()});
  // Storing a wrong password succeeds, since login doesn't ask the server. The mistake shows at
  // the first command that connects.
  SyncOk({"login", inn_.ServerName(), inn_.Options().user}, "not-the-password\n");
  ToolResult result = Sync({"get-list", inn_.ServerName()});
  EXPECT_EQ(result.exitCode, 1);
  // 481 is the server's code for a failed login. The message must give it without repeating the
  // password.
  EXPECT_NE(result.err.find("The server refused the login: 481 "), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("not-the-password"), std::string::npos);
  // The failed fetch must not leave an empty list behind, which would look like a server without
  // groups.
  EXPECT_EQ(Sync({"groups", inn_.ServerName()}).err, "parchlet-sync: No group list of " + inn_.ServerName() +
                                                         " is stored yet: run 'parchlet-sync get-list " +
                                                         inn_.ServerName() + "' first\n");
}

}  // namespace
