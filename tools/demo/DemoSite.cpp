// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demo/DemoSite.h"

#include "prefs/ServerList.h"
#include "prefs/Subscriptions.h"
#include "tools/demo/DemoNews.h"
#include "tools/parchlet-sync/Commands.h"
#include "tools/parchlet-sync/SyncSession.h"

// Runs the demo's news servers and fills a home from them, pairing each entry of inn_ with the
// DemoNews server of the same index. Start comes first, because the names used later contain the
// ports; PrepareHome then sets up the home, and PostLate follows it so that its articles miss the
// first fetch. A step that fails leaves its reason in error_ through Fail.
prefs::Identity DemoSite::DemoIdentity() {
  return {"Pat Newcomer", "Parchlet demo", "pat@demo.parchlet"};
}

status_t DemoSite::Start(time_t now) {
  const std::vector<DemoServer>& servers = DemoNews::Servers();
  for (size_t i = 0; i < kServers; ++i) {
    InnServer& inn = inn_[i];
    // The groups must exist before the articles that name them are posted.
    if (status_t status = inn.Start({.groups = servers[i].groups}); status != B_OK)
      return Fail(status, "could not start news server " + std::to_string(i + 1) + ": " + inn.Error());
    if (status_t status = DemoNews::Post(inn, servers[i], servers[i].articles, now); status != B_OK)
      return Fail(status, "could not seed news server " + std::to_string(i + 1) + ": " + inn.Error());
  }
  return B_OK;
}

void DemoSite::Stop() {
  for (InnServer& inn : inn_) inn.Stop();
}

bool DemoSite::PrepareHome(bool fetchHeaders) {
  const std::vector<DemoServer>& servers = DemoNews::Servers();
  SyncSession session;
  bool done = session.Guard([&] {
    prefs::SavePreferences(DemoIdentity());
    for (size_t i = 0; i < kServers; ++i) {
      prefs::AddServer(ServerName(i));
      Arguments list;
      list.words = {ServerName(i)};
      // The group list is asked for under the same name the server was added with.
      GetListCommand(session, list);
      for (const std::string& group : servers[i].subscribed) prefs::Subscribe(ServerName(i), group);
    }
    // Runs once, after the loop has entered both servers and their subscriptions.
    if (fetchHeaders) HeadersCommand(session, Arguments{});
  });
  // A step can fail in two ways: Guard returns false, or the session ends with a nonzero exit
  // code.
  if (!done || session.ExitCode() != 0) {
    Fail(B_ERROR, "could not prepare the demo's home (the lines above say why)");
    return false;
  }
  return true;
}

status_t DemoSite::PostLate(time_t now) {
  const std::vector<DemoServer>& servers = DemoNews::Servers();
  for (size_t i = 0; i < kServers; ++i) {
    if (status_t status = DemoNews::Post(inn_[i], servers[i], servers[i].late, now); status != B_OK)
      return Fail(status, "could not post to news server " + std::to_string(i + 1) + ": " + inn_[i].Error());
  }
  return B_OK;
}

// The index must be below kServers, and the server started, for its port to be in the name.
std::string DemoSite::ServerName(size_t index) const {
  // One server by address, the other by name: the reader lists both.
  std::string host = index == 0 ? "127.0.0.1" : "localhost";
  return host + ":" + std::to_string(inn_[index].Port());
}

std::vector<std::string> DemoSite::ServerNames() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < kServers; ++i) names.push_back(ServerName(i));
  return names;
}

// Hands the status back, so that a caller can record the reason and return in one statement.
status_t DemoSite::Fail(status_t status, const std::string& text) {
  error_ = text;
  return status;
}
