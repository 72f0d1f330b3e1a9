// SPDX-License-Identifier: GPL-3.0-or-later
// Shows every alert as a line on stderr and counts them: the tool's exit
// code says whether anything went wrong. Installed for the tool's lifetime.
#pragma once

#include <atomic>

#include "kit/interface/AlertPresenter.h"

class Console;

class AlertCounter : public AlertPresenter {
 public:
  explicit AlertCounter(Console& console);
  ~AlertCounter() override;
  AlertCounter(const AlertCounter&) = delete;
  AlertCounter& operator=(const AlertCounter&) = delete;

  int32 Present(const AlertRequest& request) override;
  int Count() const { return count_; }

 private:
  Console& console_;
  std::atomic<int> count_{0};
};
