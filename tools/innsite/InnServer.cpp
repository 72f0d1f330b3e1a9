// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/innsite/InnServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "kit/net/NetEndpoint.h"
#include "tools/innsite/InnConfig.h"
#include "tools/innsite/Loopback.h"
#include "tools/innsite/NntpTestClient.h"

namespace {

using namespace std::chrono_literals;

const std::string kBin = InnConfig::kBinaries;
// The time-out messages below spell out 30 seconds, so change them together with this value.
constexpr auto kStartTimeout = 30s;
// Longer than the 20 seconds that CreateGroup() gives ctlinnd with -t, so ctlinnd can give up and
// write its own message before it is killed.
constexpr auto kToolTimeout = 30s;

std::string Program(const char* name) {
  return kBin + "/" + name;
}

// Gives the root and everything below it to one user. lchown() changes a symbolic link itself and
// not its target, and the iterator doesn't enter linked folders, so nothing outside the tree
// changes owner.
status_t ChownTree(const std::string& root, uid_t uid, gid_t gid) {
  if (lchown(root.c_str(), uid, gid) != 0)
    return -errno;
  std::error_code failed;
  // The error_code forms keep the iterator from throwing. An error also ends the loop, so failed
  // is looked at again afterwards to tell it from a normal end.
  for (auto it = std::filesystem::recursive_directory_iterator(root, failed);
       !failed && it != std::filesystem::recursive_directory_iterator(); it.increment(failed)) {
    if (lchown(it->path().c_str(), uid, gid) != 0)
      return -errno;
  }
  return failed ? B_ERROR : B_OK;
}

std::string TailOf(const std::string& path, size_t lines) {
  std::ifstream file(path);
  std::vector<std::string> kept;
  for (std::string line; std::getline(file, line);) {
    kept.push_back(line);
    if (kept.size() > lines)
      kept.erase(kept.begin());
  }
  std::string text;
  for (const std::string& line : kept)
    text += "  " + line + "\n";
  return text;
}

// Refuses spaces and control characters, and the comma because it separates the names in a
// Newsgroups header.
bool ValidGroupName(const std::string& name) {
  if (name.empty())
    return false;
  for (char c : name)
    if (c <= ' ' || c == ',' || c == '/' || c == 127)
      return false;
  return true;
}

}  // namespace

InnServer::~InnServer() {
  Stop();
}

// Returns the reason why INN can't run here, or an empty string when it can. ckpasswd is required
// even for a server without login.
std::string InnServer::Unavailable() {
  for (const char* name : {"innd", "nnrpd", "ctlinnd", "makedbz", "auth/passwd/ckpasswd"}) {
    if (access(Program(name).c_str(), X_OK) != 0)
      return "INN 2 is not installed (no " + Program(name) + "); install Debian's inn2";
  }
  if (geteuid() == 0 && getpwnam("news") == nullptr)
    return "running as root but there is no user \"news\" for INN to run as";
  // innd checks its user and group against the built-in "news" before it
  // reads any configuration, so runasuser can't lift that.
  passwd* news = getpwnam("news");
  // Both the effective user and the effective group must be those of news; the right user with
  // another primary group is refused as well.
  if (geteuid() != 0 && (news == nullptr || geteuid() != news->pw_uid || getegid() != news->pw_gid))
    return "INN's innd runs only as user and group \"news\": run the tests as root "
           "(INN then runs as news) or as news";
  return "";
}

// Each step runs only while status is B_OK, so a failure falls through to the single cleanup at
// the end. The order matters: folder, listening socket, configuration with that port, change of
// owner, history database, innd, greeting and last the TLS reader. The two early returns come
// before any of this and leave a running instance alone. After a failed start Stop() has cleared
// root_, so Start() may be called again.
status_t InnServer::Start(const InnOptions& options) {
  if (!root_.empty())
    return Fail(B_NOT_ALLOWED, "this InnServer was already started");
  if (std::string why = Unavailable(); !why.empty())
    return Fail(B_NOT_ALLOWED, why);
  options_ = options;
  status_t status = MakeFolder();
  uint16 port = 0;
  // innd takes the socket over as a socket-activated listener, so no other
  // test can grab the port between choosing it and innd binding it.
  int listener = status == B_OK ? LoopbackListener(port) : -1;
  if (status == B_OK && listener < 0)
    status = Fail(B_ERROR, "can't listen on 127.0.0.1");
  port_ = port;
  InnConfig::Site site{root_, port_};
  std::string configError;
  if (status == B_OK && InnConfig::Write(site, options_, configError) != B_OK)
    status = Fail(B_ERROR, configError);
  // After the configuration is written, so that the new files are covered, and before makedbz,
  // which already runs as news and must be able to write in db.
  if (status == B_OK && runAs_ && ChownTree(root_, runAs_->uid, runAs_->gid) != B_OK)
    status = Fail(B_ERROR, "can't give " + root_ + " to the news user");
  if (status == B_OK && RunTool({Program("makedbz"), "-i", "-o", "-f", root_ + "/db/history"}) != B_OK)
    status = Fail(B_ERROR, "makedbz could not create the history database\n" + LogTail());
  if (status == B_OK)
    status = StartInnd(listener);
  // innd holds its own copy as descriptor 3. If this one stayed open, the port would go on taking
  // connections after innd had died.
  if (listener >= 0)
    close(listener);
  if (status == B_OK)
    status = WaitUntilGreeting();
  if (status == B_OK && !options_.tlsCertificate.empty())
    status = StartTlsReader();
  // The messages with LogTail() are already built here; Stop() removes the logs they quote.
  if (status != B_OK) {
    std::string reason = error_;
    Stop();
    error_ = reason;
  }
  return status;
}

status_t InnServer::MakeFolder() {
  if (geteuid() == 0) {
    // Not checked for null, because Unavailable() has already refused to run as root without a
    // news user. When not root, runAs_ stays empty and the programs run as the current user.
    passwd* news = getpwnam("news");
    runAs_ = ChildProcess::Identity{news->pw_uid, news->pw_gid};
  }
  // Short and under /tmp: INN's control sockets live in it, and socket
  // paths are limited to about 100 bytes; news must be able to reach it.
  char pattern[] = "/tmp/parchlet-inn-XXXXXX";
  // mkdtemp() fills in the X characters in place and makes the folder with mode 0700, so news can
  // enter it only after ChownTree(). root_ is set only on success, so Stop() can't remove a folder
  // that was not made here.
  if (mkdtemp(pattern) == nullptr)
    return Fail(-errno, "can't make a temporary folder in /tmp");
  root_ = pattern;
  return B_OK;
}

status_t InnServer::StartInnd(int listener) {
  // With -f innd stays in the foreground, so the pid in innd_ is the server itself and Running()
  // and Kill() act on it.
  ChildProcess::Options options = ToolOptions({Program("innd"), "-f", "-c", "0"});
  options.outputPath = root_ + "/log/innd.out";
  options.listenSocket = listener;
  options.ownProcessGroup = true;
  // The thread that calls Start() must live as long as the server is needed, since innd is killed
  // when that thread ends.
  options.dieWithParent = true;
  status_t status = innd_.Start(options);
  if (status != B_OK)
    return Fail(status, "can't start innd");
  return B_OK;
}

// A connection alone proves nothing, because the socket was listening before innd started and the
// kernel queues connections on it. Only a greeting shows that INN answers.
status_t InnServer::WaitUntilGreeting() {
  auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // Looked at first in each round, so an innd that rejects its configuration is reported at once
    // and not after the whole time-out.
    if (!innd_.Running())
      return Fail(B_ERROR, "innd ended while starting\n" + LogTail());
    NntpTestClient client(2s);
    if (client.Connect("127.0.0.1", port_)) {
      int code = NntpTestClient::Code(client.Greeting());
      // 200 means that posting is allowed, 201 that it is not; both show a working server. Another
      // greeting ends the wait with an error, without a new try.
      if (code == 200 || code == 201) {
        client.Send("QUIT\r\n");
        return B_OK;
      }
      return Fail(B_ERROR, "INN greeted with \"" + client.Greeting() + "\"\n" + LogTail());
    }
    std::this_thread::sleep_for(50ms);
  }
  return Fail(B_TIMED_OUT, "INN did not greet within 30 seconds\n" + LogTail());
}

// innd hands its readers to nnrpd in clear; implicit TLS needs nnrpd as a
// daemon of its own with -S. It binds the port itself, so the free port
// found here is released just before.
status_t InnServer::StartTlsReader() {
  uint16 port = 0;
  int probe = LoopbackListener(port);
  if (probe < 0)
    return Fail(B_ERROR, "can't find a free port for TLS");
  // Must be closed before nnrpd starts, which could not bind the port otherwise.
  close(probe);
  ChildProcess::Options options = ToolOptions(
      {Program("nnrpd"), "-D", "-f", "-S", "-b", "127.0.0.1", "-p", std::to_string(port)});
  options.outputPath = root_ + "/log/nnrpd-tls.out";
  options.ownProcessGroup = true;
  options.dieWithParent = true;
  if (tlsReader_.Start(options) != B_OK)
    return Fail(B_ERROR, "can't start nnrpd for TLS");
  auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!tlsReader_.Running())
      return Fail(B_ERROR, "nnrpd -S ended while starting\n" + LogTail());
    // A plain TCP connection is enough to show that nnrpd has bound the port; no TLS handshake is
    // tried. tlsPort_ is set only here, so it stays 0 until the reader listens.
    BNetEndpoint probe;
    probe.SetConnectTimeout(2'000'000);
    if (probe.Connect("127.0.0.1", port) == B_OK) {
      tlsPort_ = port;
      return B_OK;
    }
    std::this_thread::sleep_for(50ms);
  }
  return Fail(B_TIMED_OUT, "nnrpd -S did not listen within 30 seconds\n" + LogTail());
}

// May be called more than once and on a server that never started: Kill() does nothing without a
// process, and an empty root_ skips the removal. The processes end first, so that they don't write
// into a folder that is being removed.
void InnServer::Stop() {
  // The instance is thrown away with its folder, so there is nothing a
  // clean shutdown would save; killing the group also ends every nnrpd.
  innd_.Kill();
  tlsReader_.Kill();
  // PARCHLET_KEEP_INN=1 keeps the folder (configuration and logs) for a look.
  if (!root_.empty() && std::getenv("PARCHLET_KEEP_INN") == nullptr) {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // Cleared even when the folder is kept, which allows another Start() with a new folder. For the
  // variable only its presence counts, so PARCHLET_KEEP_INN=0 keeps the folder too.
  root_.clear();
  port_ = 0;
  tlsPort_ = 0;
}

std::string InnServer::ServerName() const {
  return "127.0.0.1:" + std::to_string(port_);
}

// Goes through the running innd, so it works only after Start(). The flag is the one from the
// active file: y allows posting, n refuses it and m means moderated.
status_t InnServer::CreateGroup(const std::string& name, char status) {
  if (!ValidGroupName(name) || (status != 'y' && status != 'n' && status != 'm'))
    return Fail(B_BAD_VALUE, "bad group \"" + name + "\"");
  std::string flag(1, status);
  if (RunTool({Program("ctlinnd"), "-t", "20", "newgroup", name, flag, "parchlet"}) != B_OK)
    return Fail(B_ERROR, "ctlinnd newgroup " + name + " failed\n" + LogTail());
  return B_OK;
}

// Builds what is sent after POST: headers, an empty line, the body and the closing dot. The body's
// lines must end in a bare \n, as each gets its \r\n here. Extra headers are added as they are and
// must be complete lines without a line end.
std::string InnServer::Wire(const InnArticle& article) {
  std::string headers = "From: " + article.from + "\r\nNewsgroups: " + article.newsgroups +
                        "\r\nSubject: " + article.subject + "\r\n";
  // Left out when empty, as are the date and the references; the server adds a Message-ID and a
  // Date of its own to a posted article.
  if (!article.messageId.empty())
    headers += "Message-ID: " + article.messageId + "\r\n";
  if (!article.date.empty())
    headers += "Date: " + article.date + "\r\n";
  if (!article.references.empty())
    headers += "References: " + article.references + "\r\n";
  for (const std::string& line : article.extraHeaders)
    headers += line + "\r\n";
  std::string wire = headers + "\r\n";
  size_t start = 0;
  while (start < article.body.size()) {
    size_t end = article.body.find('\n', start);
    if (end == std::string::npos)
      end = article.body.size();
    std::string line = article.body.substr(start, end - start);
    // A line that starts with a dot gets a second one, because a dot alone ends the article. The
    // body "a\n.b" goes out as "a", "..b" and the final ".".
    wire += (!line.empty() && line.front() == '.' ? "." : "") + line + "\r\n";
    // Steps over the \n. A body that ends in \n therefore gets no extra empty line, and an empty
    // body never enters the loop.
    start = end + 1;
  }
  return wire + ".\r\n";
}

status_t InnServer::Post(const InnArticle& article) {
  return PostEach(1, [&](int) { return article; });
}

// Sends all articles over one connection and asks the callback for each just before it is sent,
// with numbers from 1 to count. The first refusal ends the run, and the articles accepted before
// it stay on the server.
status_t InnServer::PostEach(int count, const std::function<InnArticle(int)>& article) {
  NntpTestClient client;
  if (!client.Connect("127.0.0.1", port_))
    return Fail(B_ERROR, "can't reach INN on port " + std::to_string(port_));
  if (options_.requireLogin) {
    std::string reply = client.Login(options_.user, options_.password);
    // The codes expected in turn are 281 for an accepted login, 340 for "send the article" and 240
    // for an article that was taken.
    if (NntpTestClient::Code(reply) != 281)
      return Fail(B_PERMISSION_DENIED, "login for posting refused: " + reply);
  }
  for (int number = 1; number <= count; ++number) {
    std::string reply = client.Command("POST");
    if (NntpTestClient::Code(reply) != 340)
      return Fail(B_NOT_ALLOWED, "POST refused: " + reply);
    if (!client.Send(Wire(article(number))))
      return Fail(B_ERROR, "connection lost while posting");
    reply = client.ReadLine().value_or("");
    if (NntpTestClient::Code(reply) != 240)
      return Fail(B_ERROR, "article " + std::to_string(number) + " refused: " + reply);
  }
  return B_OK;
}

// Returns the article with \n line ends, or an empty string with the reason in error_. The message
// ID is sent as given, so it needs its angle brackets.
std::string InnServer::FetchArticle(const std::string& messageId) {
  NntpTestClient client;
  if (!client.Connect("127.0.0.1", port_)) {
    Fail(B_ERROR, "can't reach INN on port " + std::to_string(port_));
    return "";
  }
  // The reply isn't looked at here; after a refused login the ARTICLE command fails and its reply
  // goes into the error.
  if (options_.requireLogin)
    client.Login(options_.user, options_.password);
  std::string reply = client.Command("ARTICLE " + messageId);
  if (NntpTestClient::Code(reply) != 220) {
    Fail(B_ENTRY_NOT_FOUND, "ARTICLE " + messageId + ": " + reply);
    return "";
  }
  std::string text;
  for (const std::string& line : client.ReadBlock().value_or(std::vector<std::string>{}))
    text += line + "\n";
  return text;
}

// Keeps the text and passes the status through, so that a caller can record and return an error in
// one statement. A newer error replaces the older one.
status_t InnServer::Fail(status_t status, std::string text) {
  error_ = std::move(text);
  return status;
}

std::vector<std::string> InnServer::Environment() const {
  // INNCONF leads the INN programs to the private inn.conf; without it they would read the
  // system's. The child gets no other variables from the test's own environment.
  return {"INNCONF=" + root_ + "/etc/inn.conf", "PATH=" + kBin + ":/usr/bin:/bin",
          "HOME=" + root_, "LANG=C"};
}

// The common base for the INN programs: private environment, news user and log file. StartInnd()
// and StartTlsReader() change the output path and add the settings for a long-running process.
ChildProcess::Options InnServer::ToolOptions(std::vector<std::string> argv) const {
  ChildProcess::Options options;
  options.argv = std::move(argv);
  options.environment = Environment();
  options.outputPath = root_ + "/log/tools.out";
  options.runAs = runAs_;
  return options;
}

status_t InnServer::RunTool(std::vector<std::string> argv) {
  std::optional<int> status = ChildProcess::Run(ToolOptions(std::move(argv)), kToolTimeout);
  // A time-out, a program that could not be started and a non-zero exit all become B_ERROR; what
  // the tool printed is in tools.out.
  return status && *status == 0 ? B_OK : B_ERROR;
}

// Takes up to 15 lines from each log that has any. It reads below root_, so it must be called
// before Stop() clears that.
std::string InnServer::LogTail() const {
  std::string tail;
  for (const char* log : {"innd.out", "errlog", "tools.out", "nnrpd-tls.out"}) {
    std::string lines = TailOf(root_ + "/log/" + log, 15);
    if (!lines.empty())
      tail += std::string(log) + ":\n" + lines;
  }
  return tail;
}
