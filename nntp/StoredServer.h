// SPDX-License-Identifier: GPL-3.0-or-later
// A ServerProfile from the store: the server file's connection settings
// and login, and what the cache knows of the server.
#pragma once

#include <optional>
#include <string>

#include "nntp/ServerProfile.h"

class StoredServer : public ServerProfile {
 public:
  explicit StoredServer(std::string server) : server_(std::move(server)) {}

  std::string ReadSecurity(Security* security) override;
  LoginLookup ReadLogin(bool required, Login* login) override;
  bool HasLogin() override;
  std::vector<std::string> KnownCapabilities() override;
  void RememberCapabilities(const std::vector<std::string>& lines) override;
  bool AsksForLogin() override;
  void RememberAsksForLogin() override;
  bool OverviewFails() override;
  void RememberOverviewFails() override;

 private:
  std::string server_;
  // Also where the cache can't keep it: one connection's 480 counts for
  // the next connection of the same engine.
  std::optional<bool> asksForLogin_;
  std::optional<bool> overviewFails_;
};
