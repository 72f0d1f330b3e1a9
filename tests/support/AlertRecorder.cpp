// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/AlertRecorder.h"

// Takes over as alert presenter and remembers the one before, which the destructor puts back, so
// nested recorders must end in reverse order. The mutex guards the list of alerts; readers get
// copies, which later alerts don't change.
AlertRecorder::AlertRecorder() : previous_(CurrentAlertPresenter()) { SetAlertPresenter(this); }

AlertRecorder::~AlertRecorder() { SetAlertPresenter(previous_); }

int32 AlertRecorder::Present(const AlertRequest& request) {
  std::lock_guard lock(mutex_);
  alerts_.push_back(request);
  return answer_;
}

std::vector<AlertRequest> AlertRecorder::Alerts() const {
  std::lock_guard lock(mutex_);
  return alerts_;
}

std::vector<std::string> AlertRecorder::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const AlertRequest& alert : alerts_) texts.push_back(alert.text);
  return texts;
}

void AlertRecorder::Clear() {
  std::lock_guard lock(mutex_);
  alerts_.clear();
}
