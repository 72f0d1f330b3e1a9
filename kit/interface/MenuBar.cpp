// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MenuBar.h"

#include "kit/interface/Menu.h"

bool BMenuBar::AddItem(BMenu* menu) {
  if (!menu) return false;
  // The bar owns its menus, and their items find the window through it.
  menu->setParent(this, menu->windowFlags());
  addMenu(menu);
  return true;
}

BMenu* BMenuBar::SubmenuAt(int32 index) const {
  QList<QAction*> all = actions();
  return index >= 0 && index < all.size() ? dynamic_cast<BMenu*>(all[index]->menu()) : nullptr;
}
