// SPDX-License-Identifier: GPL-3.0-or-later
// A throwaway home folder: HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and
// XDG_DATA_HOME point into a new temporary folder while the object lives, and everything is
// put back (and the folder removed) when it goes. The session bus is
// hidden as well, so that nothing reaches the user's own keyring; only a
// run inside the tests' private keyring session (tests/support/with-keyring)
// keeps its bus. What the demo and every test run in.
#pragma once

#include <optional>
#include <string>

class TempHome {
 public:
  // Makes <tmp>/parchlet-XXXXXX/home and home/.config. The folder is put
  // where user extended attributes work: the system's temporary folder
  // ($TMPDIR) when it supports them, else the working folder.
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  // The temporary folder itself, HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and
  // XDG_DATA_HOME (not made until the program makes it).
  const std::string& Root() const { return root_; }
  const std::string& Home() const { return home_; }
  const std::string& ConfigHome() const { return config_; }
  const std::string& CacheHome() const { return cache_; }
  const std::string& DataHome() const { return data_; }

 private:
  std::string root_;
  std::string home_;
  std::string config_;
  std::string cache_;
  std::string data_;
  std::optional<std::string> oldHome_;
  std::optional<std::string> oldConfig_;
  std::optional<std::string> oldCache_;
  std::optional<std::string> oldData_;
  std::optional<std::string> oldBus_;
};
