// SPDX-License-Identifier: GPL-3.0-or-later
// A ServerProfile from memory, for sessions tested without a store: what
// the test sets is what the session finds, and what it remembers is kept.
#pragma once

#include <string>
#include <vector>

#include "nntp/ServerProfile.h"

class FakeProfile : public ServerProfile {
 public:
  Security security{ServerSecurity::kPlain, "", false};
  std::string refusal;  // ReadSecurity's sentence
  bool hasLogin = false;
  Login login;
  LoginLookup lookup{LoginLookup::kFound, ""};
  std::vector<std::string> known;
  bool asksForLogin = false;
  bool overviewFails = false;
  int loginsRead = 0;

  std::string ReadSecurity(Security* out) override {
    *out = security;
    return refusal;
  }
  LoginLookup ReadLogin(bool required, Login* out) override {
    ++loginsRead;
    if (!hasLogin && !required) return {};
    *out = login;
    return lookup;
  }
  bool HasLogin() override { return hasLogin; }
  std::vector<std::string> KnownCapabilities() override { return known; }
  void RememberCapabilities(const std::vector<std::string>& lines) override { known = lines; }
  bool AsksForLogin() override { return asksForLogin; }
  void RememberAsksForLogin() override { asksForLogin = true; }
  bool OverviewFails() override { return overviewFails; }
  void RememberOverviewFails() override { overviewFails = true; }
};
