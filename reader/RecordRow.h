// SPDX-License-Identifier: GPL-3.0-or-later
// A row that keeps no text of its own: each cell is formatted from the
// record the row stands for when it is drawn, and shortened to the cell's
// width then. What a hundred thousand rows cost is the records, not cells.
#pragma once

#include <string>

#include "kit/interface/CLVListItem.h"
#include "kit/interface/InterfaceDefs.h"

class RecordRow : public CLVListItem {
 public:
  RecordRow(uint32 level, bool superitem, bool expanded);

  // The text of a cell, empty for a column the record does not fill.
  virtual std::string CellText(int column) const = 0;
  // Whether the cell is cut to its width with "..." (else clipped).
  virtual bool Shortens(int column) const;
  // From the application's palette: its text, and a grey between text
  // and base behind a selected row.
  virtual rgb_color TextColour() const;
  virtual rgb_color SelectedColour() const;
  // Drawn in the bold face of the list's font.
  virtual bool Bold() const;

  // The cell's whole text.
  std::string AccessibleText(int32 columnIndex) const override;
  void Update(BView* owner, const BFont* font) override;
  void DrawItemColumn(BView* owner, BRect itemColumnRect, int32 columnIndex, bool complete) override;

 private:
  float textOffset_ = 0;
};
