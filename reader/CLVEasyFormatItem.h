// SPDX-License-Identifier: GPL-3.0-or-later
// A formatted row: one text or bitmap per column, like the kit's
// CLVEasyItem, but drawn in a text colour of the row's own (the palette's
// text until one is set) and selected in the softened selection colour of
// the header list (ReaderColours.h).
// A cell may lie beyond the last column: it is kept and read back, never
// drawn (the header list keeps the article's file name there).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/interface/CLVListItem.h"
#include "kit/interface/InterfaceDefs.h"

class BBitmap;

class CLVEasyFormatItem : public CLVListItem {
 public:
  // What a cell holds: the low three bits are the kind, the rest flags.
  enum : uint32 {
    kEmpty = 1,
    kText = 2,           // drawn in full, clipped by the cell
    kTruncatedText = 3,  // drawn shortened to the cell's width
    kNeedsTruncation = 0x10,
    kBitmap = 4,
    kOwnedBitmap = 8,
    kKindMask = 0x7,
  };

  CLVEasyFormatItem(uint32 level, bool superitem, bool expanded, float minHeight);
  ~CLVEasyFormatItem() override;

  void Update(BView* owner, const BFont* font) override;
  void DrawItemColumn(BView* owner, BRect itemColumnRect, int32 columnIndex, bool complete) override;
  void ColumnWidthChanged(int32 columnIndex, float columnWidth, ColumnListView* view) override;
  void FrameChanged(int32 columnIndex, BRect newFrame, ColumnListView* view) override;

  // An absent or empty text empties the cell.
  virtual void SetColumnContent(int column, const char* text, bool truncate);
  // No bitmap empties the cell; `copy` makes the item keep a copy of its own.
  virtual void SetColumnContent(int column, const BBitmap* bitmap, float horizontalOffset, bool copy);

  // Null for an empty cell, a bitmap cell or a column never set.
  const char* GetColumnContentText(int column) const;
  const BBitmap* GetColumnContentBitmap(int column) const;
  // The kind and flags of a cell (kEmpty for a column never set).
  uint32 GetColumnContentKind(int column) const;

  // The caller invalidates the row to show the new colour.
  void SetTextColor(const rgb_color& color) { textColor_ = color; }
  // The colour set, or the palette's text colour while none is.
  rgb_color GetTextColor() const;
  float GetTextOffset() const { return textOffset_; }

  // The kit's sort function: two text cells compare without regard to
  // case; anything else compares equal.
  static int CompareItems(const CLVListItem* a, const CLVListItem* b, int32 column);

 private:
  static constexpr BRect kNotDrawn{-1, -1, -1, -1};

  struct Picture {
    const BBitmap* bitmap = nullptr;
    std::unique_ptr<BBitmap> owned;
    float offset = 0;
  };
  // Kept small: a header list may hold a hundred thousand rows.
  struct Cell {
    uint32 kind = kEmpty;
    float shownWidth = -1;  // the width the text was last shortened for
    std::string text;
    std::string shown;  // the text as last shortened; made when first drawn
    std::unique_ptr<Picture> picture;
    // Where the cell was last drawn, and the width of its column then.
    BRect frame = kNotDrawn;
    float columnWidth = 0;
  };

  Cell* CellAt(int column);
  const Cell* CellAt(int column) const;
  Cell& MakeCell(int column);
  static bool IsDrawn(const Cell& cell) { return cell.frame != kNotDrawn; }
  static bool IsShortened(const Cell& cell) { return (cell.kind & kKindMask) == kTruncatedText; }

  BRect TruncateText(Cell& cell, float width, const BFont& font);
  void DrawText(BView* owner, Cell& cell, BRect rect);
  void DrawBitmap(BView* owner, const Cell& cell, BRect rect);
  void ShiftCellsRightOf(float edge, float delta);

  std::vector<Cell> cells_;
  float textOffset_ = 0;
  std::optional<rgb_color> textColor_;
};
