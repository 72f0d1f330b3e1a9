// SPDX-License-Identifier: GPL-3.0-or-later
// A modal message with up to three buttons. Go() blocks the calling thread
// until a button is pressed and returns its index.
#pragma once

#include "kit/interface/AlertPresenter.h"

class BAlert {
 public:
  BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
         const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
         alert_type type = B_INFO_ALERT);

  int32 Go();
  const AlertRequest& Request() const { return request_; }

 private:
  AlertRequest request_;
};
