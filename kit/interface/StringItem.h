// SPDX-License-Identifier: GPL-3.0-or-later
// A plain text row of a list view.
#pragma once

#include <string>

#include "kit/interface/ListItem.h"

class BStringItem : public BListItem {
 public:
  explicit BStringItem(const char* text, uint32 outlineLevel = 0, bool expanded = true);
  explicit BStringItem(const std::string& text) : BStringItem(text.c_str()) {}

  const char* Text() const { return text_.c_str(); }
  // The list is not told: call its InvalidateItem to show the change.
  void SetText(const char* text) { text_ = text ? text : ""; }

 private:
  std::string text_;
};
