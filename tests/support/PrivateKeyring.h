// SPDX-License-Identifier: GPL-3.0-or-later
// The keyring of the test's own session (tests/support/with-keyring), and
// ways to make it vanish for a while, as when the user's keyring is gone.
#pragma once

#include <optional>
#include <string>
#include <vector>

// "" when the test runs in its private keyring session and the keyring
// answers; otherwise why not, for GTEST_SKIP.
std::string PrivateKeyringMissing();

// Hides the session bus while it lives: the keyring is then not available.
class HiddenKeyring {
 public:
  HiddenKeyring();
  ~HiddenKeyring();
  HiddenKeyring(const HiddenKeyring&) = delete;
  HiddenKeyring& operator=(const HiddenKeyring&) = delete;

 private:
  std::optional<std::string> bus_;
};

// What `secret-tool ARGS...` printed (stdout and stderr), an independent
// look at the keyring; nothing when secret-tool is not installed.
std::optional<std::string> SecretTool(const std::vector<std::string>& arguments);
