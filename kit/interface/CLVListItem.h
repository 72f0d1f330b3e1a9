// SPDX-License-Identifier: GPL-3.0-or-later
// A row of a ColumnListView. Subclasses draw each cell themselves through
// the view adaptor (DrawItemColumn), so their own colours and truncation
// apply. Rows are hierarchical: an outline level, and super items whose
// disclosure control shows or hides the rows below them.
#pragma once

#include <string>

#include "kit/interface/InterfaceDefs.h"
#include "kit/interface/ListItem.h"
#include "kit/interface/Rect.h"

class BFont;
class BView;
class ColumnListView;

class CLVListItem : public BListItem {
 public:
  explicit CLVListItem(uint32 level = 0, bool superitem = false, bool expanded = false, float minHeight = 0);
  ~CLVListItem() override;

  // Draws one cell. `itemColumnRect` is in the list's coordinates, edges
  // included; `columnIndex` -1 is the area right of the last column.
  // `complete` asks for the background too.
  virtual void DrawItemColumn(BView* owner, BRect itemColumnRect, int32 columnIndex, bool complete) = 0;
  // Height from the font, never below the minimum height.
  void Update(BView* owner, const BFont* font) override;
  // The width of a column whose flags ask for it has changed.
  virtual void ColumnWidthChanged(int32 columnIndex, float columnWidth, ColumnListView* view);
  // A cell of a row on screen moved or changed size (a column was resized
  // or moved).
  virtual void FrameChanged(int32 columnIndex, BRect newFrame, ColumnListView* view);
  // What a screen reader says of a cell (UTF-8): the whole text, never
  // shortened, in words where the cell shows a mark.
  virtual std::string AccessibleText(int32 columnIndex) const;

  bool IsSuperItem() const { return superItem_; }
  // The list is not told: invalidate the row to show the control.
  void SetSuperItem(bool superItem) { superItem_ = superItem; }
  float MinHeight() const { return minHeight_; }
  // The nearest row above with a lower outline level, in the same list.
  CLVListItem* Superitem() const;

  // Where the baseline of one line of text in `font` (or the owner's font)
  // sits for the text to be centred in the row's height.
  float CentredBaseline(BView* owner, const BFont* font) const;

  // What a plain row draws in, from the owner's palette: its base behind,
  // its text, and the text's colour mixed far toward the base behind a
  // selected row (light grey on a light theme, dark grey on a dark one).
  static rgb_color PlainBackground(const BView* owner);
  static rgb_color PlainText(const BView* owner);
  static rgb_color PlainSelection(const BView* owner);

  // For the list: whether the row is among the visible ones.
  bool IsShownInList() const { return shown_; }
  void SetShownInList(bool shown) { shown_ = shown; }

 private:
  bool superItem_;
  float minHeight_;
  bool shown_ = false;
};
