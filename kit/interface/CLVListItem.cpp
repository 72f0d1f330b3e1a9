#include "kit/interface/CLVListItem.h"

#include <algorithm>

#include "kit/interface/CLVRowModel.h"

CLVListItem::CLVListItem(uint32 level, bool superitem, bool expanded, float minHeight)
    : BListItem(level, expanded), superItem_(superitem), minHeight_(minHeight) {
  SetHeight(minHeight);
}

CLVListItem::~CLVListItem() {
  // Told here, while the row is still a CLVListItem, not in ~BListItem.
  if (BListItemOwner* owner = Owner()) {
    SetOwner(nullptr);
    owner->ItemDeleted(this);
  }
}

void CLVListItem::Update(BView* owner, const BFont* font) {
  BListItem::Update(owner, font);
  SetHeight(std::max(Height(), minHeight_));
}

void CLVListItem::ColumnWidthChanged(int32, float, ColumnListView*) {}

void CLVListItem::FrameChanged(int32, BRect, ColumnListView*) {}

CLVListItem* CLVListItem::Superitem() const {
  auto* rows = dynamic_cast<CLVRowModel*>(Owner());
  return rows ? rows->SuperitemOf(this) : nullptr;
}
