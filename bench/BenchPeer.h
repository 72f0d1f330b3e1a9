// SPDX-License-Identifier: GPL-3.0-or-later
// A private INN 2 for a benchmark run, seeded once over one connection,
// and a proxy in front of it that delays every chunk each way.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/DelayProxy.h"
#include "tests/support/InnServer.h"

class BenchPeer {
 public:
  BenchPeer(const char* group, int articles, const std::function<InnArticle(int)>& article,
            std::chrono::milliseconds delay) {
    if (error_ = InnServer::Unavailable(); !error_.empty()) return;
    if (inn_.Start({.groups = {group}}) != B_OK) {
      error_ = "INN did not start: " + inn_.Error();
      return;
    }
    if (inn_.PostEach(articles, article) != B_OK) error_ = "seeding failed: " + inn_.Error();
    proxy_ = std::make_unique<DelayProxy>(inn_.Port(), delay);
  }

  // Empty when the peer is up.
  const std::string& Error() const { return error_; }
  uint16 Port(bool delayed) const { return delayed ? proxy_->Port() : inn_.Port(); }
  std::string ServerName(bool delayed) const { return delayed ? proxy_->ServerName() : inn_.ServerName(); }

 private:
  InnServer inn_;
  std::unique_ptr<DelayProxy> proxy_;
  std::string error_;
};
