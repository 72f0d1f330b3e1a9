// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PrivateKeyring.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kit/security/SecretStore.h"
#include "tests/support/ChildProcess.h"

namespace {

std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

constexpr const char* kSecretTool = "/usr/bin/secret-tool";

}  // namespace

std::string PrivateKeyringMissing() {
  std::optional<std::string> bus = Env("DBUS_SESSION_BUS_ADDRESS");
  // Both must be set and equal. The check on the bus comes first because two unset variables would
  // compare equal as empty optionals. A marker left over from a different session doesn't match
  // either, so the probe entry below isn't stored there.
  if (!bus || Env("PARCHLET_TEST_KEYRING") != bus)
    return "runs only in a private keyring session: ctest -R keyring (tests/support/with-keyring)";
  // The default collection must exist and take an entry.
  SecretStore probe("net.parchlet.TestProbe");
  SecretStore::Attributes key{{"probe", "1"}};
  if (probe.Store(key, "probe", "probe") != SecretResult::kOk)
    return "the private keyring does not take an entry (is the login collection missing?)";
  probe.Remove(key);
  return "";
}

// The address is copied into bus_ before the variable is removed, since the environment's own
// string can't be relied on after that.
HiddenKeyring::HiddenKeyring() : bus_(Env("DBUS_SESSION_BUS_ADDRESS")) { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

HiddenKeyring::~HiddenKeyring() {
  // A bus that was unset at construction stays unset, rather than becoming an empty address.
  if (bus_) setenv("DBUS_SESSION_BUS_ADDRESS", bus_->c_str(), 1);
}

std::optional<std::string> SecretTool(const std::vector<std::string>& arguments) {
  if (access(kSecretTool, X_OK) != 0) return std::nullopt;
  char pattern[] = "/tmp/parchlet-secret-tool-XXXXXX";
  int fd = mkstemp(pattern);
  if (fd < 0) return std::nullopt;
  // Only the name is needed from here on: the child's output goes to that path and is read back
  // below.
  close(fd);
  ChildProcess::Options options;
  options.argv = {kSecretTool};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  // Unset names are left out, so under a HiddenKeyring no bus address is passed on.
  for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "HOME", "XDG_RUNTIME_DIR", "PATH"})
    if (std::optional<std::string> value = Env(name)) options.environment.push_back(std::string(name) + "=" + *value);
  options.outputPath = pattern;
  // The result of the run is dropped, so a failing command still returns whatever it printed,
  // possibly "".
  ChildProcess::Run(options, std::chrono::seconds(20));
  std::ifstream in(pattern);
  std::stringstream text;
  text << in.rdbuf();
  unlink(pattern);
  return text.str();
}
