// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PLException.h"

#include "core/Globals.h"
#include "kit/interface/Alert.h"

// Reports an error to the log first and the user second, so the line is written before the alert
// opens.
void PLException::Alert(alert_type type) const {
  if (message_.empty()) return;
  logfile.WriteString(("ALERT: " + message_).c_str(), true);
  BAlert alert(nullptr, message_.c_str(), "Resume", nullptr, nullptr, B_WIDTH_AS_USUAL, type);
  alert.Go();
}
