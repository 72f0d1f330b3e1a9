// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-sync's batches against the scripted server: what it sends, what
// it stores, and how it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/MimeArticles.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempHome.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

using Reply = ScriptedReply;
using Lines = std::vector<std::string>;

// Runs whole commands against a server that answers from a table, then checks three sides: the
// commands the server got, the files and attributes on disk, and the output with the exit code. A
// test gives the server its rules, then adds and subscribes it, and runs headers before it asks
// for a body or a follow-up, since these work on stored articles. Work leaves only the commands
// that belong to the task, so that whole conversations can be compared. Pending puts an article in
// the outbox, and State tells what send made of it.
class SyncScriptedServerTest : public ToolHomeTest {
 protected:
  void AddServer(const ScriptedServer& server) { SyncOk({"add-server", server.ServerName()}); }
  void Subscribe(const ScriptedServer& server, const std::string& group) {
    SyncOk({"subscribe", "--force", server.ServerName(), group});
  }
  // The server's commands without the MODE READER and CAPABILITIES every
  // connection starts with.
  static Lines Work(const ScriptedServer& server) {
    Lines commands = server.Commands();
    commands.erase(std::remove(commands.begin(), commands.end(), "MODE READER"), commands.end());
    commands.erase(std::remove(commands.begin(), commands.end(), "CAPABILITIES"), commands.end());
    // Whole lines are compared, so the plain LIST that get-list sends is kept.
    commands.erase(std::remove(commands.begin(), commands.end(), "LIST OVERVIEW.FMT"), commands.end());
    return commands;
  }
  std::string Pending(const std::string& group, const std::string& subject) {
    std::string name = SyncOk({"post", "--force", group, subject}, "Body of " + subject + "\n");
    // post prints the name of the new outbox file and a newline; without the newline it can be
    // used as a path.
    name.pop_back();
    return name;
  }
  std::optional<std::string> State(const std::string& name) const {
    return disk::Xattr(OutboxPath(name), "NEWS:state");
  }
};

// The reply to HEAD for one article. The id goes both into the status line and into the Message-ID
// header, and the last "." ends the reply.
std::string Head(int number, const std::string& id, const std::string& subject) {
  return "221 " + std::to_string(number) + " <" + id + "> head\nSubject: " + subject +
         "\nFrom: a@example\nMessage-ID: <" + id + ">\n.";
}

TEST_F(SyncScriptedServerTest, GetListStoresTheSortedListWithoutAWordOffATerminal) {
  // The groups come out of order, so the sorted output further down can't be just the server's own
  // order.
  ScriptedServer server({{"LIST", Reply::Text("215 list\nrec.arts 3 1 n\nalt.test 5 1 y\ncomp.lang.c 9 1 y\n.")}});
  AddServer(server);
  EXPECT_EQ(SyncOk({"get-list", server.ServerName()}), "");
  EXPECT_EQ(Work(server), Lines{"LIST"});
  EXPECT_EQ(SyncOk({"groups", server.ServerName()}), "alt.test\ncomp.lang.c\nrec.arts\n");
  EXPECT_FALSE(fs::exists(Home() + "/Parchlet.log"));
}

// What the server says is what the user reads, whatever it refused.
TEST_F(SyncScriptedServerTest, RefusalsAreSaidInTheServersWords) {
  // One refusal: the server's rules, the command to run, and the message expected. SERVER is a
  // placeholder because the server's name is known only once it has been started in the loop.
  struct Case {
    const char* what;
    std::vector<ScriptedServer::Rule> rules;
    Lines words;
    std::string err;  // after "parchlet-sync: "; SERVER stands for the server's name
  };
  // In the login case the 480 to GROUP makes the tool log in, and it is the 483 to the user name
  // that gets reported, not the 480.
  const Case cases[] = {
      {"the group list", {{"LIST", Reply::Line("502 no list for you")}}, {"get-list", "SERVER"},
       "The server refused the group list: 502 no list for you"},
      {"a missing group", {{"GROUP comp.lang.c", Reply::Line("411 No such group comp.lang.c")}}, {"headers"},
       "Server SERVER has no group comp.lang.c: 411 No such group comp.lang.c"},
      {"a group", {{"GROUP comp.lang.c", Reply::Line("502 Permission denied")}}, {"headers"},
       "The server refused group comp.lang.c: 502 Permission denied"},
      {"the login",
       {{"GROUP comp.lang.c", Reply::Line("480 Authentication required")},
        {"AUTHINFO USER *", Reply::Line("483 Encryption required")}},
       {"headers"},
       "The server refused the login name: 483 Encryption required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a home of its own. In a shared one, headers would also go to the servers and
    // groups of the cases before.
    TempHome home;
    ScriptedServer server(c.rules);
    AddServer(server);
    Subscribe(server, "comp.lang.c");
    // Stored in every case, though only the last one has a server that asks for it. The password
    // is read from stdin.
    SyncOk({"login", server.ServerName(), "reader"}, "secret\n");
    Lines words = c.words;
    for (std::string& word : words)
      if (word == "SERVER") word = server.ServerName();
    ToolResult result = Sync(words);
    EXPECT_EQ(result.exitCode, 1);
    std::string err = c.err;
    // Replaces the first SERVER, 6 letters long. The search minds case, so "Server" and "server"
    // in the message stay, and a message without the placeholder is left as it is.
    if (size_t at = err.find("SERVER"); at != std::string::npos) err.replace(at, 6, server.ServerName());
    EXPECT_EQ(result.err, "parchlet-sync: " + err + "\n");
  }
}

TEST_F(SyncScriptedServerTest, AServerThatCanNotBeReachedIsReported) {
  // add-server succeeds without reaching the server; it is get-list that finds port 1 closed. The
  // test needs nothing to listen on that port.
  SyncOk({"add-server", "127.0.0.1:1"});
  ToolResult result = Sync({"get-list", "127.0.0.1:1"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "parchlet-sync: Can not connect to server 127.0.0.1:1: connection refused\n");
}

TEST_F(SyncScriptedServerTest, HeadersThenBodyFillTheGroupFolder) {
  ScriptedServer server({
      {"GROUP comp.lang.c", Reply::Line("211 2 1 2 comp.lang.c")},
      {"HEAD 1", Reply::Text(Head(1, "one@example", "First"))},
      {"HEAD 2", Reply::Text(Head(2, "two/x@example", "Second"))},
      {"ARTICLE <two/x@example>", Reply::Text("220 2 <two/x@example> article\nSubject: Second\n\nThe body\n..dotted\n.")},
  });
  AddServer(server);
  Subscribe(server, "comp.lang.c");
  SyncOk({"headers"});
  // headers asks for each number from the first to the last that GROUP told, and for no body.
  EXPECT_EQ(Work(server), (Lines{"GROUP comp.lang.c", "HEAD 1", "HEAD 2"}));
  // A slash can't be part of a file name, so two/x@example is stored as two_x@example. The real id
  // is kept in PARCH:msgid.
  std::string second = NewsPath("comp.lang.c/two_x@example");
  EXPECT_EQ(disk::Xattr(second, "NEWS:subject"), std::string("Second\0", 7));
  // Attributes end with a NUL, which counts: 13 characters and the NUL make 14.
  EXPECT_EQ(disk::Xattr(second, "PARCH:msgid"), std::string("two/x@example\0", 14));
  EXPECT_EQ(disk::Xattr(second, "PARCH:location"), std::string("remote\0", 7));

  // body takes the file name, not the message-id. The server sent "..dotted" because a line that
  // starts with a dot gets a second one on the wire; the tool takes it off again.
  EXPECT_EQ(SyncOk({"body", "comp.lang.c", "two_x@example"}), "The body\n.dotted\n");
  EXPECT_EQ(disk::Xattr(second, "PARCH:location"), std::string("local\0", 6));
  // The request has the slash again: it uses the message-id, which can't be got back from the file
  // name.
  EXPECT_EQ(Work(server).back(), "ARTICLE <two/x@example>");
  // The file now holds the whole article, header and body, where body printed only the text.
  EXPECT_EQ(disk::Read(second), "Subject: Second\n\nThe body\n.dotted\n");
}

// "<a/b@c>" and "<a_b@c>" give one file name: the second takes its twin
// name, and each file's body comes by its own message-id.
TEST_F(SyncScriptedServerTest, TwoMessageIdsOfOneFileNameAreBothStoredAndBothFetched) {
  ScriptedServer server({
      {"GROUP misc.test", Reply::Line("211 2 1 2 misc.test")},
      {"HEAD 1", Reply::Text(Head(1, "a/b@c", "Slash"))},
      {"HEAD 2", Reply::Text(Head(2, "a_b@c", "Underscore"))},
      {"ARTICLE <a/b@c>", Reply::Text("220 1 <a/b@c> article\nSubject: Slash\n\nBy slash\n.")},
      {"ARTICLE <a_b@c>", Reply::Text("220 2 <a_b@c> article\nSubject: Underscore\n\nBy underscore\n.")},
  });
  AddServer(server);
  Subscribe(server, "misc.test");
  SyncOk({"headers"});
  Lines names;
  for (const auto& entry : fs::directory_iterator(NewsPath("misc.test"))) names.push_back(entry.path().filename());
  // A directory is read in no fixed order. Sorted, the plain name comes first, because it is the
  // beginning of the twin name.
  std::sort(names.begin(), names.end());
  // Has to be an ASSERT, as the lines below index both names.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "a_b@c");
  // rfind from position 0 tests the beginning only: the twin name is the plain one, a ">" and
  // something more that is not checked here.
  EXPECT_EQ(names[1].rfind("a_b@c>", 0), 0u) << names[1];
  // The article that came first, a/b@c, has the plain name, although that name is spelled like the
  // id of the other.
  EXPECT_EQ(disk::Xattr(NewsPath("misc.test/" + names[0]), "PARCH:msgid"), std::string("a/b@c\0", 6));
  EXPECT_EQ(disk::Xattr(NewsPath("misc.test/" + names[1]), "PARCH:msgid"), std::string("a_b@c\0", 6));
  // Asked for in reverse order, so the output shows that each name leads to its own body and that
  // the order given is kept.
  EXPECT_EQ(SyncOk({"body", "misc.test", names[1], names[0]}),
            "==> " + names[1] + ": Underscore <==\nBy underscore\n\n==> a_b@c: Slash <==\nBy slash\n");
}

// Several files: one connection, the bodies printed in the order given,
// each after a line naming it; one the server refuses is told of and the
// others still come.
TEST_F(SyncScriptedServerTest, ManyBodiesComeOverOneConnectionAndARefusalSpoilsOnlyItsOwn) {
  // The loop below scripts a body for n3 as well, but the 430 given here is what the tool gets, as
  // the errors further down show. So these refusals have to be set before the loop.
  ScriptedServer server({{"GROUP misc.test", Reply::Line("211 4 1 4 misc.test")},
                         {"ARTICLE <n3@example>", Reply::Line("430 no such article")},
                         {"ARTICLE 3", Reply::Line("423 no such article number")}});
  for (int n = 1; n <= 4; ++n) {
    const std::string number = std::to_string(n), id = "n" + number + "@example";
    server.On("HEAD " + number, Reply::Text(Head(n, id, "Article " + number)));
    server.On("ARTICLE <" + id + ">",
              Reply::Text("220 " + number + " <" + id + "> article\nSubject: Article " + number + "\n\nBody " + number + ".\n."));
  }
  AddServer(server);
  Subscribe(server, "misc.test");
  SyncOk({"headers"});
  ToolResult result = Sync({"body", "misc.test", "n4@example", "n3@example", "n1@example", "missing@example"});
  EXPECT_EQ(result.exitCode, 1);
  // n3 leaves no heading behind, and the blank line stands only between bodies that were printed.
  EXPECT_EQ(result.out, "==> n4@example: Article 4 <==\nBody 4.\n\n==> n1@example: Article 1 <==\nBody 1.\n");
  // The name that is not in the folder was given last but is told of first, ahead of what the
  // server refused.
  EXPECT_EQ(result.err, "parchlet-sync: No article missing@example in misc.test (\"parchlet-sync list misc.test\" "
                        "shows the file names)\n"
                        "parchlet-sync: The server refused the body of article 3: 430 no such article\n");
  EXPECT_EQ(server.Connections(), 2u) << "one for the headers, one for the bodies";

  // The rest, for reading offline: what is still on the server.
  result = Sync({"bodies"});
  EXPECT_EQ(result.exitCode, 1);
  // n4 and n1 are stored already, so two of the four are left: n2 comes and n3 is refused again.
  EXPECT_EQ(result.out, "Fetched 1 body in 1 group; 1 could not be fetched\n");
  EXPECT_EQ(Work(server).back(), "ARTICLE 3") << "by number once its message-id is not found";
  const Lines commands = server.Commands();
  // Still one request after both commands: bodies skips what is stored.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "ARTICLE <n1@example>"), 1);
  EXPECT_EQ(Sync({"bodies", "misc.nothere"}).err, "parchlet-sync: Not a subscribed group: \"misc.nothere\"\n");
}

// What scripts read is what the article view shows of the body.
TEST_F(SyncScriptedServerTest, BodyPrintsTheDecodedText) {
  std::vector<mime_articles::Article> articles = mime_articles::All();
  const std::string count = std::to_string(articles.size());
  // The numbers run from 1 without a gap, so the count is also the last number.
  ScriptedServer server({{"GROUP misc.mime", Reply::Line("211 " + count + " 1 " + count + " misc.mime")}});
  for (size_t i = 0; i < articles.size(); ++i) {
    const std::string number = std::to_string(i + 1), id = articles[i].Id();
    server.On("HEAD " + number, Reply::Text("221 " + number + " <" + id + "> head\n" + articles[i].head + "."));
    server.On("ARTICLE <" + id + ">",
              Reply::Text("220 " + number + " <" + id + "> article\n" + articles[i].head + "\n" + articles[i].body + "."));
  }
  AddServer(server);
  Subscribe(server, "misc.mime");
  SyncOk({"headers"});
  // The ids are used as file names here, so an article added to the set needs an id that is stored
  // unchanged, without a slash for example.
  for (const mime_articles::Article& article : articles)
    EXPECT_EQ(SyncOk({"body", "misc.mime", article.Id()}), article.viewBody) << article.name;
}

TEST_F(SyncScriptedServerTest, HeadersGoServerByServerAndGroupByGroup) {
  // An empty group, so no HEAD follows and the commands show just the order of the groups.
  ScriptedServer first({{"GROUP *", Reply::Line("211 0 0 0 x")}});
  ScriptedServer second({{"GROUP *", Reply::Line("211 0 0 0 x")}});
  AddServer(first);
  AddServer(second);
  // Subscribed with servers and names mixed, so the sorted order seen below is not the order of
  // subscribing.
  Subscribe(second, "b.two");
  Subscribe(first, "z.one");
  Subscribe(second, "a.two");
  Subscribe(first, "a.one");
  SyncOk({"headers"});
  EXPECT_EQ(Work(first), (Lines{"GROUP a.one", "GROUP z.one"}));
  EXPECT_EQ(Work(second), (Lines{"GROUP a.two", "GROUP b.two"}));
  // Two groups over one connection: the groups of a server are done together, and it is not
  // connected to again for the second.
  EXPECT_EQ(first.Connections(), 1u);
  EXPECT_EQ(second.Connections(), 1u);
}

TEST_F(SyncScriptedServerTest, SendPostsEveryPendingArticleOnceAndMarksItSent) {
  ScriptedServer server({{"POST", Reply::Line("340 send it")}});
  AddServer(server);
  Subscribe(server, "comp.lang.c");
  SyncOk({"identity", "Ann", "ann@example.net"});
  std::string one = Pending("comp.lang.c", "One");
  std::string two = Pending("comp.lang.c", "Two");
  SyncOk({"send"});
  // Has to be an ASSERT, as the next lines index both articles.
  ASSERT_EQ(server.Articles().size(), 2u);
  // On the wire lines end with CRLF, unlike in the stored files.
  EXPECT_NE(server.Articles()[0].find("Subject: One\r\n"), std::string::npos);
  EXPECT_NE(server.Articles()[1].find("Subject: Two\r\n"), std::string::npos);
  // The file stays in the outbox after posting; only its state changes.
  EXPECT_EQ(State(one), std::string("sent\0", 5));
  EXPECT_EQ(State(two), std::string("sent\0", 5));
  EXPECT_EQ(server.Connections(), 1u);

  SyncOk({"send"});
  // Still two: the second send passes over what is marked sent.
  EXPECT_EQ(server.Articles().size(), 2u);
}

TEST_F(SyncScriptedServerTest, ARefusedArticleStaysPendingAndTheExitCodeSaysSo) {
  // The refusal answers the POST command itself, before any text is sent, so the server ends up
  // with no article.
  ScriptedServer server({{"POST", Reply::Line("440 posting not allowed")}});
  AddServer(server);
  Subscribe(server, "comp.lang.c");
  SyncOk({"identity", "Ann", "ann@example.net"});
  std::string name = Pending("comp.lang.c", "One");
  ToolResult result = Sync({"send"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "parchlet-sync: The server refused the article \"One\" (" + name + "): 440 posting not allowed\n");
  // The state is still the one that send looks for, so a refusal does not lose the article.
  EXPECT_EQ(State(name), std::string("pending\0", 8));
  EXPECT_TRUE(server.Articles().empty());
  // The outbox shows why it still waits.
  EXPECT_NE(SyncOk({"outbox"}).find(name + "  refused: 440 posting not allowed\n"), std::string::npos);
}

// A follow-up to an article of which only the header lines came: the
// article is fetched first, quoted, and answered where it asks.
TEST_F(SyncScriptedServerTest, AFollowUpFetchesTheArticleFirstAndGoesWhereItAsks) {
  // The HEAD reply has neither Followup-To nor Distribution, and another sender. What the
  // follow-up takes from them can only come from the ARTICLE reply.
  ScriptedServer server({
      {"GROUP comp.lang.c", Reply::Line("211 1 1 1 comp.lang.c")},
      {"HEAD 1", Reply::Text(Head(1, "q@example", "Question"))},
      {"ARTICLE <q@example>",
       Reply::Text("220 1 <q@example> article\nFrom: Ann <ann@example.net>\nSubject: Question\n"
                   "Newsgroups: comp.lang.c,alt.test\nFollowup-To: alt.test\nDistribution: de\n"
                   "Message-ID: <q@example>\n\nWhy?\n.")},
  });
  AddServer(server);
  Subscribe(server, "comp.lang.c");
  SyncOk({"identity", "Bob", "bob@example.net"});
  SyncOk({"headers"});
  std::string output = SyncOk({"post", "--force", "--followup", "q@example", "comp.lang.c", "Re: Question"}, "Because.\n");
  EXPECT_EQ(Work(server), (Lines{"GROUP comp.lang.c", "HEAD 1", "ARTICLE <q@example>"}));
  // The first line of the output is the outbox name. The second tells the group, which is not the
  // comp.lang.c given on the command line but the one Followup-To asks for.
  std::string name = output.substr(0, output.find('\n'));
  EXPECT_EQ(output, name + "\nNewsgroups: alt.test\n");
  std::string posted = disk::Read(OutboxPath(name));
  for (const char* line : {"\nNewsgroups: alt.test\n", "\nReferences: <q@example>\n", "\nDistribution: de\n"})
    EXPECT_NE(posted.find(line), std::string::npos) << line << posted;
  // The first blank line ends the header, and + 2 steps over both newlines. The quoted text goes
  // before the text from stdin, under the name from the fetched From line.
  EXPECT_EQ(posted.substr(posted.find("\n\n") + 2), "Ann wrote:\n> Why?\n\nBecause.\n");
  // No group of its own is subscribed: the server it was read on posts it.
  EXPECT_EQ(disk::Xattr(OutboxPath(name), "PARCH:PostServer"), server.ServerName() + '\0');
}

TEST_F(SyncScriptedServerTest, AFollowUpToAnArticleThatCanNotBeFetchedWritesNothing) {
  ScriptedServer server({
      {"GROUP comp.lang.c", Reply::Line("211 1 1 1 comp.lang.c")},
      {"HEAD 1", Reply::Text(Head(1, "q@example", "Question"))},
      {"ARTICLE <q@example>", Reply::Line("430 No such article")},
  });
  AddServer(server);
  Subscribe(server, "comp.lang.c");
  SyncOk({"identity", "Bob", "bob@example.net"});
  SyncOk({"headers"});
  ToolResult result = Sync({"post", "--force", "--followup", "q@example", "comp.lang.c", "Re: Question"}, "Because.\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  // Two messages: first why the fetch failed, then what that means for the post.
  EXPECT_EQ(result.err,
            "parchlet-sync: The server refused the body of article 1: 430 No such article\n"
            "parchlet-sync: The article q@example could not be fetched, so no follow-up was written; try again\n");
  // The outbox folder may not exist yet, and is_empty throws on a missing path, so exists has to
  // be asked first.
  EXPECT_TRUE(!fs::exists(OutboxPath()) || fs::is_empty(OutboxPath()));
}

}  // namespace
