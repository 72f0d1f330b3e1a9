// SPDX-License-Identifier: GPL-3.0-or-later
// A column of a ColumnListView: its label, width, minimum width and flags.
#pragma once

#include <string>

#include "kit/messaging/SupportDefs.h"

class ColumnListView;

enum : uint32 {
  CLV_SORT_KEYABLE = 0x1,
  CLV_NOT_MOVABLE = 0x2,
  CLV_NOT_RESIZABLE = 0x4,
  CLV_LOCK_AT_BEGINNING = 0x8,
  CLV_MERGE_WITH_RIGHT = 0x40,
  // Stays directly left of the column added after it when columns move.
  CLV_LOCK_WITH_RIGHT = 0x80,
  // Holds the disclosure controls of a hierarchical list; the kit makes it
  // 20 pixels wide and not resizable.
  CLV_EXPANDER = 0x100,
  CLV_HEADER_TRUNCATE = 0x400,
  // The items hear of every change of this column's width.
  CLV_TELL_ITEMS_WIDTH = 0x800,
};

class CLVColumn {
 public:
  static constexpr float kExpanderWidth = 20;

  explicit CLVColumn(const char* label, float width = 20, uint32 flags = 0, float minWidth = 20);

  const char* GetLabel() const { return label_.c_str(); }
  float Width() const { return width_; }
  // Not below the minimum width; the list and its items are told.
  void SetWidth(float width);
  float MinWidth() const { return minWidth_; }
  uint32 Flags() const { return flags_; }
  bool IsExpander() const { return flags_ & CLV_EXPANDER; }
  ColumnListView* Owner() const { return owner_; }

  // For the list that the column is added to.
  void Attach(ColumnListView* owner, int32 index);
  void StoreWidth(float width) { width_ = width; }

 private:
  std::string label_;
  float width_;
  uint32 flags_;
  float minWidth_;
  ColumnListView* owner_ = nullptr;
  int32 index_ = -1;
};
