// SPDX-License-Identifier: GPL-3.0-or-later
// Installs itself as the alert presenter for its lifetime; answers every
// alert at once with a chosen button and keeps what was shown.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "kit/interface/AlertPresenter.h"

class AlertRecorder : public AlertPresenter {
 public:
  AlertRecorder();
  ~AlertRecorder() override;

  int32 Present(const AlertRequest& request) override;

  std::vector<AlertRequest> Alerts() const;
  std::vector<std::string> Texts() const;
  void Clear();
  void SetAnswer(int32 button) { answer_ = button; }

 private:
  mutable std::mutex mutex_;
  std::vector<AlertRequest> alerts_;
  AlertPresenter* previous_;
  int32 answer_ = 0;
};
