// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-sync killed with SIGKILL at a spread of moments during headers,
// body, bodies, subscribe, import-newsrc, post and send: whatever moment it
// dies at, the store shows only whole articles and whole groups, each
// article file is the old one or the whole new one, no cut body counts as
// stored, no cut article is sent, and no article reaches the server twice.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "tests/support/DelayProxy.h"
#include "tests/support/InnServer.h"
#include "tests/support/NntpTestClient.h"
#include "tests/support/ScriptedServer.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Reply = ScriptedReply;
using Clock = std::chrono::steady_clock;

constexpr const char* kGroup = "misc.test";

std::string Nul(const std::string& text) { return text + '\0'; }

class SyncKillTest : public ToolHomeTest {
 protected:
  // Starts parchlet-sync in the home folder, stdin from `input` (or
  // nothing), and kills it `after` later. True when it was still running
  // then, so that the kill really cut it short.
  bool KillDuring(const std::vector<std::string>& arguments, std::chrono::milliseconds after,
                  const std::string& input = "") const {
    pid_t child = fork();
    if (child == 0) Exec(arguments, input);
    std::this_thread::sleep_for(after);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // How long a whole run takes, so that the kills spread over it.
  std::chrono::milliseconds Duration(const std::vector<std::string>& arguments, const std::string& input = "") const {
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child == 0) Exec(arguments, input);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a whole run failed";
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  }

  // The moments to kill at: `count` of them, spread over a run of `run`.
  static std::vector<std::chrono::milliseconds> Moments(std::chrono::milliseconds run, int count) {
    std::vector<std::chrono::milliseconds> moments;
    for (int i = 0; i < count; ++i) moments.push_back(run * (i + 1) / (count + 1));
    return moments;
  }

  // Tries `kill` at each moment and counts the runs it cut short. Runs go
  // faster than the one measured when the machine's load drops: while too
  // few were cut, it tries again at moments half as late, up to three
  // times more.
  static int KillAt(std::vector<std::chrono::milliseconds> moments, int enough,
                    const std::function<int(std::chrono::milliseconds)>& kill) {
    int killed = 0;
    for (int round = 0; round < 4 && killed < enough; ++round) {
      for (std::chrono::milliseconds moment : moments) {
        SCOPED_TRACE(moment.count());
        killed += kill(moment);
      }
      for (std::chrono::milliseconds& moment : moments) moment /= 2;
    }
    return killed;
  }

  void AddAndSubscribe(const std::string& server) {
    SyncOk({"add-server", server});
    SyncOk({"subscribe", "--force", server, kGroup});
  }

  std::string GroupPath(const std::string& file = "") const { return NewsPath(std::string(kGroup) + "/" + file); }

  // Every article file the group folder shows has all of its attributes.
  void ExpectOnlyWholeArticles() const {
    std::vector<std::string> broken;
    for (const auto& entry : fs::directory_iterator(GroupPath())) {
      std::string name = entry.path().filename();
      if (name[0] == '.') continue;  // hidden: no list shows it
      if (!IsWhole(entry.path())) broken.push_back(name);
    }
    EXPECT_TRUE(broken.empty()) << broken.size() << " broken, the first " << broken.front();
  }

  static bool IsWhole(const std::string& path) {
    return disk::Xattr(path, "mime_type") == "message/news" && disk::Xattr(path, "NEWS:newsgroup") == Nul(kGroup) &&
           disk::Xattr(path, "NEWS:state") == Nul("unread") &&
           disk::Xattr(path, "NEWS:msgnumber").value_or("").size() == 4 && disk::Xattr(path, "PARCH:msgid") &&
           disk::Xattr(path, "PARCH:location") && disk::Xattr(path, "NEWS:subject");
  }

  void KillHeadersAnywhere(ScriptedServer& server, int articles,
                           const std::function<void(int32)>& goesOn = nullptr);

  int32 LastArticle() const {
    std::string raw = disk::Xattr(GroupPath(), "PARCH:LastArticle").value_or("");
    int32 number = -1;
    if (raw.size() == sizeof number) std::memcpy(&number, raw.data(), sizeof number);
    return number;
  }
  // The group's number never passes an article that is not stored (the
  // servers of these tests have every number).
  void ExpectStoredUpToTheNumber() const {
    const int32 last = LastArticle();
    int32 missing = 0;
    for (int32 n = 1; n <= last && missing == 0; ++n)
      if (!fs::exists(GroupPath("art" + std::to_string(n) + "@example.net"))) missing = n;
    EXPECT_EQ(missing, 0) << "the number " << last << " passes article " << missing << ", which is not stored";
  }

  // Every folder a list shows (all but the hidden staged ones) is the
  // outbox or a whole group: one without its attributes would block the
  // group for ever.
  void ExpectOnlyWholeGroups() const {
    std::vector<std::string> broken;
    for (const auto& entry : fs::directory_iterator(NewsPath())) {
      std::string name = entry.path().filename();
      if (name == "out" || name[0] == '.') continue;
      if (!disk::Xattr(entry.path(), "PARCH:Server") || !disk::Xattr(entry.path(), "PARCH:LastArticle"))
        broken.push_back(name);
    }
    EXPECT_TRUE(broken.empty()) << broken.size() << " without attributes, the first " << broken.front();
  }
  void ExpectNothingStaged() const {
    for (const std::string& name : Entries(NewsPath())) EXPECT_NE(name[0], '.') << name;
  }

  std::vector<std::string> Entries(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 protected:
  [[noreturn]] void Exec(const std::vector<std::string>& arguments, const std::string& input) const {
    int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (chdir(Home().c_str()) != 0) _exit(126);
    std::vector<std::string> words = arguments;
    std::string program = PARCHLET_SYNC_PATH;
    std::vector<char*> argv{program.data()};
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
};

std::string OverviewLines(int first, int last) {
  std::string lines;
  for (int n = first; n <= last; ++n)
    lines += std::to_string(n) + "\tarticle " + std::to_string(n) + "\tposter@example.net\t\t<art" +
             std::to_string(n) + "@example.net>\t\t100\t3\r\n";
  return lines;
}

// OVER for every range a fetch going on after `noted` may ask: a first
// range of either size (the one sent with GROUP is smaller on a short
// round trip), the whole ones after it.
void ServeOverviewsAfter(ScriptedServer& server, int noted, int last) {
  for (int firstSize : {500, 2000})
    for (int from = noted + 1, size = firstSize; from <= last; from += size, size = 2000) {
      const int to = std::min(from + size - 1, last);
      server.On("OVER " + std::to_string(from) + "-" + std::to_string(to),
                Reply::Raw("224 overview follows\r\n" + OverviewLines(from, to) + ".\r\n"));
    }
}

std::string Head(int number) {
  std::string id = "art" + std::to_string(number) + "@example.net";
  return "221 " + std::to_string(number) + " <" + id + "> head\nFrom: poster@example.net\nSubject: article " +
         std::to_string(number) + "\nMessage-ID: <" + id + ">\n.";
}

// Runs headers of `articles` new articles from `server`, killed at a
// spread of moments, then once to the end; `goesOn` hears where that run
// goes on from.
void SyncKillTest::KillHeadersAnywhere(ScriptedServer& server, int articles,
                                       const std::function<void(int32)>& goesOn) {
  AddAndSubscribe(server.ServerName());
  auto fromTheStart = [&] {
    fs::remove_all(GroupPath());
    SyncOk({"subscribe", "--force", server.ServerName(), kGroup});
    disk::SetXattr(GroupPath(), "PARCH:LastArticle", std::string(4, '\0'));
  };
  fromTheStart();
  std::chrono::milliseconds run = Duration({"headers"});

  int killed = KillAt(Moments(run, 12), 3, [&](std::chrono::milliseconds moment) {
    fromTheStart();
    bool cut = KillDuring({"headers"}, moment);
    ExpectOnlyWholeArticles();
    ExpectStoredUpToTheNumber();
    return cut;
  });
  EXPECT_GE(killed, 3) << "too few kills landed inside a run";

  // What the last kill left is mended by the next run.
  if (goesOn) goesOn(LastArticle());
  SyncOk({"headers"});
  ExpectOnlyWholeArticles();
  std::vector<std::string> names = Entries(GroupPath());
  EXPECT_EQ(names.size(), size_t(articles)) << "a leftover or a lost article";
  for (const std::string& name : names) EXPECT_NE(name[0], '.') << name;
}

TEST_F(SyncKillTest, HeadersKilledAnywhereLeaveOnlyWholeArticles) {
  // Many replies at once, so that storing takes most of a run and a kill
  // mostly lands inside the store of some article.
  constexpr int kArticles = 1500;
  ScriptedServer server({{"GROUP misc.test", Reply::Line("211 1500 1 1500 misc.test")}});
  for (int n = 1; n <= kArticles; ++n) server.On("HEAD " + std::to_string(n), Reply::Text(Head(n)));
  KillHeadersAnywhere(server, kArticles);
}

// The same from overview lines, stored on threads of their own while the
// reply is read.
TEST_F(SyncKillTest, HeadersByOverviewKilledAnywhereLeaveOnlyWholeArticles) {
  constexpr int kArticles = 6000;
  ScriptedServer server({{"GROUP misc.test", Reply::Line("211 6000 1 6000 misc.test")},
                         {"CAPABILITIES", Reply::Text("101 capability list\nVERSION 2\nREADER\nOVER\n.")}});
  for (int first = 1; first <= kArticles; first += 2000) {
    std::string reply = "224 overview follows\n";
    for (int n = first; n < first + 2000; ++n)
      reply += std::to_string(n) + "\tarticle " + std::to_string(n) + "\tposter@example.net\t\t<art" +
               std::to_string(n) + "@example.net>\t\t100\t3\n";
    server.On("OVER " + std::to_string(first) + "-" + std::to_string(first + 1999), Reply::Text(reply + "."));
  }
  KillHeadersAnywhere(server, kArticles, [&](int32 noted) { ServeOverviewsAfter(server, noted, kArticles); });
}


// A fetch that never reaches its group's end (a cron job with a short
// limit, killed every time) still moves on: its number is noted as it
// goes, and the next run goes on from there.
TEST_F(SyncKillTest, AFetchAlwaysKilledBeforeTheGroupEndsStillMovesOn) {
  ScriptedServer server({{"GROUP misc.test", Reply::Line("211 3000 1 3000 misc.test")},
                         {"CAPABILITIES", Reply::Text("101 capability list\nVERSION 2\nREADER\nOVER\n.")}});
  // 1600 lines, and then nothing: the run waits until it is killed. The
  // last hundred are held until the writers have stored the rest, however
  // far behind the reader a loaded machine leaves them.
  server.On("OVER 1-500", Reply::Raw("224 overview follows\r\n" + OverviewLines(1, 500) + ".\r\n"));
  const std::string first = "224 overview follows\r\n" + OverviewLines(501, 1500);
  auto caughtUp = std::make_shared<ReplyGate>();
  server.On("OVER 501-2500",
            Reply::Raw(first + OverviewLines(1501, 1600)).SplitAt({first.size()}, 0ms).HeldBy(caughtUp, 1));
  AddAndSubscribe(server.ServerName());
  disk::SetXattr(GroupPath(), "PARCH:LastArticle", std::string(4, '\0'));

  pid_t child = fork();
  if (child == 0) Exec({"headers"}, "");
  Clock::time_point start = Clock::now();
  while (Entries(GroupPath()).size() < 1500 && Clock::now() - start < 30s) std::this_thread::sleep_for(10ms);
  caughtUp->Open();
  // Every article that came is stored, and the number was noted on the way.
  while ((LastArticle() < 1000 || Entries(GroupPath()).size() < 1600) && Clock::now() - start < 30s)
    std::this_thread::sleep_for(10ms);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // Noted after 1000 articles, once the writers stored them (or sooner,
  // after 2 s on a slow machine, and again then).
  const int32 noted = LastArticle();
  EXPECT_GE(noted, 500);
  EXPECT_LE(noted, 1600);
  ExpectOnlyWholeArticles();
  ExpectStoredUpToTheNumber();

  // The early range (500 on loopback) and the rest.
  const int32 split = noted + 500;
  server.On("OVER " + std::to_string(noted + 1) + "-" + std::to_string(split),
            Reply::Raw("224 overview follows\r\n" + OverviewLines(noted + 1, split) + ".\r\n"));
  server.On("OVER " + std::to_string(split + 1) + "-3000",
            Reply::Raw("224 overview follows\r\n" + OverviewLines(split + 1, 3000) + ".\r\n"));
  SyncOk({"headers"});
  EXPECT_EQ(LastArticle(), 3000);
  EXPECT_EQ(Entries(GroupPath()).size(), 3000u);
}

// The header lines of Head(number), as the server's header block.
std::string HeaderLines(int number) {
  std::string head = Head(number);
  return head.substr(head.find('\n') + 1, head.size() - head.find('\n') - 2);
}

std::string LongBody(int lines) {
  std::string body;
  for (int line = 1; line <= lines; ++line) body += "Line " + std::to_string(line) + " of a long body.\n";
  return body;
}

Reply Article(int number, const std::string& body) {
  std::string id = "art" + std::to_string(number) + "@example.net";
  return Reply::Text("220 " + std::to_string(number) + " <" + id + "> article\n" + HeaderLines(number) + "\n" + body +
                     ".")
      .InPiecesOf(4096, 10ms);
}

TEST_F(SyncKillTest, ABodyKilledAnywhereIsNeverLocalUntilWhole) {
  const std::string body = LongBody(3000);
  ScriptedServer server({
      {"GROUP misc.test", Reply::Line("211 1 1 1 misc.test")},
      {"HEAD 1", Reply::Text(Head(1))},
      {"ARTICLE <art1@example.net>", Article(1, body)},
  });
  AddAndSubscribe(server.ServerName());
  SyncOk({"headers"});
  const std::string path = GroupPath("art1@example.net");
  const std::string header = disk::Read(path);
  ASSERT_EQ(header, HeaderLines(1));
  std::chrono::milliseconds run = Duration({"body", "--keep-unread", kGroup, "art1@example.net"});
  ASSERT_TRUE(disk::Read(path) == header + "\n" + body);
  fs::resize_file(path, header.size());
  disk::SetXattr(path, "PARCH:location", Nul("remote"));

  int killed = KillAt(Moments(run, 8), 2, [&](std::chrono::milliseconds moment) {
    bool cut = KillDuring({"body", "--keep-unread", kGroup, "art1@example.net"}, moment);
    EXPECT_TRUE(IsWhole(path)) << "the attributes went";
    if (disk::Xattr(path, "PARCH:location") == Nul("local")) {
      EXPECT_TRUE(disk::Read(path) == header + "\n" + body) << "a cut body counts as stored";
      fs::resize_file(path, header.size());
      disk::SetXattr(path, "PARCH:location", Nul("remote"));
    } else {
      EXPECT_EQ(disk::Xattr(path, "PARCH:location"), Nul("remote"));
      EXPECT_TRUE(disk::Read(path) == header) << "the stored file was changed before the article was whole";
    }
    return cut;
  });
  EXPECT_GE(killed, 2) << "too few kills landed inside a run";

  EXPECT_TRUE(SyncOk({"body", "--keep-unread", kGroup, "art1@example.net"}) == body);
  EXPECT_TRUE(disk::Read(path) == header + "\n" + body) << "the body is not stored exactly once";
  EXPECT_EQ(disk::Xattr(path, "PARCH:location"), Nul("local"));
  // Nothing the killed runs half wrote is left after the next body.
  EXPECT_EQ(Entries(GroupPath()), std::vector<std::string>{"art1@example.net"});
}

TEST_F(SyncKillTest, BodiesKilledAnywhereLeaveEachArticleOldOrWhole) {
  constexpr int kArticles = 12;
  const std::string body = LongBody(400);
  ScriptedServer server({{"GROUP misc.test", Reply::Line("211 12 1 12 misc.test")}});
  for (int n = 1; n <= kArticles; ++n) {
    server.On("HEAD " + std::to_string(n), Reply::Text(Head(n)));
    server.On("ARTICLE <art" + std::to_string(n) + "@example.net>", Article(n, body));
  }
  AddAndSubscribe(server.ServerName());
  SyncOk({"headers"});
  auto path = [&](int n) { return GroupPath("art" + std::to_string(n) + "@example.net"); };
  auto forget = [&] {
    for (int n = 1; n <= kArticles; ++n) {
      fs::resize_file(path(n), HeaderLines(n).size());
      disk::SetXattr(path(n), "PARCH:location", Nul("remote"));
    }
  };
  std::chrono::milliseconds run = Duration({"bodies", kGroup});
  forget();

  int killed = KillAt(Moments(run, 6), 2, [&](std::chrono::milliseconds moment) {
    bool cut = KillDuring({"bodies", kGroup}, moment);
    for (int n = 1; n <= kArticles; ++n) {
      EXPECT_TRUE(IsWhole(path(n))) << n;
      bool local = disk::Xattr(path(n), "PARCH:location") == Nul("local");
      EXPECT_TRUE(disk::Read(path(n)) == (local ? HeaderLines(n) + "\n" + body : HeaderLines(n))) << n;
    }
    forget();
    return cut;
  });
  EXPECT_GE(killed, 2) << "too few kills landed inside a run";

  SyncOk({"bodies", kGroup});
  for (int n = 1; n <= kArticles; ++n) EXPECT_TRUE(disk::Read(path(n)) == HeaderLines(n) + "\n" + body) << n;
  std::vector<std::string> names = Entries(GroupPath());
  EXPECT_EQ(names.size(), size_t(kArticles)) << "a leftover of a killed run";
}

TEST_F(SyncKillTest, SubscribeKilledAnywhereLeavesAWholeGroupOrNone) {
  SyncOk({"add-server", "news"});
  const std::vector<std::string> subscribe{"subscribe", "--force", "--backlog", "100", "news", kGroup};
  std::chrono::milliseconds run = Duration(subscribe);
  fs::remove_all(GroupPath());
  int killed = 0;
  for (std::chrono::milliseconds moment : Moments(run, 25)) {
    SCOPED_TRACE(moment.count());
    killed += KillDuring(subscribe, moment);
    ExpectOnlyWholeGroups();
    if (fs::exists(GroupPath())) {
      EXPECT_EQ(disk::Xattr(GroupPath(), "PARCH:Backlog"), std::string("d\0\0\0", 4));
      fs::remove_all(GroupPath());
    }
  }
  EXPECT_GE(killed, 5) << "too few kills landed inside a run";
  SyncOk(subscribe);
  ExpectOnlyWholeGroups();
  ExpectNothingStaged();
  EXPECT_EQ(SyncOk({"subscriptions"}), std::string(kGroup) + "\n");
}

TEST_F(SyncKillTest, ImportNewsrcKilledAnywhereLeavesOnlyWholeGroups) {
  SyncOk({"add-server", "news"});
  constexpr int kGroups = 1500;
  std::string text;
  for (int i = 0; i < kGroups; ++i) text += "kill.group" + std::to_string(i) + ": 1-" + std::to_string(i + 1) + "\n";
  const std::string newsrc = Home() + "/newsrc";
  disk::Write(newsrc, text);
  const std::vector<std::string> import{"import-newsrc", "news", newsrc};
  std::chrono::milliseconds run = Duration(import);
  for (const std::string& name : Entries(NewsPath()))
    if (name != "out") fs::remove_all(NewsPath(name));

  int killed = 0;
  for (std::chrono::milliseconds moment : Moments(run, 12)) {
    SCOPED_TRACE(moment.count());
    killed += KillDuring(import, moment);
    ExpectOnlyWholeGroups();
  }
  EXPECT_GE(killed, 3) << "too few kills landed inside a run";
  // The next import takes the groups that were not subscribed yet.
  SyncOk(import);
  ExpectOnlyWholeGroups();
  ExpectNothingStaged();
  EXPECT_EQ(Entries(NewsPath()).size(), size_t(kGroups) + 1);
  EXPECT_EQ(disk::Xattr(NewsPath("kill.group99"), "PARCH:LastArticle"), std::string("d\0\0\0", 4));
}

TEST_F(SyncKillTest, APostKilledAnywhereLeavesNoCutArticleToSend) {
  ScriptedServer server({{"POST", Reply::Line("340 send it")}});
  AddAndSubscribe(server.ServerName());
  SyncOk({"identity", "Ann", "ann@example.net"});
  std::string body;
  while (body.size() < 4 * 1024 * 1024) body += "A line of a large body, long enough to take a while.\n";
  const std::string input = Home() + "/body.txt";
  disk::Write(input, body);
  std::chrono::milliseconds run = Duration({"post", "--force", kGroup, "Large"}, input);
  fs::remove_all(OutboxPath());
  fs::create_directory(OutboxPath());

  // Reading the body from stdin takes most of a run and the writing comes
  // at its end: half the kills spread over the run, half crowd at its end.
  int killed = KillAt(Moments(run, 8), 3, [&](std::chrono::milliseconds moment) {
    return int(KillDuring({"post", "--force", kGroup, "Large"}, moment, input)) +
           int(KillDuring({"post", "--force", kGroup, "Large"}, run * 7 / 10 + moment * 4 / 10, input));
  });
  EXPECT_GE(killed, 3) << "too few kills landed inside a run";
  for (const std::string& name : Entries(OutboxPath())) {
    if (name[0] == '.') continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(disk::Xattr(OutboxPath(name), "NEWS:state"), Nul("pending"));
    std::string content = disk::Read(OutboxPath(name));
    EXPECT_TRUE(content.size() > body.size() && content.compare(content.size() - body.size(), body.size(), body) == 0)
        << "a cut article is visible";
  }

  SyncOk({"send"});
  for (const std::string& article : server.Articles())
    EXPECT_GT(article.size(), body.size()) << "a cut article was posted";
}

// Through a delay, a kill often lands after the server took the article
// and before its 240 arrived; the repeat must be refused as a duplicate.
TEST_F(SyncKillTest, SendKilledAnywherePostsEachArticleOnce) {
  if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  InnServer inn;
  ASSERT_EQ(inn.Start({.groups = {kGroup}}), B_OK) << inn.Error();
  DelayProxy proxy(inn.Port(), 60ms);
  AddAndSubscribe(proxy.ServerName());
  SyncOk({"identity", "Ann", "ann@example.net"});
  constexpr int kArticles = 4;
  std::vector<std::string> names;
  for (int i = 1; i <= kArticles; ++i) {
    std::string name =
        SyncOk({"post", "--force", kGroup, "Article " + std::to_string(i)}, "Body " + std::to_string(i) + "\n");
    name.pop_back();
    names.push_back(name);
  }
  // A whole run through the delay: greeting and MODE READER, then POST and
  // the article for each, a round trip each.
  const std::chrono::milliseconds run = 60ms * 2 * (2 + 2 * kArticles);

  int killed =
      KillAt(Moments(run, 10), 2, [&](std::chrono::milliseconds moment) { return KillDuring({"send"}, moment); });
  EXPECT_GE(killed, 2) << "too few kills landed inside a run";

  SyncOk({"send"});
  for (const std::string& name : names) EXPECT_EQ(disk::Xattr(OutboxPath(name), "NEWS:state"), Nul("sent")) << name;
  NntpTestClient client;
  ASSERT_TRUE(client.Connect("127.0.0.1", inn.Port()));
  std::string group = client.Command(std::string("GROUP ") + kGroup);
  EXPECT_EQ(group.substr(0, 6), "211 " + std::to_string(kArticles) + " ") << group;
}

}  // namespace
