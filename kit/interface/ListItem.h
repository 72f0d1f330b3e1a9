// SPDX-License-Identifier: GPL-3.0-or-later
// One row of a list view. A list owns the items added to it: emptying the
// list deletes them, and deleting an item takes it out of its list first,
// so either way of clearing a list is safe.
#pragma once

#include "kit/interface/Rect.h"
#include "kit/messaging/SupportDefs.h"

class BFont;
class BListItem;
class BView;

// What a list does when one of its items is deleted behind its back.
class BListItemOwner {
 public:
  virtual void ItemDeleted(BListItem* item) = 0;

 protected:
  ~BListItemOwner() = default;
};

class BListItem {
 public:
  explicit BListItem(uint32 outlineLevel = 0, bool expanded = true);
  virtual ~BListItem();
  BListItem(const BListItem&) = delete;
  BListItem& operator=(const BListItem&) = delete;

  float Height() const { return height_; }
  float Width() const { return width_; }
  void SetHeight(float height) { height_ = height; }
  void SetWidth(float width) { width_ = width; }
  bool IsSelected() const { return selected_; }
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsExpanded() const { return expanded_; }
  uint32 OutlineLevel() const { return outlineLevel_; }

  // Sets the height from the font the owning view draws with.
  virtual void Update(BView* owner, const BFont* font);

  // For the list views only: the item's place and state in its list.
  void SetOwner(BListItemOwner* owner) { owner_ = owner; }
  BListItemOwner* Owner() const { return owner_; }
  void SetSelectedState(bool selected) { selected_ = selected; }
  void SetExpandedState(bool expanded) { expanded_ = expanded; }
  void SetOutlineLevel(uint32 level) { outlineLevel_ = level; }

 private:
  BListItemOwner* owner_ = nullptr;
  uint32 outlineLevel_;
  bool expanded_;
  bool selected_ = false;
  bool enabled_ = true;
  float height_ = 0;
  float width_ = 0;
};
