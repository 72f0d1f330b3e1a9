// SPDX-License-Identifier: GPL-3.0-or-later
// A push button that sends its message when clicked.
#pragma once

#include <QPushButton>
#include <string>

#include "kit/interface/Invoker.h"

class MButton : public QPushButton, public BInvoker {
 public:
  MButton(const char* label, BMessage* message);

  std::string Label() const;
  void SetLabel(const char* label);
  void SetEnabled(bool enabled) { setEnabled(enabled); }
  bool IsEnabled() const { return isEnabled(); }

 protected:
  BMessenger DefaultTarget() const override;
};
