// SPDX-License-Identifier: GPL-3.0-or-later
// Reading rows of a list from its picture: the colour a cell's text is
// drawn in, the colour behind it, and whether the text ends in "...".
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <optional>
#include <vector>

class ColumnListView;

// The list's rows as drawn now (the viewport, without labels or bars).
QImage GrabRows(ColumnListView* list);
// Where a cell lies in that picture.
QRect CellArea(ColumnListView* list, int row, int column);

// The most common colour of the area: what the cell is filled with.
QColor Background(const QImage& image, QRect area);
// The ink farthest from the background: where a stroke of the text covers
// a pixel whole (its edges are blended). None for a cell without text.
std::optional<QColor> Ink(const QImage& image, QRect area);
// The columns of the area that hold ink, as runs from left to right: the
// glyphs (or groups of touching glyphs) of the text.
struct InkRun {
  int left, right, top, bottom;
};
std::vector<InkRun> InkRuns(const QImage& image, QRect area);
// The text ends in three full stops: its last three runs are small marks
// of one size standing on the baseline, below the height of the letters.
bool EndsInEllipsis(const QImage& image, QRect area);

// What header rows are drawn in with the application's palette now: the
// text of a read and of an unread row (as it stands out on the selection
// when `selected`), and the selection behind a selected row.
QColor ReadInk(bool selected = false);
QColor UnreadInk(bool selected = false);
QColor SelectionFill();
