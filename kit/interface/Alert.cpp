// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/Alert.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<AlertPresenter*> presenter{nullptr};

// Alerts of a program that has no window: one line on stderr.
class StderrPresenter : public AlertPresenter {
 public:
  int32 Present(const AlertRequest& request) override {
    if (request.title.empty())
      std::fprintf(stderr, "%s\n", request.text.c_str());
    else
      std::fprintf(stderr, "%s: %s\n", request.title.c_str(), request.text.c_str());
    return 0;
  }
};
}  // namespace

void SetAlertPresenter(AlertPresenter* next) { presenter = next; }

AlertPresenter* CurrentAlertPresenter() {
  // Never destroyed: a thread still ending after main() may raise an alert.
  static StderrPresenter* fallback = new StderrPresenter;
  AlertPresenter* current = presenter;
  return current ? current : fallback;
}

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width, alert_type type) {
  request_.title = title ? title : "";
  request_.text = text ? text : "";
  for (const char* button : {button0, button1, button2})
    if (button) request_.buttons.emplace_back(button);
  request_.type = type;
}

int32 BAlert::Go() { return CurrentAlertPresenter()->Present(request_); }
