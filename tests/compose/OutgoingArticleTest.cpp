// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "core/MessageCodes.h"
#include "core/Version.h"
#include "compose/OutgoingArticle.h"
#include "prefs/Identities.h"
#include "prefs/Identity.h"
#include "prefs/Subscriptions.h"
#include "store/ServerFile.h"
#include "store/StagedFile.h"
#include "store/UserFile.h"
#include "tests/prefs/NewsHome.h"
#include "tests/support/SmallDisk.h"

namespace fs = std::filesystem;

namespace {

// Monday 18 December 2023, 09:05:07 in Central European Time.
constexpr time_t kMonday = 1702886707;
// POSIX writes the offset with its sign reversed, so CET-1 is one hour ahead of UTC. Summer time
// runs from the last Sunday of March to the last Sunday of October, so the December date above
// gets +0100.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// Fixes what a saved article depends on besides its draft: the time zone, the user's preferences
// and one subscribed group. Save() takes the time as an argument, so with the zone pinned a test
// can spell out file names and Date lines in full. The previous zone is put back afterwards,
// because TZ belongs to the whole process.
class OutgoingArticleTest : public NewsHomeTest {
 protected:
  void SetUp() override {
    NewsHomeTest::SetUp();
    // The text is copied before setenv below, which may invalidate the pointer getenv returned.
    // The flag tells a variable that was unset from one that was set to an empty text.
    const char* zone = std::getenv("TZ");
    if (zone) savedZone_ = zone;
    hadZone_ = zone != nullptr;
    setenv("TZ", kCentralEurope, 1);
    // Makes the C library take up the changed TZ for later local time conversions.
    tzset();
    prefs::SavePreferences({"Ann Example", "Example Org", "ann@example.net"});
    // Draft() is addressed to this group, and Save() takes the posting server from the
    // subscription.
    prefs::Subscribe("news.example.net", "comp.lang.c");
  }
  void TearDown() override {
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    // Without this second call the C library could go on using Central European Time in tests that
    // run later in the same process.
    tzset();
    NewsHomeTest::TearDown();
  }

  // A draft that passes the checks of Save() as it stands; tests change the one field they are
  // about. bodyLines has to agree with body, so a test that replaces the body and looks at the
  // line count must set both.
  static ArticleDraft Draft() {
    ArticleDraft draft;
    draft.newsgroups = "comp.lang.c";
    draft.subject = "Hello";
    draft.body = "First line\nsecond line\n";
    draft.bodyLines = 2;
    return draft;
  }
  // Lists every entry of the outbox, so a staged part left behind would show up as well. A missing
  // outbox gives an empty list instead of an exception.
  std::vector<std::string> OutboxNames() const {
    std::vector<std::string> names;
    if (!fs::is_directory(OutboxPath())) return names;
    for (const auto& entry : fs::directory_iterator(OutboxPath())) names.push_back(entry.path().filename());
    // directory_iterator promises no order, and callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string savedZone_;
  bool hadZone_ = false;
};

// Text attributes are stored with their terminating NUL. It has to be appended as a character,
// because a std::string made from a plain literal stops before the NUL.
std::string WithNul(const std::string& text) { return text + '\0'; }

// The content with its Message-ID line taken out: the id is new each time
// and has tests of its own.
std::string WithoutMessageId(std::string content) {
  size_t start = content.find("\nMessage-ID: ");
  if (start == std::string::npos) return content;
  // Cuts from the line break before the field up to, but not including, the one that ends it:
  // "Date: D\nMessage-ID: <i>\n\nText" becomes "Date: D\n\nText". The search starts at start + 1,
  // since it would otherwise find the first line break again and erase nothing.
  return content.erase(start, content.find('\n', start + 1) - start);
}

TEST_F(OutgoingArticleTest, ANewArticleHasTheHeaderBlockAndTheBody) {
  // The returned name is relative to the outbox: local date, local time and address, joined by
  // dots.
  std::string name = OutgoingArticle(Draft()).Save(kMonday);
  EXPECT_EQ(name, "20231218.090507.ann@example.net");
  EXPECT_EQ(WithoutMessageId(disk::Read(OutboxPath(name))),
            "From: Ann Example <ann@example.net>\n"
            "Reply-To: ann@example.net\n"
            "Organization: Example Org\n"
            "Subject: Hello\n"
            "X-Newsreader: Parchlet " + std::string(version::Number()) + " (Linux)\n"
            "Newsgroups: comp.lang.c\n"
            "Date: Mon, 18 Dec 2023 09:05:07 +0100\n"
            "\n"
            "First line\nsecond line\n");
}

// ASCII articles keep the header block above; anything else declares
// MIME and encodes its header texts.
TEST_F(OutgoingArticleTest, AnArticleBeyondAsciiSaysWhatItIs) {
  struct Row {
    const char* what;
    const char* name;
    std::string subject, body;
    std::string from, subjectLine, encoding, stored;
  };
  // With the "ü" before it this passes the 998 characters a mail or news line may have, so 8bit is
  // no longer possible and the body has to be quoted-printable.
  const std::string longLine(1000, 'x');
  // Only the word with the non-ASCII letter is encoded: "Café" is, "talk" stays readable. In the
  // last row the first stored line is six characters for "ü", 69 times x and the soft break "=",
  // which makes the 76 that quoted-printable allows.
  const Row rows[] = {
      {"subject", "Ann Example", "Café talk", "plain\n", "From: Ann Example <ann@example.net>\n",
       "Subject: =?UTF-8?b?Q2Fmw6k=?= talk\n", "8bit", "plain\n"},
      {"name", "Zoë Example", "Hello", "plain\n", "From: =?UTF-8?b?Wm/Dqw==?= Example <ann@example.net>\n",
       "Subject: Hello\n", "8bit", "plain\n"},
      {"body", "Ann Example", "Hello", "Grüße\n", "From: Ann Example <ann@example.net>\n", "Subject: Hello\n",
       "8bit", "Grüße\n"},
      {"long line", "Ann Example", "Hello", "ü" + longLine + "\n", "From: Ann Example <ann@example.net>\n",
       "Subject: Hello\n", "quoted-printable", "=C3=BC" + longLine.substr(0, 69) + "=\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    prefs::SavePreferences({row.name, "Example Org", "ann@example.net"});
    ArticleDraft draft = Draft();
    draft.subject = row.subject;
    draft.body = row.body;
    std::string content = disk::Read(OutboxPath(OutgoingArticle(draft).Save(kMonday)));
    // Keeps the line break of the last header line but not the blank line, so every field ends in
    // "\n" and the body starts at header.size() + 1.
    std::string header = content.substr(0, content.find("\n\n") + 1);
    // From opens the article, so it is compared at position 0; the other fields are searched for
    // with the line break before them.
    EXPECT_EQ(header.substr(0, row.from.size()), row.from);
    EXPECT_NE(header.find("\n" + row.subjectLine), std::string::npos) << header;
    EXPECT_NE(header.find("\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n"
                          "Content-Transfer-Encoding: " + row.encoding + "\n"),
              std::string::npos)
        << header;
    // Compares as many bytes as the row gives, which lets the long line row state just its first
    // encoded line.
    EXPECT_EQ(content.substr(header.size() + 1, row.stored.size()), row.stored);
    // All rows save in the same second under the same address. Emptying the outbox keeps one row's
    // file from giving the next a suffixed name.
    for (const std::string& name : OutboxNames()) fs::remove(OutboxPath(name));
  }
}

TEST_F(OutgoingArticleTest, TheSignatureGoesBelowADashDashLine) {
  struct Row {
    const char* body;
    const char* signature;
    const char* stored;
  };
  // A missing line end is supplied both after the body and after the signature, so "-- " stands on
  // a line of its own. An empty signature adds neither text nor separator.
  for (Row row : {Row{"Text\n", "Ann\nExample Org", "Text\n-- \nAnn\nExample Org\n"},
                  Row{"No line end", "Ann\n", "No line end\n-- \nAnn\n"}, Row{"Text\n", "", "Text\n"}}) {
    prefs::SavePreferences({"Ann Example", "", "ann@example.net", row.signature});
    ArticleDraft draft = Draft();
    draft.body = row.body;
    // Counts the body alone, as a draft does before the signature is known.
    draft.bodyLines = OutgoingArticle::CountLines(row.body);
    std::string path = OutboxPath(OutgoingArticle(draft).Save(kMonday));
    std::string content = disk::Read(path);
    EXPECT_EQ(content.substr(content.find("\n\n") + 2), row.stored) << row.signature;
    // The count takes the signature in.
    int32 lines = OutgoingArticle::CountLines(row.stored);
    // The attribute holds the raw bytes of an int32 in host order, not digits. For the first row
    // the number is 4: one line of text, the separator and two lines of signature.
    EXPECT_EQ(disk::Xattr(path, "NEWS:lines"), std::string(reinterpret_cast<const char*>(&lines), sizeof lines));
    fs::remove(path);
  }
}

// A body that has its "-- " line already (the compose window put the
// signature in, or the writer did) gets no second one.
TEST_F(OutgoingArticleTest, ASignatureIsNeverAddedTwice) {
  prefs::SavePreferences({"Ann Example", "", "ann@example.net", "Ann"});
  // The separator counts wherever a line consists of it: in the middle, as the very first line,
  // above text that is not the signature, and at the end without a line break.
  for (const char* body : {"Text\n-- \nAnn\n", "-- \nAnn\n", "Text\n-- \nsomething else", "Text\n-- "}) {
    ArticleDraft draft = Draft();
    draft.body = body;
    std::string path = OutboxPath(OutgoingArticle(draft).Save(kMonday));
    std::string content = disk::Read(path);
    EXPECT_EQ(content.substr(content.find("\n\n") + 2), body);
    fs::remove(path);
  }
}

TEST_F(OutgoingArticleTest, WithoutASignatureTextDotSignatureSigns) {
  // SetUp() saves preferences without a signature, which is what lets this file be used.
  disk::Write(Home() + "/.signature", "Ann, from her file\n");
  std::string content = disk::Read(OutboxPath(OutgoingArticle(Draft()).Save(kMonday)));
  EXPECT_EQ(content.substr(content.find("\n\n") + 2), "First line\nsecond line\n-- \nAnn, from her file\n");
}

// An article to comp.lang.c goes out under the work identity its pattern
// names; an identity named by the draft wins over the pattern.
TEST_F(OutgoingArticleTest, TheIdentityOfTheGroupsWritesTheArticle) {
  // This identity gives its own reply address and signature, so the rows can tell from the saved
  // article which identity wrote it.
  prefs::Identity work{"Ann at work", "Example Ltd", "ann@work.example"};
  work.label = "work";
  prefs::SaveIdentity(work, {"replies@work.example", std::nullopt, "Ann, Example Ltd", std::nullopt});
  prefs::AddGroupPattern("work", "comp.lang.*");
  struct Row {
    // Three states: no value leaves the choice to the group patterns, an empty text names the
    // default identity, and a label names that one. The empty text is thus a choice of its own and
    // beats the pattern.
    std::optional<std::string> identity;
    std::vector<std::string> lines;
    const char* body;
  };
  const Row rows[] = {
      {std::nullopt,
       {"From: Ann at work <ann@work.example>", "Reply-To: replies@work.example", "Organization: Example Ltd"},
       "First line\nsecond line\n-- \nAnn, Example Ltd\n"},
      {"", {"From: Ann Example <ann@example.net>", "Reply-To: ann@example.net", "Organization: Example Org"},
       "First line\nsecond line\n"},
      {"work", {"From: Ann at work <ann@work.example>"}, "First line\nsecond line\n-- \nAnn, Example Ltd\n"},
  };
  for (const Row& row : rows) {
    ArticleDraft draft = Draft();
    draft.identity = row.identity;
    std::string path = OutboxPath(OutgoingArticle(draft).Save(kMonday));
    std::string content = disk::Read(path);
    // The line break put before the content lets the From line, which has none before it, be
    // matched as a whole line like the others.
    for (const std::string& line : row.lines)
      EXPECT_NE(("\n" + content).find("\n" + line + "\n"), std::string::npos) << line << "\n" << content;
    EXPECT_EQ(content.substr(content.find("\n\n") + 2), row.body);
    fs::remove(path);
  }
  // A label that no identity has is refused. Falling back to the default would send the article
  // under an address the writer did not choose.
  ArticleDraft gone = Draft();
  gone.identity = "home";
  ExpectRaised<PLException>([&] { OutgoingArticle(gone).Save(kMonday); },
                            "The identity \"home\" is not there any more; choose another one");
}

TEST_F(OutgoingArticleTest, NoOrganisationSetWritesNoField) {
  prefs::SavePreferences({"Ann Example", "", "ann@example.net"});
  std::string content = disk::Read(OutboxPath(OutgoingArticle(Draft()).Save(kMonday)));
  EXPECT_EQ(content.find("Organization:"), std::string::npos) << content;
}

TEST_F(OutgoingArticleTest, ALongEncodedSubjectIsFolded) {
  ArticleDraft draft = Draft();
  draft.subject = "Ein sehr langer Betreff über Käse, Brötchen und die Frage, wer das alles gegessen hat";
  std::string content = disk::Read(OutboxPath(OutgoingArticle(draft).Save(kMonday)));
  std::string header = content.substr(0, content.find("\n\n") + 1);
  size_t start = 0, end;
  // header ends in a line break, so the loop also measures the last line. Lines are measured
  // without their break and in bytes, against the 78 that the mail format recommends.
  while ((end = header.find('\n', start)) != std::string::npos) {
    EXPECT_LE(end - start, 78u) << header.substr(start, end - start);
    start = end + 1;
  }
  // Shows that the subject really was continued: a line break, the blank that marks a
  // continuation, then a new encoded word.
  EXPECT_NE(header.find("\n =?UTF-8?"), std::string::npos) << header;
}

TEST_F(OutgoingArticleTest, ACrossPostGoesToTheServerOfTheFirstSubscribedGroup) {
  prefs::Subscribe("other.example.net", "alt.test");
  // Listed, not subscribed: a subscribed group still says the server.
  ASSERT_EQ(ServerFile(alldirs->Servers(), "lists.example.net").WriteGroupList({"misc.none"}), B_OK);
  ArticleDraft draft = Draft();
  // The first group is merely listed, the second is subscribed on news.example.net and the third
  // on other.example.net, so the second decides the server. The uneven blanks check that names are
  // trimmed and joined with bare commas, in the order given.
  draft.newsgroups = "misc.none, comp.lang.c ,alt.test";
  std::string path = OutboxPath(OutgoingArticle(draft).Save(kMonday));
  EXPECT_NE(disk::Read(path).find("\nNewsgroups: misc.none,comp.lang.c,alt.test\n"), std::string::npos);
  EXPECT_EQ(disk::Xattr(path, "PARCH:PostServer"), WithNul("news.example.net"));
}

TEST_F(OutgoingArticleTest, TheAttributesDescribeAPendingArticle) {
  std::string path = OutboxPath(OutgoingArticle(Draft()).Save(kMonday));
  int32 two = 2;
  // Texts carry their NUL, the line count is four raw bytes, and mime_type is stored without a
  // NUL. PARCH:msgid holds the outbox file name, not the Message-ID of the header.
  const std::pair<const char*, std::string> expected[] = {
      {"PARCH:msgid", WithNul("20231218.090507.ann@example.net")},
      {"NEWS:state", WithNul("pending")},
      {"NEWS:from", WithNul("Ann Example <ann@example.net>")},
      {"NEWS:subject", WithNul("Hello")},
      {"NEWS:newsgroup", WithNul("comp.lang.c")},
      {"NEWS:date", WithNul("Mon, 18 Dec 2023 09:05:07 +0100")},
      {"NEWS:lines", std::string(reinterpret_cast<const char*>(&two), 4)},
      {"PARCH:PostServer", WithNul("news.example.net")},
      {"mime_type", "message/news"},
  };
  for (const auto& [attribute, value] : expected) EXPECT_EQ(disk::Xattr(path, attribute), value) << attribute;
  // These two must be absent altogether, not just empty.
  EXPECT_FALSE(disk::Xattr(path, "NEWS:msgnumber"));
  EXPECT_FALSE(disk::Xattr(path, "PARCH:location"));
}

TEST_F(OutgoingArticleTest, EveryArticleGetsAMessageIdOfItsOwnAfterTheDate) {
  // Ties Message-ID to the line right after Date and fixes its form: three groups of digits, 16
  // hex digits and the domain of the address.
  const std::regex line(R"(\nDate: [^\n]+\nMessage-ID: (<\d+\.\d+\.\d+\.[0-9a-f]{16}@example\.net>)\n)");
  std::set<std::string> ids;
  // Both saves use the same second, so the time cannot be what makes the ids differ.
  for (int save = 0; save < 2; ++save) {
    std::string content = disk::Read(OutboxPath(OutgoingArticle(Draft()).Save(kMonday)));
    std::smatch match;
    ASSERT_TRUE(std::regex_search(content, match, line)) << content;
    // The search starts at the id itself, behind the field name already matched, so it finds
    // nothing but a second Message-ID line.
    EXPECT_EQ(content.find("Message-ID:", match.position(1)), std::string::npos) << content;
    ids.insert(match[1]);
  }
  EXPECT_EQ(ids.size(), 2u);
}

TEST_F(OutgoingArticleTest, TheMessageIdTakesTheDomainOfTheAddress) {
  const std::string fallback = OutgoingArticle::kFallbackDomain;
  // The domain is what follows the last "@", with its case kept. It is used when it consists of
  // non-empty labels of letters, digits and hyphens joined by dots, and is not too long; otherwise
  // the fallback stands in. The "ü" literal is split in two because "\xbc" would take the
  // following "c" as another hex digit.
  const std::pair<std::string, std::string> rows[] = {
      {"ann@example.net", "example.net"},
      {"Ann.Example@Mail-2.Example.ORG", "Mail-2.Example.ORG"},
      {"a@b@example.org", "example.org"},
      {"ann@localhost", "localhost"},
      {"", fallback},
      {"ann", fallback},
      {"ann@", fallback},
      {"ann@[192.0.2.1]", fallback},
      {"ann@example.net.", fallback},
      {"ann@.example.net", fallback},
      {"ann@example..net", fallback},
      {"ann@exa_mple.net", fallback},
      {"ann@ex>ample.net", fallback},
      {"ann@b\xc3\xbc" "cher.example", fallback},
      {"ann@" + std::string(OutgoingArticle::kMaxIdDomain + 1, 'x'), fallback},
  };
  for (const auto& [email, domain] : rows) {
    std::string id = OutgoingArticle::MessageId(kMonday, email);
    EXPECT_EQ(id.front(), '<') << email;
    // Reads from the first "@" to the end, so this also fails if the part before the domain holds
    // an "@" of its own.
    EXPECT_EQ(id.substr(id.find('@') + 1), domain + ">") << email;
    // NNTP allows a message id 250 octets at most, angle brackets included.
    EXPECT_LE(id.size(), 250u) << email;
  }
}

// A save that runs out of room must not leave a cut article that "send"
// would post, nor a staged part.
TEST_F(OutgoingArticleTest, AFullDiskLeavesNothingInTheOutbox) {
  SmallDisk disk(NewsPath(), 512 * 1024);
  // Where such a disk cannot be set up the test is skipped, not failed.
  if (!disk.Usable()) GTEST_SKIP() << disk.Why();
  // The small disk takes the place of the news folder that SetUp() filled, so the folders and the
  // subscription are made again on it.
  MakeDirs();
  prefs::Subscribe("news.example.net", "comp.lang.c");
  // Leaves 16 KiB for a body of 100 KiB, so the save passes its checks and fails while writing.
  disk.FillLeaving(16 * 1024);
  ArticleDraft draft = Draft();
  draft.body = std::string(100 * 1024, 'x') + "\n";
  ExpectRaised<PLFileError>([&] { OutgoingArticle(draft).Save(kMonday); }, "Could not save article to disk");
  EXPECT_TRUE(OutboxNames().empty());

  // The same draft is saved again once there is room, which shows that the failed attempt left
  // nothing that changes the next name or content.
  disk.Free();
  std::string name = OutgoingArticle(draft).Save(kMonday);
  EXPECT_EQ(OutboxNames(), std::vector<std::string>{name});
  EXPECT_EQ(disk::Read(OutboxPath(name)).substr(disk::Read(OutboxPath(name)).find("\n\n") + 2), draft.body);
}

TEST_F(OutgoingArticleTest, TheNextSaveRemovesWhatAKilledSaveLeft) {
  // Named with the staging prefix, as a save that ended before finishing its file would leave it.
  std::string leftover = std::string(StagedFile::kPrefix) + "999999.1";
  disk::Write(OutboxPath(leftover), "From: Ann\n\ncut");
  std::string name = OutgoingArticle(Draft()).Save(kMonday);
  EXPECT_EQ(OutboxNames(), std::vector<std::string>{name});
}

TEST_F(OutgoingArticleTest, AFollowUpNamesTheAnsweredMessageId) {
  struct Row {
    std::string references;
    std::string answeredId;
    std::string header;
  };
  const Row rows[] = {
      {"", "first@example.net", "References: <first@example.net>\n"},
      {"References: <a@x> <b@x>\n", "c/d@example.net", "References: <a@x> <b@x>\n <c/d@example.net>\n"},
  };
  // Message-ID is taken out because it stands between Date and References. The match then runs
  // from Date to the body, which proves that References is the last field before the blank line.
  for (const Row& row : rows) {
    ArticleDraft draft = Draft();
    draft.references = row.references;
    draft.answeredId = row.answeredId;
    std::string content = WithoutMessageId(disk::Read(OutboxPath(OutgoingArticle(draft).Save(kMonday))));
    EXPECT_NE(content.find("Date: Mon, 18 Dec 2023 09:05:07 +0100\n" + row.header + "\nFirst line"),
              std::string::npos)
        << content;
  }
}

// Byte for byte: one blank after the colon, the answered article's
// lines as they were, the new id on a continuation line of its own.
TEST(ReferencesText, KeepsTheAnsweredLinesAndAddsTheIdOnALineOfItsOwn) {
  struct Row {
    const char* what;
    const char* references;
    const char* header;
  };
  // The text passed in is the whole field with its name, or empty when the answered article has
  // none. A missing line end is added before the new id; without it the id would run on in the old
  // line.
  const Row rows[] = {
      {"none", "", "References: <new@x>\n"},
      {"one", "References: <a@x>\n", "References: <a@x>\n <new@x>\n"},
      {"several", "References: <a@x> <b@x> <c@x>\n", "References: <a@x> <b@x> <c@x>\n <new@x>\n"},
      {"folded", "References: <a@x>\n <b@x>\n", "References: <a@x>\n <b@x>\n <new@x>\n"},
      {"one without its line end", "References: <a@x>", "References: <a@x>\n <new@x>\n"},
      {"folded without its line end", "References: <a@x>\n <b@x>", "References: <a@x>\n <b@x>\n <new@x>\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(OutgoingArticle::ReferencesText(row.references, "new@x"), row.header) << row.what;
}

TEST_F(OutgoingArticleTest, AnAnswerWhoseGroupsAreNotSubscribedGoesToTheServerItWasReadOn) {
  ArticleDraft draft = Draft();
  draft.newsgroups = "not.subscribed";
  const std::string unknown =
      "The group not.subscribed is in no stored group list: check its name, or fetch the group list of its server first";
  ExpectRaised<PLException>([&] { OutgoingArticle(draft).Save(kMonday); }, unknown);
  // Naming the group it was read in does not help while that group has no subscription either.
  draft.fromGroup = draft.newsgroups;
  ExpectRaised<PLException>([&] { OutgoingArticle(draft).Save(kMonday); }, unknown);
  // Now the server comes from comp.lang.c, while the Newsgroups field still names the group the
  // draft asked for.
  draft.fromGroup = "comp.lang.c";
  std::string name = OutgoingArticle(draft).Save(kMonday);
  EXPECT_EQ(disk::Xattr(OutboxPath(name), "PARCH:PostServer"), std::string("news.example.net") + '\0');
  EXPECT_NE(disk::Read(OutboxPath(name)).find("\nNewsgroups: not.subscribed\n"), std::string::npos);
}

TEST_F(OutgoingArticleTest, EveryCheckRunsBeforeTheFileIsMade) {
  struct Row {
    const char* what;
    // Gets the fixture to change files and the draft to change fields; a row uses whichever its
    // check needs.
    std::function<void(OutgoingArticleTest&, ArticleDraft&)> prepare;
    std::string text;
  };
  // The order matters: the "no server" row makes a folder for alt.test that stays, so the rows
  // expecting that group to be unknown come before it.
  const Row rows[] = {
      {"no user file", [](auto& t, auto&) { fs::remove(t.SettingsPath("user")); },
       "Can not find settings file"},
      {"no address",
       [](auto& t, auto&) {
         // Removed first, since extended attributes belong to the file and would outlast a mere
         // change of its content.
         fs::remove(t.SettingsPath("user"));
         disk::Write(t.SettingsPath("user"), "");
       },
       "Can not read users email address"},
      {"no name",
       [](auto& t, auto&) {
         fs::remove(t.SettingsPath("user"));
         disk::Write(t.SettingsPath("user"), "");
         // With the address present the check for it passes, and the one for the name is reached.
         disk::SetXattr(t.SettingsPath("user"), "Email", WithNul("a@b"));
       },
       "Can not read users name"},
      {"no group subscribed", [](auto&, auto& d) { d.newsgroups = "alt.test, misc.none"; },
       "The group alt.test is in no stored group list: check its name, or fetch the group list of its server first"},
      {"outside", [](auto&, auto& d) { d.newsgroups = "../News"; },
       "The group ../News is in no stored group list: check its name, or fetch the group list of its server first"},
      {"not subscribed", [](auto&, auto& d) { d.newsgroups = "alt.test"; },
       "The group alt.test is in no stored group list: check its name, or fetch the group list of its server first"},
      {"no group", [](auto&, auto& d) { d.newsgroups = " , "; }, "Put a newsgroup in the Newsgroups field"},
      {"no server",
       [](auto& t, auto& d) {
         fs::create_directory(t.NewsPath("alt.test"));
         d.newsgroups = "alt.test";
       },
       "Can not read server attribute for newsgroup"},
      {"subject of two lines", [](auto&, auto& d) { d.subject = "Hi\nX-Evil: 1"; },
       "The subject must be one line"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ArticleDraft draft = Draft();
    row.prepare(*this, draft);
    ExpectRaised<PLException>([&] { OutgoingArticle(draft).Save(kMonday); }, row.text);
    EXPECT_TRUE(OutboxNames().empty());
    // Some rows removed or emptied the user file; without this the next row would stop at that
    // check instead of its own.
    prefs::SavePreferences({"Ann Example", "Example Org", "ann@example.net"});
  }
}

// One folder of the news home with the error expected when it is unusable. The folder is given as
// a member function because its path is known only once the fixture exists.
struct MissingFolder {
  std::string (NewsHomeTest::*path)(const std::string&) const;
  const char* text;
};

class OutgoingArticleFolderTest : public OutgoingArticleTest,
                                  public ::testing::WithParamInterface<MissingFolder> {};

TEST_P(OutgoingArticleFolderTest, AMissingFolderIsReported) {
  // A call through a member pointer cannot use default arguments, so the empty text that stands
  // for the folder itself is passed explicitly.
  Block((this->*GetParam().path)(""));
  ExpectRaised<PLDirectoryError>([] { OutgoingArticle(Draft()).Save(kMonday); }, GetParam().text);
  EXPECT_TRUE(OutboxNames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, OutgoingArticleFolderTest,
    ::testing::Values(MissingFolder{&NewsHomeTest::SettingsPath, "Can not find settings directory"},
                      MissingFolder{&NewsHomeTest::NewsPath, "News directory not found"},
                      MissingFolder{&NewsHomeTest::OutboxPath, "Can not find outgoing directory"}));

// Preferences refuse an empty address now; a user file from before still has one.
TEST_F(OutgoingArticleTest, AnEmptyAddressPasses) {
  BDirectory settings(SettingsPath().c_str());
  // Writes the user file directly, because saving preferences would refuse the empty address.
  UserFile user(settings);
  ASSERT_EQ(user.Open(true), B_OK);
  ASSERT_EQ(user.Write("Ann", "", ""), B_OK);
  std::string name = OutgoingArticle(Draft()).Save(kMonday);
  // The dot before the address stays, so the name ends in it.
  EXPECT_EQ(name, "20231218.090507.");
  EXPECT_NE(disk::Read(OutboxPath(name)).find("From: Ann <>\nReply-To: \n"), std::string::npos);
}

TEST_F(OutgoingArticleTest, AnAddressNeverLeadsOutOfTheOutbox) {
  prefs::SavePreferences({"Ann", "", "../../x/y@example"});
  std::string name = OutgoingArticle(Draft()).Save(kMonday);
  // Each slash becomes an underscore, which leaves a single path component. The dots are kept: the
  // one after the time and the two of ".." give the three in a row. The header below still has the
  // address unchanged.
  EXPECT_EQ(name, "20231218.090507..._.._x_y@example");
  EXPECT_EQ(OutboxNames(), std::vector<std::string>{name});
  EXPECT_NE(disk::Read(OutboxPath(name)).find("Reply-To: ../../x/y@example\n"), std::string::npos);
}

TEST_F(OutgoingArticleTest, ALongAddressStillGivesAUsableName) {
  // The address has 202 characters. With 16 for date, time and dots an uncut name would have 218,
  // and 220 with "-2"; Linux file systems commonly allow 255 bytes.
  prefs::SavePreferences({"Ann", "", std::string(190, 'a') + "@example.net"});
  std::string first = OutgoingArticle(Draft()).Save(kMonday);
  std::string second = OutgoingArticle(Draft()).Save(kMonday);
  EXPECT_LE(second.size(), 255u);
  EXPECT_EQ(second, first + "-2");
  EXPECT_EQ(OutboxNames().size(), 2u);
}

TEST_F(OutgoingArticleTest, ANameTakenInTheSameSecondGetsASuffix) {
  ArticleDraft draft = Draft();
  std::string first = OutgoingArticle(draft).Save(kMonday);
  draft.subject = "Another";
  std::string second = OutgoingArticle(draft).Save(kMonday);
  std::string third = OutgoingArticle(draft).Save(kMonday);
  // Numbering starts at 2, as the first file keeps its plain name. The checks below make sure that
  // it was not overwritten and that PARCH:msgid follows the suffixed name.
  EXPECT_EQ(second, first + "-2");
  EXPECT_EQ(third, first + "-3");
  EXPECT_NE(disk::Read(OutboxPath(first)).find("Subject: Hello\n"), std::string::npos);
  EXPECT_EQ(disk::Xattr(OutboxPath(second), "PARCH:msgid"), WithNul(second));
}

TEST_F(OutgoingArticleTest, TheBodyIsWrittenByteForByte) {
  ArticleDraft draft = Draft();
  // A leading dot is not doubled here, since that belongs to the transfer to the server. The
  // missing line end is not added either, because there is no signature to follow.
  draft.body = "one\n.two\n\n  three\twithout end";
  std::string content = disk::Read(OutboxPath(OutgoingArticle(draft).Save(kMonday)));
  EXPECT_EQ(content.substr(content.find("\n\n") + 2), draft.body);
}

TEST_F(OutgoingArticleTest, LinesAreCountedAsAReaderCountsThem) {
  struct Row {
    const char* text;
    int32 lines;
  };
  // A last line counts with or without its line break, an empty line counts as one, and an empty
  // text has none.
  for (Row row :
       {Row{"", 0}, Row{"a", 1}, Row{"a\n", 1}, Row{"a\nb\nc", 3}, Row{"a\nb\nc\n", 3}, Row{"\n\n", 2}})
    EXPECT_EQ(OutgoingArticle::CountLines(row.text), row.lines) << row.text;
}

TEST_F(OutgoingArticleTest, SaveArticleToOutAddsTheMessageIdOrAlerts) {
  BMessage send(POST_ARTICLE);
  EXPECT_TRUE(SaveArticleToOut(Draft(), &send));
  // The field carries the outbox file name, by which the saved article can be found.
  EXPECT_EQ(send.GetString(field::kMessageId), OutboxNames().at(0));

  ArticleDraft bad = Draft();
  bad.newsgroups = "alt.none";
  BMessage later(SEND_PENDING);
  // The refusal does not leave the function as an exception: it returns false, shows the text as
  // an alert and adds no id to the message.
  EXPECT_FALSE(SaveArticleToOut(bad, &later));
  EXPECT_FALSE(later.HasField(field::kMessageId));
  EXPECT_EQ(alerts_.Texts(), std::vector<std::string>{"The group alt.none is in no stored group list: check its name, or fetch the group list of its server first"});
}

}  // namespace
