// SPDX-License-Identifier: GPL-3.0-or-later
// A private INN 2 news server for the tests and the demo: its own configuration, spool,
// database and run folders in a new temporary folder, listening on a free
// port of 127.0.0.1, started by the test and stopped (and its folder
// removed) by the destructor. Readers get nnrpd directly (no peers are
// configured), so the greeting is nnrpd's "200"/"201" and MODE READER
// answers 200 as well.
//
//   if (std::string why = InnServer::Unavailable(); !why.empty())
//     GTEST_SKIP() << why;
//   InnServer inn;
//   ASSERT_EQ(B_OK, inn.Start({.groups = {"test.a"}})) << inn.Error();
//   ASSERT_EQ(B_OK, inn.Post({.newsgroups = "test.a", .messageId = "<1@t>",
//                             .subject = "Hello", .body = "text\n"})) << inn.Error();
//   engine.Connect(inn.ServerName());   // "127.0.0.1:PORT"
//
// innd runs only as user "news": run as root, the fixture starts INN as
// news and gives the folder to news; run as news, it just starts it; any
// other user gets a reason from Unavailable().
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/messaging/SupportDefs.h"
#include "tools/innsite/ChildProcess.h"

struct InnOptions {
  // Groups that exist from the start (status "y": posting allowed).
  std::vector<std::string> groups{};
  // The first article number of some of those groups, where it is not 1:
  // a group whose numbers start high, as on a server with a long past.
  std::map<std::string, int64> firstNumbers{};
  // Readers must log in with AUTHINFO USER/PASS before anything else
  // (480 until then); a wrong password gets 481.
  bool requireLogin = false;
  std::string user = "reader";
  std::string password = "secret";
  // PEM paths of a server certificate, its key and the CA that issued it.
  // With a certificate, INN offers STARTTLS on Port(), and a second nnrpd
  // serves implicit TLS on TlsPort().
  std::string tlsCertificate{};
  std::string tlsKey{};
  std::string tlsCa{};
};

// An article to seed; it goes in through the server's posting path, so
// history, overview and article numbers are INN's own.
struct InnArticle {
  std::string newsgroups{}; // "test.a" or "test.a,test.b"
  std::string messageId{};  // with its angle brackets; empty: INN makes one
  std::string subject = "Test article";
  std::string from = "Tester <tester@example.test>";
  std::string date{};       // "Mon, 01 Jan 2001 10:00:00 +0000"; empty: now
  std::string references{}; // "<a@b> <c@d>"; empty: none
  std::vector<std::string> extraHeaders{};  // whole lines, "Name: value"
  std::string body = "Body.\n";           // lines ending in "\n"
};

class InnServer {
 public:
  InnServer() = default;
  ~InnServer();
  InnServer(const InnServer&) = delete;
  InnServer& operator=(const InnServer&) = delete;

  // Why no private INN can run here, or "" when it can (for GTEST_SKIP).
  static std::string Unavailable();

  // Builds the folder, starts innd and waits until a reader is greeted.
  status_t Start(const InnOptions& options = {});
  // Shuts innd down (ctlinnd, then a kill) and removes the folder.
  void Stop();
  bool Running() { return innd_.Running(); }

  uint16 Port() const { return port_; }
  std::string ServerName() const;
  // The implicit TLS port, 0 without a certificate.
  uint16 TlsPort() const { return tlsPort_; }
  const std::string& Folder() const { return root_; }
  const InnOptions& Options() const { return options_; }
  // What the last failing call said: the reply or the log lines.
  const std::string& Error() const { return error_; }

  // ctlinnd newgroup; status 'y' (posting), 'n' (no posting), 'm' (moderated).
  status_t CreateGroup(const std::string& name, char status = 'y');
  // Posts over NNTP (logging in first when a login is required); B_OK on 240.
  status_t Post(const InnArticle& article);
  // Posts `count` articles, article(1) to article(count), over one
  // connection; stops at the first refusal.
  status_t PostEach(int count, const std::function<InnArticle(int)>& article);
  // ARTICLE <messageId> over a plain socket: the lines of the article,
  // dots unstuffed, each ending in "\n"; "" when the server has none.
  std::string FetchArticle(const std::string& messageId);

  // The article text that Post sends, each line ending in "\r\n", dots
  // stuffed, with the ".\r\n" end line.
  static std::string Wire(const InnArticle& article);

 private:
  status_t Fail(status_t status, std::string text);
  status_t MakeFolder();
  status_t StartInnd(int listener);
  status_t WaitUntilGreeting();
  status_t StartTlsReader();
  status_t RunTool(std::vector<std::string> argv);
  ChildProcess::Options ToolOptions(std::vector<std::string> argv) const;
  std::string LogTail() const;
  std::vector<std::string> Environment() const;

  InnOptions options_;
  std::string root_;
  uint16 port_ = 0;
  uint16 tlsPort_ = 0;
  std::string error_;
  std::optional<ChildProcess::Identity> runAs_;
  ChildProcess innd_;
  ChildProcess tlsReader_;
};
