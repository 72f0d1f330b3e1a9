// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the configuration, database and folders of a private INN 2
// instance under one root, so that nothing of the system's INN is read or
// touched: every path of inn.conf points inside the root.
#pragma once

#include <string>

#include "kit/messaging/SupportDefs.h"

struct InnOptions;

class InnConfig {
 public:
  struct Site {
    std::string root;
    uint16 port = 0;
  };

  // Writes everything; on failure `error` says what.
  static status_t Write(const Site& site, const InnOptions& options, std::string& error);

  static constexpr const char* kBinaries = "/usr/lib/news/bin";

 private:
  static std::string InnConf(const Site& site);
  static std::string TlsConf(const Site& site, const InnOptions& options);
  static bool CopyTlsFiles(const Site& site, const InnOptions& options);
  static std::string ReadersConf(const Site& site, const InnOptions& options);
  static std::string Active(const InnOptions& options);
  static status_t PasswordFile(const Site& site, const InnOptions& options, std::string& error);
};
