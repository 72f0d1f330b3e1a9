// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-sync's command line and the subcommands that need no server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

using Words = std::vector<std::string>;

// Runs parchlet-sync one command line after another and checks the exit code, both output streams
// and the files it leaves. What one run hands to the next lies on disk: group lists are lines in
// the server files, while logins and article states are extended attributes. Tests therefore set
// up a case with earlier commands or by writing those files directly. Order counts: a server is
// added before anything is subscribed from it, and an identity is stored before a post can
// succeed.
class SyncCommandLineTest : public ToolHomeTest {};

// The help test loops over this table, not over the help text, so a command left out here goes
// unchecked.
const char* const kCommands[] = {"servers",     "add-server", "remove-server", "login",         "get-list",
                                 "groups",      "subscribe",  "unsubscribe",   "subscriptions", "headers",
                                 "body",        "identity",   "post",          "send",          "trust",
                                 "import-newsrc", "export-newsrc", "expire", "list", "mark-read", "mark-unread",
                                 "outbox", "bodies"};

TEST_F(SyncCommandLineTest, HelpListsEveryCommandAndEachHasItsOwn) {
  std::string overview = SyncOk({"--help"});
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    // The spaces around the name keep it from matching inside a longer one: "list" alone would
    // also be found in "get-list".
    EXPECT_NE(overview.find(std::string("  ") + command + " "), std::string::npos);
    std::string help = SyncOk({command, "--help"});
    // A result of 0 means that the help begins with this usage line; a match further down does not
    // count.
    EXPECT_EQ(help.rfind(std::string("usage: parchlet-sync ") + command, 0), 0u) << help;
  }
}

TEST_F(SyncCommandLineTest, CommandLinesThatMakeNoSenseExitWithTwo) {
  // Words{} is a run without any argument, while the last entry passes an argument that is empty;
  // both count as command lines that can't be read.
  for (const Words& words : {Words{}, Words{"frob"}, Words{"add-server"}, Words{"groups", "a", "b", "c"},
                             Words{"--log"}, Words{"--bogus", "servers"}, Words{"servers", "extra"},
                             Words{"identity", "only-a-name"}, Words{"add-server", ""}}) {
    ToolResult result = Sync(words);
    EXPECT_EQ(result.exitCode, 2) << testing::PrintToString(words);
    // Usage and complaints go to stderr, so a script that reads stdout never takes them for a
    // result.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err, "");
  }
}

TEST_F(SyncCommandLineTest, ServersAreAddedListedAndRemoved) {
  SyncOk({"add-server", "news.example.net"});
  SyncOk({"add-server", "[::1]:1119"});
  std::string listed = SyncOk({"servers"});
  // Each name is searched for together with its newline, which leaves the order of the listing
  // open.
  EXPECT_NE(listed.find("news.example.net\n"), std::string::npos);
  EXPECT_NE(listed.find("[::1]:1119\n"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(ServerPath("news.example.net").c_str(), &info), 0);
  // st_mode also holds the file type; the mask keeps just the permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  SyncOk({"remove-server", "[::1]:1119"});
  EXPECT_EQ(SyncOk({"servers"}), "news.example.net\n");
}

// Under a umask that takes nothing away, what holds the user's login,
// identity and unposted articles is still the user's alone.
TEST_F(SyncCommandLineTest, SettingsAndOutboxFilesArePrivateWhateverTheUmask) {
  mode_t before = umask(0);
  SyncOk({"add-server", "news"});
  SyncOk({"subscribe", "--force", "news", "misc.test"});
  SyncOk({"identity", "Ann", "ann@example.net"});
  std::string article = SyncOk({"post", "--force", "misc.test", "Private"}, "Body\n");
  // Put back before the first ASSERT below, which could leave the test early and pass a mask of 0
  // on to later tests in this process.
  umask(before);
  ASSERT_FALSE(article.empty());
  // post prints the name of the outbox file and a newline. The newline has to go before the name
  // can be used in a path, and pop_back() needs the text not to be empty, which the line above
  // ensures.
  article.pop_back();
  auto mode = [](const std::string& path) {
    struct stat info {};
    // 01000 lies outside the 0777 mask, so a path that can't be read never equals an expected mode
    // and shows up as a mismatch.
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 01000u;
  };
  EXPECT_EQ(mode(ServerPath("news")), 0600u);
  EXPECT_EQ(mode(SettingsPath("user")), 0600u);
  EXPECT_EQ(mode(OutboxPath(article)), 0600u);
  // Folders need the execute bit to be entered, hence 0700 here and 0600 for the files.
  for (const std::string& folder : {SettingsPath(), ServerPath(), OutboxPath()}) EXPECT_EQ(mode(folder), 0700u) << folder;
}

TEST_F(SyncCommandLineTest, AddingAListedServerKeepsItAndSaysSo) {
  SyncOk({"add-server", "news"});
  // Takes the place of a fetched group list. If the second add-server wrote the file anew, this
  // line would be lost.
  disk::Write(ServerPath("news"), "comp.lang.c\n");
  ToolResult again = Sync({"add-server", "news"});
  // Adding a server twice is no failure: the exit code stays 0 and only a note goes to stderr.
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_NE(again.err.find("listed already"), std::string::npos);
  EXPECT_EQ(disk::Read(ServerPath("news")), "comp.lang.c\n");
}

TEST_F(SyncCommandLineTest, ProblemsGoToStderrAndExitWithOne) {
  struct Row {
    Words words;
    const char* text;
  };
  const Row rows[] = {
      {{"add-server", "../escape"}, "Not a usable server name: \"../escape\""},
      {{"remove-server", "unknown"}, "Unknown server \"unknown\""},
      {{"subscribe", "unknown", "comp.lang.c"}, "Unknown server \"unknown\" (add it with add-server)"},
      {{"get-list", "unknown"}, "Unknown server \"unknown\" (add it with add-server)"},
      {{"unsubscribe", "out"}, "Entry for subscribed group not found"},
  };
  for (const Row& row : rows) {
    ToolResult result = Sync(row.words);
    EXPECT_EQ(result.exitCode, 1) << row.text;
    EXPECT_EQ(result.err, std::string("parchlet-sync: ") + row.text + "\n");
  }
  // Joined unchecked to a folder directly below Parchlet, "../escape" would end up at this path,
  // so nothing may exist there.
  EXPECT_FALSE(fs::exists(ConfigHome() + "/Parchlet/escape"));
}

// Each mistake a new user makes is answered with what to do: 1 for work
// that can't be done as asked, 2 for a command line that can't be read
// (then the usage follows, and where to read more).
TEST_F(SyncCommandLineTest, MistakesAreAnsweredWithWhatToDo) {
  // Has to run before the subscription below, as this answer is given only while there is none.
  ToolResult nothing = Sync({"headers"});
  EXPECT_EQ(nothing.exitCode, 1);
  EXPECT_EQ(nothing.err, "parchlet-sync: Nothing is subscribed: subscribe to a group first (parchlet-sync subscribe "
                         "HOST GROUP)\n");
  SyncOk({"add-server", "news"});
  SyncOk({"add-server", "bare"});
  // Gives news a stored group list while bare stays without one, which separates "not in the group
  // list" from "No group list of bare is stored yet" in the rows below. comp.lang is merely the
  // beginning of two listed names and must not pass for a group.
  disk::Write(ServerPath("news"), "alt.test\ncomp.lang.c\ncomp.lang.c.moderated\n");
  // Needs no --force, because comp.lang.c is in the list just written.
  SyncOk({"subscribe", "news", "comp.lang.c"});
  const std::string overview = "usage: parchlet-sync [--log FILE] [--timeout SECONDS] COMMAND [OPTIONS] [ARGUMENTS]\n"
                               "Try 'parchlet-sync --help' for more.\n";
  struct Row {
    Words words;
    std::string input;
    int exitCode;
    std::string err;  // the first line, without "parchlet-sync: "
    std::string usage;  // for exit code 2: the command whose usage follows, "" for the overview
  };
  // The rows share one home and run in order, so a row that changed something would alter the
  // answers after it. The row with exit code 0 only repeats a subscription that exists.
  const Row rows[] = {
      {{"frob"}, "", 2, "unknown command frob", ""},
      {{"--bogus", "servers"}, "", 2, "unknown option --bogus", ""},
      {{"servers", "--bogus"}, "", 2, "unknown option --bogus", "servers"},
      {{"headers", "--force"}, "", 2, "headers takes no option --force", "headers"},
      {{"--backlog", "3"}, "", 2, "--backlog needs a COMMAND", ""},
      {{"--timeout", "0", "servers"}, "", 2, "--timeout needs SECONDS, a number above 0, not \"0\"", ""},
      {{"servers", "--timeout=soon"}, "", 2, "--timeout needs SECONDS, a number above 0, not \"soon\"", "servers"},
      {{"servers", "--timeout"}, "", 2, "--timeout needs SECONDS", "servers"},
      {{"servers", "extra"}, "", 2, "servers takes no arguments, not \"extra\"", "servers"},
      {{"groups", "news", "comp", "more"}, "", 2, "groups takes fewer arguments: \"more\" is one too many", "groups"},
      {{"subscribe", "news"}, "", 2, "subscribe needs more arguments", "subscribe"},
      {{"add-server", "nntps://secure", "--starttls"}, "", 2,
       "nntps://secure is TLS from the first byte, not --starttls", "add-server"},
      {{"add-server", "news.example.net:abc"}, "", 1,
       "Not a usable server name: \"news.example.net:abc\"; write host, host:port or [v6address]:port, the port a "
       "number from 1 to 65535", ""},
      {{"add-server", "news.example.net:0"}, "", 1,
       "Not a usable server name: \"news.example.net:0\"; write host, host:port or [v6address]:port, the port a "
       "number from 1 to 65535", ""},
      {{"groups", "bare"}, "", 1, "No group list of bare is stored yet: run 'parchlet-sync get-list bare' first", ""},
      {{"subscribe", "bare", "alt.test"}, "", 1,
       "No group list of bare is stored yet: run 'parchlet-sync get-list bare' first (or subscribe anyway with "
       "--force)", ""},
      {{"subscribe", "news", "comp.lang"}, "", 1,
       "comp.lang is not in the group list of news (subscribe anyway with --force)", ""},
      {{"subscribe", "news", "comp.lang.c"}, "", 0, "comp.lang.c is subscribed already", ""},
      {{"subscribe", "--force", "bare", "comp.lang.c"}, "", 1,
       "comp.lang.c is subscribed from news already; unsubscribe it first to take it from bare", ""},
      {{"post", "comp.lang.c", "Hello"}, "Body.\n", 1,
       "Your name and address are not stored yet: run 'parchlet-sync identity NAME EMAIL' first", ""},
      {{"post", "comp.lang.c", " "}, "Body.\n", 2, "the subject is empty; an article needs one", "post"},
      {{"body", "alt.none", "x"}, "", 1, "Not a subscribed group: \"alt.none\"", ""},
      {{"body", "comp.lang.c", "x"}, "", 1,
       "No article x in comp.lang.c (\"parchlet-sync list comp.lang.c\" shows the file names)", ""},
      {{"list", "alt.none"}, "", 1, "Not a subscribed group: \"alt.none\"", ""},
      {{"mark-read", "comp.lang.c"}, "", 2, "mark-read needs FILE... or --all", "mark-read"},
      {{"mark-unread", "comp.lang.c", "x", "--all"}, "", 2, "mark-unread takes FILE... or --all, not both",
       "mark-unread"},
      {{"outbox", "--remove", "nothing"}, "", 1, "No article nothing in the outbox", ""},
      {{"outbox", "--remove"}, "", 2, "--remove needs the FILE", "outbox"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.words));
    ToolResult result = Sync(row.words, row.input);
    EXPECT_EQ(result.exitCode, row.exitCode);
    // Holds for the row that exits with 0 as well: "subscribed already" is a note on stderr, not
    // output.
    EXPECT_EQ(result.out, "");
    std::string err = "parchlet-sync: " + row.err + "\n";
    // A bad command line is followed by one of two usages: the general one when no command is
    // named in the row, otherwise that command's own.
    if (row.exitCode == 2 && row.usage.empty()) err += overview;
    if (row.exitCode == 2 && !row.usage.empty()) {
      // The command's usage line, as its --help starts.
      std::string help = SyncOk({row.usage, "--help"});
      // Keeps the first line of the help with its newline. Without any newline, npos + 1 wraps to
      // 0 and the piece is empty, so the comparison below fails rather than substr() throwing.
      err += help.substr(0, help.find('\n') + 1) + "Try 'parchlet-sync " + row.usage + " --help' for more.\n";
    }
    EXPECT_EQ(result.err, err);
  }

  // With the identity given, a post is checked against the stored lists.
  SyncOk({"identity", "Ann", "ann@example.net"});
  // A body of blank lines counts as empty. In a post to several groups each one is checked:
  // comp.lang.c is listed, but comp.lang.cc is not, and that refuses the whole post.
  const Row posts[] = {
      {{"post", "comp.lang.c", "Hello"}, "", 1, "The body read from standard input is empty; nothing was written", ""},
      {{"post", "comp.lang.c", "Hello"}, " \n\n", 1, "The body read from standard input is empty; nothing was written",
       ""},
      {{"post", "alt.none", "Hello"}, "Body.\n", 1,
       "No server takes \"alt.none\": subscribe to the group, or fetch the group list of a server that carries it",
       ""},
      {{"post", "comp.lang.c,comp.lang.cc", "Hello"}, "Body.\n", 1,
       "comp.lang.cc is in no stored group list (post anyway with --force)", ""},
  };
  for (const Row& row : posts) {
    SCOPED_TRACE(testing::PrintToString(row.words) + " " + row.input);
    ToolResult result = Sync(row.words, row.input);
    EXPECT_EQ(result.exitCode, row.exitCode);
    EXPECT_EQ(result.err, "parchlet-sync: " + row.err + "\n");
  }
  // None of the refused posts may leave a file behind. is_empty() throws for a missing folder, so
  // this also requires the outbox to exist already.
  EXPECT_TRUE(fs::is_empty(OutboxPath()));
  // The same groups, subject and body as the last refused row, so --force alone makes the
  // difference.
  ToolResult forced = Sync({"post", "comp.lang.c,comp.lang.cc", "Hello", "--force"}, "Body.\n");
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_FALSE(fs::is_empty(OutboxPath()));
  // A group of the stored list needs no subscription: its server takes it.
  std::string listed = SyncOk({"post", "alt.test", "Hello"}, "Body.\n");
  // The attribute is stored with its closing null, so the expected text is built with a length of
  // 5 for "news"; without the length the string would end before the null.
  EXPECT_EQ(disk::Xattr(OutboxPath(listed.substr(0, listed.size() - 1)), "PARCH:PostServer"), std::string("news\0", 5));
}

TEST_F(SyncCommandLineTest, TheLoginPasswordComesFromStdinAndIsNeverShown) {
  SyncOk({"add-server", "news"});
  ToolResult result = Sync({"login", "news", "bob"}, "s3cret-word\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Without a keyring it says where the password went.
  EXPECT_EQ(result.out, "No keyring answered: the password of news is kept in its server file, which only you can read\n");
  // Looks for the beginning of the password only, so that a shortened form of it would be noticed
  // too.
  EXPECT_EQ(result.err.find("s3cret"), std::string::npos);
  EXPECT_EQ(disk::Xattr(ServerPath("news"), "PARCH:Login"), std::string("bob\0", 4));
  // 11 characters and the null make 12; the newline that ended the input is not part of the
  // password.
  EXPECT_EQ(disk::Xattr(ServerPath("news"), "PARCH:Password"), std::string("s3cret-word\0", 12));
  // No input is passed this time. The command line itself is fine, so the missing password gives 1
  // and not 2.
  EXPECT_EQ(Sync({"login", "news", "bob"}).exitCode, 1);  // no password at all
}

TEST_F(SyncCommandLineTest, IdentityIsStoredAndShown) {
  SyncOk({"identity", "Ann Example", "ann@example.net", "Example Org"});
  // The order shown is not the order of the arguments: the organization is given third but printed
  // second.
  EXPECT_EQ(SyncOk({"identity"}), "Name: Ann Example\nOrganization: Example Org\nEmail: ann@example.net\n");
  EXPECT_EQ(disk::Xattr(SettingsPath("user"), "Email"), std::string("ann@example.net\0", 16));
}

TEST_F(SyncCommandLineTest, SubscriptionsFollowSubscribeAndUnsubscribe) {
  SyncOk({"add-server", "news"});
  SyncOk({"subscribe", "--force", "news", "comp.lang.c"});
  SyncOk({"subscribe", "--force", "news", "alt.test"});
  // Puts an article into the group's folder, so that unsubscribe meets a folder with something in
  // it.
  disk::Write(NewsPath("comp.lang.c/1@example"), "Subject: x\n");
  std::string listed = SyncOk({"subscriptions"});
  EXPECT_NE(listed.find("comp.lang.c\n"), std::string::npos);
  EXPECT_NE(listed.find("alt.test\n"), std::string::npos);
  SyncOk({"unsubscribe", "--force", "comp.lang.c"});
  EXPECT_EQ(SyncOk({"subscriptions"}), "alt.test\n");
  // Removing a group must leave the outbox in place.
  EXPECT_TRUE(fs::exists(OutboxPath()));
}

TEST_F(SyncCommandLineTest, GroupsFiltersTheStoredList) {
  SyncOk({"add-server", "news"});
  disk::Write(ServerPath("news"), "alt.comp.misc\nalt.test\ncomp.lang.c\n");
  // The filter matches anywhere in a name, so "comp" finds alt.comp.misc as well as comp.lang.c.
  // It heeds case, which is why "Comp" finds nothing.
  EXPECT_EQ(SyncOk({"groups", "news", "comp"}), "alt.comp.misc\ncomp.lang.c\n");
  EXPECT_EQ(SyncOk({"groups", "news", "Comp"}), "");
  EXPECT_EQ(SyncOk({"groups", "news"}), "alt.comp.misc\nalt.test\ncomp.lang.c\n");
}

// The whole output is written at once; it is the same as line by line.
TEST_F(SyncCommandLineTest, GroupsPrintsEachListExactlyAsItsLines) {
  SyncOk({"add-server", "news"});
  // The filter word stands at the very end, behind 300 KiB of x, so a search that looked only at
  // the first part of the line would miss it.
  const std::string longLine = "alt." + std::string(300 * 1024, 'x') + ".comp";
  struct Case {
    const char* what;
    std::string list;
    std::vector<std::string> filter;
    std::string out;
  };
  // The last two cases end without a newline in the file, yet the output gets one, with and
  // without a filter.
  for (const Case& c : {Case{"no filter", "alt.test\ncomp.lang.c\n", {}, "alt.test\ncomp.lang.c\n"},
                        Case{"a filter matching nothing", "alt.test\ncomp.lang.c\n", {"nothing.like.this"}, ""},
                        Case{"a line longer than the block", "alt.test\n" + longLine + "\ncomp.x\n", {"comp"},
                             longLine + "\ncomp.x\n"},
                        Case{"a list without a final newline", "alt.test\ncomp.lang.c", {"comp"}, "comp.lang.c\n"},
                        Case{"no filter and no final newline", "alt.test\ncomp.lang.c", {}, "alt.test\ncomp.lang.c\n"}}) {
    SCOPED_TRACE(c.what);
    disk::Write(ServerPath("news"), c.list);
    Words words{"groups", "news"};
    // An empty filter adds no argument at all, which is not the same as passing an empty one.
    words.insert(words.end(), c.filter.begin(), c.filter.end());
    EXPECT_EQ(SyncOk(words), c.out);
  }
}

TEST_F(SyncCommandLineTest, PostWritesAPendingArticleFromStdin) {
  SyncOk({"add-server", "news"});
  SyncOk({"subscribe", "--force", "news", "comp.lang.c"});
  SyncOk({"identity", "Ann", "ann@example.net"});
  std::string name = SyncOk({"post", "--force", "comp.lang.c", "Hello there"}, "line one\n.dot line\n");
  ASSERT_FALSE(name.empty());
  name.pop_back();
  std::string content = disk::Read(OutboxPath(name));
  EXPECT_EQ(content.rfind("From: Ann <ann@example.net>\n", 0), 0u) << content;
  EXPECT_NE(content.find("\nSubject: Hello there\n"), std::string::npos);
  // The text after the first blank line is the body. ".dot line" keeps its single dot: the
  // doubling that NNTP wants on the wire is not applied to the stored file.
  EXPECT_EQ(content.substr(content.find("\n\n") + 2), "line one\n.dot line\n");
  EXPECT_EQ(disk::Xattr(OutboxPath(name), "NEWS:state"), std::string("pending\0", 8));
  EXPECT_EQ(disk::Xattr(OutboxPath(name), "PARCH:PostServer"), std::string("news\0", 5));
}

TEST_F(SyncCommandLineTest, AFollowUpCarriesTheReferences) {
  SyncOk({"add-server", "news"});
  SyncOk({"subscribe", "--force", "news", "comp.lang.c"});
  SyncOk({"identity", "Ann", "ann@example.net"});
  // A file name can't hold a slash, so a_b stands for a/b here. The true message-id is in
  // PARCH:msgid, and that is the one the follow-up has to name.
  disk::Write(NewsPath("comp.lang.c/a_b@example"), "Subject: Hi\nReferences: <root@example>\n\nbody\n");
  disk::SetXattr(NewsPath("comp.lang.c/a_b@example"), "PARCH:msgid", std::string("a/b@example\0", 12));
  // Its body is here: nothing to fetch.
  disk::SetXattr(NewsPath("comp.lang.c/a_b@example"), "PARCH:location", std::string("local\0", 6));
  std::string output = SyncOk({"post", "--force", "--followup", "a_b@example", "comp.lang.c", "Re: Hi"}, "answer\n");
  // A follow-up prints a second line with the groups, so the name ends at the first newline and
  // dropping the last character would not do.
  std::string name = output.substr(0, output.find('\n'));
  EXPECT_EQ(output, name + "\nNewsgroups: comp.lang.c\n");
  // The references of the answered article come first, then its own message-id on a folded line
  // that starts with a space. Its body follows, quoted with "> ", and after a blank line the new
  // text.
  EXPECT_NE(disk::Read(OutboxPath(name)).find("References: <root@example>\n <a/b@example>\n\n> body\n\nanswer\n"),
            std::string::npos)
      << disk::Read(OutboxPath(name));
}

TEST_F(SyncCommandLineTest, ALocalBodyIsPrintedWithoutAServer) {
  SyncOk({"add-server", "127.0.0.1:1"});
  SyncOk({"subscribe", "--force", "127.0.0.1:1", "comp.lang.c"});
  std::string path = NewsPath("comp.lang.c/1@example");
  disk::Write(path, "Subject: x\nFrom: y\n\nThe body\n..\n");
  disk::SetXattr(path, "PARCH:location", std::string("local\0", 6));
  int32_t one = 1;
  // The number is stored as the four raw bytes of an int32 in the machine's byte order, not as
  // digits.
  disk::SetXattr(path, "NEWS:msgnumber", std::string(reinterpret_cast<const char*>(&one), 4));
  // Only the part after the blank line is printed, and ".." stays as it is: undoing NNTP's dot
  // doubling on a stored body would wrongly shorten it to one dot.
  EXPECT_EQ(SyncOk({"body", "comp.lang.c", "1@example"}), "The body\n..\n");
}

TEST_F(SyncCommandLineTest, ALogIsWrittenOnlyWhenAskedFor) {
  // A name that is refused gives the tool something to log; without --log there must still be no
  // file.
  Sync({"add-server", "../bad"});
  EXPECT_FALSE(fs::exists(Home() + "/Parchlet.log"));
  ToolResult result = Sync({"--log", Home() + "/sync.log", "add-server", "../bad"});
  EXPECT_EQ(result.exitCode, 1);
  // The log marks the message with "ALERT: " where stderr has the program's name.
  EXPECT_EQ(disk::Read(Home() + "/sync.log"), "ALERT: Not a usable server name: \"../bad\"\n");
}

}  // namespace
