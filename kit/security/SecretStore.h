// SPDX-License-Identifier: GPL-3.0-or-later
// Secrets in the desktop's keyring: the Secret Service on the session bus,
// which gnome-keyring and KWallet provide. Each entry is found again by a
// few text attributes under a schema name. The calls block, at most for the
// time-out, so a hung bus or keyring costs a pause, never the program; after
// a time-out the keyring counts as not available for a minute.
#pragma once

#include <chrono>
#include <map>
#include <string>

// kNotAvailable: no session bus, no keyring on it, or no answer in time.
// kFailed: the keyring answered but refused or broke the request.
enum class SecretResult { kOk, kNotFound, kNotAvailable, kFailed };

class SecretStore {
 public:
  using Attributes = std::map<std::string, std::string>;
  static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

  explicit SecretStore(std::string schema, std::chrono::milliseconds timeout = kDefaultTimeout);

  // Replaces the secret of the entry with these attributes, or makes one,
  // in the default collection.
  SecretResult Store(const Attributes& attributes, const std::string& label, const std::string& secret) const;
  // kOk with `secret` set, or kNotFound when no entry has these attributes.
  SecretResult Lookup(const Attributes& attributes, std::string* secret) const;
  // kOk when an entry went, kNotFound when there was none.
  SecretResult Remove(const Attributes& attributes) const;

  // A session bus is named in the environment. Without one the keyring is
  // not asked at all: starting a bus of our own would only make a keyring
  // that nobody else sees.
  static bool SessionBusNamed();

 private:
  std::string schema_;
  std::chrono::milliseconds timeout_;
};
