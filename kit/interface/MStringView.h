// SPDX-License-Identifier: GPL-3.0-or-later
// One line of plain text, such as a status line.
#pragma once

#include <QLabel>
#include <string>

#include "kit/interface/InterfaceDefs.h"

class MStringView : public QLabel {
 public:
  explicit MStringView(const char* text = nullptr);

  void SetText(const char* text);
  void SetText(const std::string& text) { SetText(text.c_str()); }
  std::string Text() const;
  void SetAlignment(::alignment align);
  ::alignment Alignment() const { return alignment_; }

 private:
  ::alignment alignment_ = B_ALIGN_LEFT;
};
