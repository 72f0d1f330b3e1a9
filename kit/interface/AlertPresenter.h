// SPDX-License-Identifier: GPL-3.0-or-later
// The one seam through which every alert is shown: Qt dialogs in the
// application, stderr in the command-line tool, a recorder in tests.
#pragma once

#include <string>
#include <vector>

#include "kit/messaging/SupportDefs.h"

enum alert_type { B_EMPTY_ALERT, B_INFO_ALERT, B_IDEA_ALERT, B_WARNING_ALERT, B_STOP_ALERT };
enum button_width { B_WIDTH_AS_USUAL, B_WIDTH_FROM_WIDEST, B_WIDTH_FROM_LABEL };

struct AlertRequest {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
  alert_type type = B_INFO_ALERT;
};

class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;
  // Shows the alert and returns the index of the button pressed. Called on
  // the thread that raised the alert, which waits for the answer.
  virtual int32 Present(const AlertRequest& request) = 0;
};

// Installs the presenter for the whole process (not owned). Without one,
// alerts go to stderr and answer with their first button.
void SetAlertPresenter(AlertPresenter* presenter);
AlertPresenter* CurrentAlertPresenter();
