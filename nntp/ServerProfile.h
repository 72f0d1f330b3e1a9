// SPDX-License-Identifier: GPL-3.0-or-later
// What a session needs to know of the server it talks to, from outside the
// protocol: how to connect, the login, and what the server was last seen
// to offer. The session asks for each only when it needs it (a keyring is
// slow); it never reads the store itself. StoredServer answers from the
// server file and the cache; tests answer from memory.
#pragma once

#include <string>
#include <vector>

#include "kit/net/ServerSecurity.h"

class ServerProfile {
 public:
  virtual ~ServerProfile() = default;

  struct Security {
    ServerSecurity mode;
    std::string trustedFingerprint;
    bool compress = false;
  };
  // How to connect; "" and `security` filled in, or the sentence that says
  // why the server is not reached at all.
  virtual std::string ReadSecurity(Security* security) = 0;

  struct Login {
    std::string name;
    std::string password;
  };
  struct LoginLookup {
    enum Result {
      kFound,       // `login` holds what to send
      kMissing,     // none to send; `why` says so where one was `required`
      kUnreadable,  // stored, but the keyring can't give it; `why` says so
    } result = kMissing;
    std::string why;
  };
  // With `required` (the greeting asks for a login), whatever is stored
  // counts, an empty name too; without, only a stored name does.
  virtual LoginLookup ReadLogin(bool required, Login* login) = 0;
  // A login name is stored. Asks no keyring.
  virtual bool HasLogin() = 0;

  // The capability list the server gave in reader mode last time; none
  // when nothing usable is known.
  virtual std::vector<std::string> KnownCapabilities() = 0;
  virtual void RememberCapabilities(const std::vector<std::string>& lines) = 0;
  // The server asked for a login before (a 480), so that a stored one may
  // go before compression even on a plain connection.
  virtual bool AsksForLogin() = 0;
  virtual void RememberAsksForLogin() = 0;
  // The server failed OVER before: headers come from it by HEAD.
  virtual bool OverviewFails() = 0;
  virtual void RememberOverviewFails() = 0;
};
