/*
 * Passes keyring requests on to a module loaded at run time. A request needs a named session bus
 * and the module's call table, and answers kNotAvailable when either is lacking; otherwise the
 * module's own result comes back unchanged.
 */
#include "kit/security/SecretStore.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "kit/modules/Module.h"
#include "kit/security/SecretCalls.h"

namespace {

// Loaded on the first request that can reach a keyring; without the module
// the keyring counts as not available, and the reason is told once.
const SecretCalls* Calls() {
  // Runs once, even with several threads. A failed load is kept as null, so it isn't tried again
  // while the program runs.
  static const SecretCalls* calls = [] {
    std::string error;
    const SecretCalls* loaded = module::Calls<SecretCalls>(kSecretModule, kSecretEntry, kSecretCallsVersion, &error);
    if (loaded == nullptr) std::fprintf(stderr, "Parchlet can not reach the keyring: %s\n", error.c_str());
    return loaded;
  }();
  return calls;
}

}  // namespace

SecretStore::SecretStore(std::string schema, std::chrono::milliseconds timeout)
    : schema_(std::move(schema)), timeout_(timeout) {}

bool SecretStore::SessionBusNamed() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // A variable that is set but empty counts as no bus.
  return address != nullptr && *address != '\0';
}

SecretResult SecretStore::Store(const Attributes& attributes, const std::string& label,
                                const std::string& secret) const {
  // The bus is checked first, so that without one the module isn't loaded and no message is
  // printed.
  if (!SessionBusNamed() || Calls() == nullptr) return SecretResult::kNotAvailable;
  return Calls()->store(schema_, timeout_, attributes, label, secret);
}

SecretResult SecretStore::Lookup(const Attributes& attributes, std::string* secret) const {
  // The module writes `*secret` only when it returns kOk.
  if (!SessionBusNamed() || Calls() == nullptr) return SecretResult::kNotAvailable;
  return Calls()->lookup(schema_, timeout_, attributes, secret);
}

SecretResult SecretStore::Remove(const Attributes& attributes) const {
  if (!SessionBusNamed() || Calls() == nullptr) return SecretResult::kNotAvailable;
  return Calls()->remove(schema_, timeout_, attributes);
}
