// SPDX-License-Identifier: GPL-3.0-or-later
// The plain multi-column text row: one text per column, drawn in the
// palette's text colour on its base (a grey between the two when
// selected), each either in full (clipped by its cell) or
// shortened with "..." to the cell's width. A column index beyond the
// list's columns is kept and read back but never drawn.
#pragma once

#include <string>
#include <vector>

#include "kit/interface/CLVListItem.h"

class CLVEasyItem : public CLVListItem {
 public:
  explicit CLVEasyItem(uint32 level = 0, bool superitem = false, bool expanded = false, float minHeight = 0);
  ~CLVEasyItem() override;

  // An absent or empty text empties the cell.
  virtual void SetColumnContent(int column, const char* text, bool truncate = true);
  // The stored text, null for an empty cell or a column never set.
  const char* GetColumnContentText(int column) const;

  void DrawItemColumn(BView* owner, BRect itemColumnRect, int32 columnIndex, bool complete) override;
  void Update(BView* owner, const BFont* font) override;
  void ColumnWidthChanged(int32 columnIndex, float columnWidth, ColumnListView* view) override;
  std::string AccessibleText(int32 columnIndex) const override;

  // From the top of the row to the baseline of its text.
  float GetTextOffset() const { return textOffset_; }

 private:
  struct Cell {
    bool empty = true;
    bool truncate = false;
    std::string text;
    std::string shown;       // the text as last shortened
    float shownWidth = -1;   // the width it was shortened for
  };
  const std::string& TextToDraw(Cell& cell, float width, BView* owner);

  std::vector<Cell> cells_;
  float textOffset_ = 0;
};
