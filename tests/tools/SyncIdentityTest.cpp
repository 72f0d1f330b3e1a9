// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-sync identity: the default identity as it always was, further
// identities with the groups they are for, and the articles they sign; and
// posting to groups as the stored group lists describe them.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/InnServer.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

using Words = std::vector<std::string>;

// Checks the identities parchlet-sync keeps and how an article gets its sender, and then how post
// uses the flags in a stored group list. The first fixture writes a group list by hand and reads
// articles straight from the outbox, so nothing is sent. The second starts an INN server with an
// open, a closed and a moderated group and fetches its list, which the tests then post against. In
// both, the groups and the identity have to be set up before post is called.
class SyncIdentityTest : public ToolHomeTest {
 protected:
  void SetUp() override {
    SyncOk({"add-server", "news"});
    // Takes the place of a get-list: with both names in the stored list, the groups are subscribed
    // without --force.
    disk::Write(ServerPath("news"), "alt.test\ncomp.lang.c\n");
    SyncOk({"subscribe", "news", "comp.lang.c"});
    SyncOk({"subscribe", "news", "alt.test"});
  }
  // post prints the name of the new outbox file and a newline. The newline is cut off and the file
  // read back, so the result is the article as it waits to be sent.
  std::string Post(const std::string& group, const std::string& body = "Text.\n") {
    std::string name = SyncOk({"post", group, "Hello"}, body);
    name.pop_back();
    return disk::Read(OutboxPath(name));
  }
  // The header ends at the first blank line, so "From: a\n\nText.\n" gives "Text.\n". The article
  // must have such a line.
  static std::string Body(const std::string& article) { return article.substr(article.find("\n\n") + 2); }
};

TEST_F(SyncIdentityTest, EveryIdentityIsShownTheDefaultFirstAsBefore) {
  SyncOk({"identity", "Ann Example", "ann@example.net", "Example Org"});
  SyncOk({"identity", "--add", "work", "Ann at work", "ann@work.example", "--reply-to", "desk@work.example",
          "--spell", "de_DE"});
  SyncOk({"identity", "--group", "work", "comp.lang.*"});
  SyncOk({"identity", "--group", "work", "de.comp.*"});
  SyncOk({"identity", "--add", "home", "Ann", "ann@home.example", "--signature-file", "~/.sig-home"});
  // After the default come the labels in alphabetical order: home before work, though work was
  // added first. Organization is printed even when empty, the other extras only when set, and the
  // two --group calls have added up.
  EXPECT_EQ(SyncOk({"identity"}),
            "Name: Ann Example\nOrganization: Example Org\nEmail: ann@example.net\n"
            "\nIdentity: home\nName: Ann\nOrganization: \nEmail: ann@home.example\nSignature file: ~/.sig-home\n"
            "\nIdentity: work\nName: Ann at work\nOrganization: \nEmail: ann@work.example\n"
            "Reply-To: desk@work.example\nSpelling: de_DE\nGroups: comp.lang.* de.comp.*\n");
  // The positional form still sets the default one, the others stay.
  SyncOk({"identity", "Ann E.", "ann@example.net"});
  // An empty value clears the field, so the Reply-To line is gone below while the spelling and the
  // groups stay.
  SyncOk({"identity", "--set", "work", "--reply-to", ""});
  // "default" is the label that reaches the identity listed without one. "none" is a value of its
  // own and is shown, unlike an empty one.
  SyncOk({"identity", "--set", "default", "--spell", "none"});
  SyncOk({"identity", "--delete", "home"});
  EXPECT_EQ(SyncOk({"identity"}),
            "Name: Ann E.\nOrganization: \nEmail: ann@example.net\nSpelling: none\n"
            "\nIdentity: work\nName: Ann at work\nOrganization: \nEmail: ann@work.example\n"
            "Spelling: de_DE\nGroups: comp.lang.* de.comp.*\n");
}

TEST_F(SyncIdentityTest, TodaysStoredIdentityIsTheDefaultUnchanged) {
  SyncOk({"identity", "Ann Example", "ann@example.net", "Example Org"});
  // All the attributes are compared, so one added to the stored default would fail the test just
  // as a changed one would.
  auto before = disk::Xattrs(SettingsPath("user"));
  SyncOk({"identity", "--add", "work", "Ann at work", "ann@work.example"});
  SyncOk({"identity", "--group", "work", "comp.lang.*"});
  EXPECT_EQ(disk::Xattrs(SettingsPath("user")), before);
  // alt.test doesn't match comp.lang.*, so the article falls to the default identity.
  EXPECT_EQ(Post("alt.test").rfind("From: Ann Example <ann@example.net>\n", 0), 0u);
}

TEST_F(SyncIdentityTest, AnArticleGoesOutUnderTheIdentityOfItsGroups) {
  SyncOk({"identity", "Ann Example", "ann@example.net"});
  disk::Write(Home() + "/.signature", "Ann, at home\n");
  disk::Write(Home() + "/.sig-work", "Ann\nExample Ltd\n");
  SyncOk({"identity", "--add", "work", "Ann at work", "ann@work.example", "--reply-to", "desk@work.example",
          "--signature-file", "~/.sig-work"});
  SyncOk({"identity", "--group", "work", "comp.lang.*"});
  std::string work = Post("comp.lang.c");
  // comp.lang.c matches the pattern of "work", so sender, Reply-To and signature all come from
  // there.
  EXPECT_EQ(work.rfind("From: Ann at work <ann@work.example>\nReply-To: desk@work.example\n", 0), 0u) << work;
  EXPECT_EQ(Body(work), "Text.\n-- \nAnn\nExample Ltd\n");
  std::string home = Post("alt.test");
  // No Reply-To was set for the default identity, and its own address is used.
  EXPECT_EQ(home.rfind("From: Ann Example <ann@example.net>\nReply-To: ann@example.net\n", 0), 0u) << home;
  EXPECT_EQ(Body(home), "Text.\n-- \nAnn, at home\n") << "~/.signature by default";
  // The text already has a "-- " line, the usual mark of a signature, so none is added.
  EXPECT_EQ(Body(Post("alt.test", "Signed myself.\n-- \nA.\n")), "Signed myself.\n-- \nA.\n") << "not twice";
}

TEST_F(SyncIdentityTest, MistakesAreAnsweredWithWhatToDo) {
  SyncOk({"identity", "Ann", "ann@example.net"});
  // The usage text is the first line of the help, taken from the tool itself so that the rows need
  // no copy of it.
  const std::string usage = SyncOk({"identity", "--help"}).substr(0, SyncOk({"identity", "--help"}).find('\n') + 1);
  const std::string usageAndHelp = usage + "Try 'parchlet-sync identity --help' for more.\n";
  struct Row {
    Words words;
    int exitCode;
    std::string err;
  };
  // Exit code 2 is for a command line of the wrong shape and brings the usage. Exit code 1 is for
  // one that reads well but can't be done, and brings the message alone. The rows that find no
  // "work" also rely on the --add before them having created nothing.
  const Row rows[] = {
      {{"identity", "--add", "work", "Ann"}, 2,
       "parchlet-sync: identity --add takes LABEL NAME EMAIL [ORGANIZATION]\n" + usageAndHelp},
      {{"identity", "--group", "work"}, 2, "parchlet-sync: identity --group takes LABEL PATTERN\n" + usageAndHelp},
      {{"identity", "--add", "--group", "x"}, 2, "parchlet-sync: --add and --group exclude each other\n" + usageAndHelp},
      {{"identity", "--set", "default"}, 2,
       "parchlet-sync: --set needs --reply-to, --signature-file or --spell\n" + usageAndHelp},
      {{"identity", "--spell"}, 2, "parchlet-sync: --spell needs a LANGUAGE (\"\" clears it)\n" + usageAndHelp},
      {{"identity", "--group", "work", "comp.*"}, 1, "parchlet-sync: There is no identity \"work\"\n"},
      {{"identity", "--delete", "work"}, 1, "parchlet-sync: There is no identity \"work\"\n"},
      {{"identity", "--add", "../x", "Ann", "a@b"}, 1,
       "parchlet-sync: The label \"../x\" can not name an identity: use letters, digits, \".\", \"-\" and \"_\"\n"},
      {{"identity", "--add", "work", "Ann", "ann"}, 1,
       "parchlet-sync: The e-mail address \"ann\" does not look like an address (name@example.net)\n"},
  };
  for (const Row& row : rows) {
    ToolResult result = Sync(row.words);
    EXPECT_EQ(result.exitCode, row.exitCode) << row.words[1];
    EXPECT_EQ(result.err, row.err) << row.words[1];
  }
  // The last row gave a good label with a bad address, so the address is checked before anything
  // is stored.
  EXPECT_FALSE(fs::exists(SettingsPath("identities/work")));
}

// Against INN 2: the list it sends says which groups take articles; a
// group of the list that is not subscribed takes one through that server.
class SyncGroupListInnTest : public ToolHomeTest {
 protected:
  void SetUp() override {
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(inn_.Start({.groups = {"test.open"}}), B_OK) << inn_.Error();
    // The closed and the moderated group must exist before get-list, or the stored list would not
    // have their flags.
    ASSERT_EQ(inn_.CreateGroup("test.closed", 'n'), B_OK) << inn_.Error();
    ASSERT_EQ(inn_.CreateGroup("test.moderated", 'm'), B_OK) << inn_.Error();
    SyncOk({"add-server", inn_.ServerName()});
    SyncOk({"get-list", inn_.ServerName()});
    SyncOk({"identity", "Ann Example", "ann@example.test"});
  }
  InnServer inn_;
};

TEST_F(SyncGroupListInnTest, AListedGroupTakesAnArticleWithoutASubscription) {
  ToolResult posted = Sync({"post", "test.open", "Not subscribed"}, "Through the list.\n");
  ASSERT_EQ(posted.exitCode, 0) << posted.err;
  std::string name = posted.out.substr(0, posted.out.size() - 1);
  // post has noted in the article which server it goes to, since there is no subscription to tell.
  EXPECT_EQ(disk::Xattr(OutboxPath(name), "PARCH:PostServer"), inn_.ServerName() + '\0');
  SyncOk({"send"});
  // The 5 takes in the closing NUL of the literal, which is part of the stored value.
  EXPECT_EQ(disk::Xattr(OutboxPath(name), "NEWS:state"), std::string("sent", 5));
  std::string article = disk::Read(OutboxPath(name));
  size_t at = article.find("\nMessage-ID: ");
  ASSERT_NE(at, std::string::npos);
  // 13 is the length of "\nMessage-ID: ". The search for the line's end starts at at + 1, past the
  // newline that was matched. With at = 100 and the end at 140, the ID is the 27 characters from
  // 113.
  std::string id = article.substr(at + 13, article.find('\n', at + 1) - at - 13);
  EXPECT_NE(inn_.FetchArticle(id).find("Through the list."), std::string::npos);
}

TEST_F(SyncGroupListInnTest, TheListsFlagsAreSaidBeforeAnythingIsSent) {
  ToolResult closed = Sync({"post", "test.closed", "Hello"}, "Text.\n");
  EXPECT_EQ(closed.exitCode, 1);
  EXPECT_EQ(closed.err, "parchlet-sync: The group test.closed takes no articles from here: " + inn_.ServerName() +
                            " lists it as not for posting\n");
  ToolResult unknown = Sync({"post", "test.nowhere", "Hello"}, "Text.\n");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "parchlet-sync: No server takes \"test.nowhere\": subscribe to the group, or fetch the group "
                        "list of a server that carries it\n");
  // Neither refused post may leave a file. The folder itself may not exist yet, and this has to be
  // looked at before the next post fills it.
  EXPECT_FALSE(fs::exists(OutboxPath()) && !fs::is_empty(OutboxPath()));
  ToolResult moderated = Sync({"post", "test.moderated", "Hello"}, "Text.\n");
  // A moderated group is no error: the article is accepted and the note goes to stderr.
  EXPECT_EQ(moderated.exitCode, 0);
  EXPECT_EQ(moderated.err,
            "parchlet-sync: test.moderated is moderated: the article goes to the moderator first and appears once approved\n");
}

}  // namespace
