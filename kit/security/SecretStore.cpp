// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/security/SecretStore.h"

#include <cstdlib>
#include <utility>

#include "kit/security/SecretService.h"

// Checks that the environment names a session bus, then hands each request to secret_service with
// the schema and time-out fixed here. The object holds nothing else, so requests leave it
// unchanged.
SecretStore::SecretStore(std::string schema, std::chrono::milliseconds timeout)
    : schema_(std::move(schema)), timeout_(timeout) {}

bool SecretStore::SessionBusNamed() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // A variable that is set but empty counts as no bus.
  return address != nullptr && *address != '\0';
}

SecretResult SecretStore::Store(const Attributes& attributes, const std::string& label,
                                const std::string& secret) const {
  if (!SessionBusNamed()) return SecretResult::kNotAvailable;
  return secret_service::Store(schema_, timeout_, attributes, label, secret);
}

SecretResult SecretStore::Lookup(const Attributes& attributes, std::string* secret) const {
  if (!SessionBusNamed()) return SecretResult::kNotAvailable;
  // On any result but kOk, `secret` keeps what it held before.
  return secret_service::Lookup(schema_, timeout_, attributes, secret);
}

SecretResult SecretStore::Remove(const Attributes& attributes) const {
  if (!SessionBusNamed()) return SecretResult::kNotAvailable;
  return secret_service::Remove(schema_, timeout_, attributes);
}
