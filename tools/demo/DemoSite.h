// SPDX-License-Identifier: GPL-3.0-or-later
// The demo's news: two private INN 2 servers on loopback ports with the
// groups and threads of DemoNews, and a home made ready for the reader
// (identity, both servers, their group lists, subscriptions, a first fetch
// of headers). Stopping the site stops both servers.
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "kit/messaging/SupportDefs.h"
#include "prefs/Identity.h"
#include "tools/innsite/InnServer.h"

class DemoSite {
 public:
  static constexpr size_t kServers = 2;

  // Why the demo can't run here (no INN 2, wrong user), or "".
  static std::string Unavailable() { return InnServer::Unavailable(); }
  // The identity the demo's home posts with.
  static prefs::Identity DemoIdentity();

  // Starts both servers, creates their groups and posts the articles that
  // are there from the start, dated relative to `now`.
  status_t Start(time_t now = std::time(nullptr));
  void Stop();

  // Fills the store of the current home (alldirs): identity, servers,
  // their group lists and the subscriptions; with `fetchHeaders` also the
  // first "Get new headers". False, with Error(), when a step failed.
  bool PrepareHome(bool fetchHeaders);
  // Posts the articles that arrive after the first fetch.
  status_t PostLate(time_t now = std::time(nullptr));

  // "127.0.0.1:PORT" for the first server, "localhost:PORT" for the second.
  std::string ServerName(size_t index) const;
  std::vector<std::string> ServerNames() const;
  InnServer& Server(size_t index) { return inn_[index]; }
  const std::string& Error() const { return error_; }

 private:
  status_t Fail(status_t status, const std::string& text);

  std::array<InnServer, kServers> inn_;
  std::string error_;
};
