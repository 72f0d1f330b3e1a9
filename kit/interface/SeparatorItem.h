// SPDX-License-Identifier: GPL-3.0-or-later
// A line between groups of menu items.
#pragma once

#include "kit/interface/MenuItem.h"

class BSeparatorItem : public BMenuItem {
 public:
  BSeparatorItem() : BMenuItem("", nullptr) { setSeparator(true); }
};
