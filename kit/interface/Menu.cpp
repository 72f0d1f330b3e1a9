// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/Menu.h"

#include "kit/interface/MenuItem.h"
#include "kit/interface/QtConvert.h"
#include "kit/interface/SeparatorItem.h"

// Builds a menu on QMenu, doubling ampersands in the label so that Qt shows them instead of making
// mnemonics, which Name() undoes. Added items and submenus become children of the menu, and
// lookups cast its actions back, so a submenu's entry yields null.
BMenu::BMenu(const char* label) : QMenu(ToQString(label).replace('&', "&&")) {}

bool BMenu::AddItem(BMenuItem* item) {
  if (!item) return false;
  item->setParent(this);
  addAction(item);
  return true;
}

bool BMenu::AddItem(BMenu* submenu) {
  if (!submenu) return false;
  // Keep the popup flags: a QMenu stays a top-level popup with a parent.
  submenu->setParent(this, submenu->windowFlags());
  addMenu(submenu);
  return true;
}

bool BMenu::AddSeparatorItem() { return AddItem(new BSeparatorItem); }

BMenuItem* BMenu::ItemAt(int32 index) const {
  QList<QAction*> all = actions();
  return index >= 0 && index < all.size() ? dynamic_cast<BMenuItem*>(all[index]) : nullptr;
}

// Returns the first match in this menu and does not search submenus; items without a message are
// passed over.
BMenuItem* BMenu::FindItem(uint32 command) const {
  for (QAction* action : actions())
    if (auto* item = dynamic_cast<BMenuItem*>(action); item && item->Message() && item->Command() == command)
      return item;
  return nullptr;
}

std::string BMenu::Name() const { return FromQString(title().replace("&&", "&")); }
