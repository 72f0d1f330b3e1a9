// SPDX-License-Identifier: GPL-3.0-or-later
// A menu of items in a column. It owns its items and submenus.
#pragma once

#include <QMenu>
#include <string>

#include "kit/messaging/SupportDefs.h"

class BMenuItem;

class BMenu : public QMenu {
 public:
  explicit BMenu(const char* label);

  bool AddItem(BMenuItem* item);
  bool AddItem(BMenu* submenu);
  bool AddSeparatorItem();
  int32 CountItems() const { return int32(actions().size()); }
  BMenuItem* ItemAt(int32 index) const;
  BMenuItem* FindItem(uint32 command) const;
  std::string Name() const;
};
