// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar of a window, its menus in a row.
#pragma once

#include <QMenuBar>

#include "kit/messaging/SupportDefs.h"

class BMenu;

class BMenuBar : public QMenuBar {
 public:
  BMenuBar() = default;

  bool AddItem(BMenu* menu);
  int32 CountItems() const { return int32(actions().size()); }
  BMenu* SubmenuAt(int32 index) const;
};

// The layout library's name for it.
using MMenuBar = BMenuBar;
