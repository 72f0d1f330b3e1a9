// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reader/RowPixels.h"

#include <QAbstractItemModel>
#include <QScrollBar>
#include <algorithm>
#include <map>
#include <vector>

#include "kit/interface/ColorMix.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/QtConvert.h"
#include "reader/ReaderColours.h"
#include "tests/support/qt/WidgetGrab.h"

namespace {
// Measures a picture of list rows by counting colours. The most frequent colour of an area is
// taken as its background, and pixels far enough from it count as ink. Ink picks the farthest of
// these, InkRuns groups them by column, and EndsInEllipsis judges the shape of the last runs. The
// functions at the end give the colours to expect, from the palette in force when they are called.
std::map<QRgb, int> Histogram(const QImage& image, QRect area) {
  std::map<QRgb, int> counts;
  // Pixels outside the picture can't be read. An area wholly outside leaves an empty map.
  area = area.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000];
  return counts;
}

// The sum over three channels, from 0 to 765. Black against (40, 40, 40) is 120 and not yet ink;
// against (41, 40, 40) it is 121 and is.
int Distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Far enough from the background to be part of a glyph, blended or not.
bool IsInk(QRgb pixel, QRgb background) { return Distance(pixel, background) > 120; }
}  // namespace

QImage GrabRows(ColumnListView* list) { return GrabWidget(list->viewport()).convertToFormat(QImage::Format_RGB32); }

QRect CellArea(ColumnListView* list, int row, int column) {
  // Qt knows where the row is on screen; the list knows where the row draws
  // the cell (deeper rows start the column right of the expander later).
  QRect rowArea = list->visualRect(list->model()->index(row, column));
  BRect cell = list->ItemColumnFrame(list->ItemAt(row), column);
  // The list's frame ignores sideways scrolling while the picture shows the scrolled view, so the
  // offset is taken off.
  int left = int(cell.left) - list->horizontalScrollBar()->value();
  // BRect's Width is right minus left: a cell from 10 to 19 has Width 9 but covers 10 pixels.
  return QRect(left, rowArea.top(), int(cell.Width()) + 1, rowArea.height());
}

QColor Background(const QImage& image, QRect area) {
  std::map<QRgb, int> counts = Histogram(image, area);
  // On a tie the lowest colour value wins, as the map is ordered by colour. An empty area gives an
  // invalid colour.
  auto most = std::max_element(counts.begin(), counts.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  return most == counts.end() ? QColor() : QColor(most->first);
}

std::optional<QColor> Ink(const QImage& image, QRect area) {
  QRgb background = Background(image, area).rgb();
  std::optional<QRgb> best;
  int bestDistance = 0;
  for (const auto& [colour, count] : Histogram(image, area)) {
    int distance = Distance(colour, background);
    if (IsInk(colour, background) && distance > bestDistance) best = colour, bestDistance = distance;
  }
  if (!best) return std::nullopt;
  return QColor(*best);
}

// Runs are in picture coordinates, both ends included. Ink in columns 3, 4 and 6 gives the runs 3
// to 4 and 6 to 6.
std::vector<InkRun> InkRuns(const QImage& image, QRect area) {
  area = area.intersected(image.rect());
  QRgb background = Background(image, area).rgb();
  std::vector<InkRun> runs;
  bool inRun = false;
  for (int x = area.left(); x <= area.right(); ++x) {
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      if (!IsInk(image.pixel(x, y), background)) continue;
      if (top < 0) top = y;
      bottom = y;
    }
    // A column without ink closes the run; the next column with ink starts a new one.
    if (top < 0) {
      inRun = false;
      continue;
    }
    if (!inRun) runs.push_back({x, x, top, bottom});
    InkRun& run = runs.back();
    run.right = x;
    run.top = std::min(run.top, top);
    run.bottom = std::max(run.bottom, bottom);
    inRun = true;
  }
  return runs;
}

bool EndsInEllipsis(const QImage& image, QRect area) {
  std::vector<InkRun> runs = InkRuns(image, area);
  // Three dots need at least one glyph before them to be measured against.
  if (runs.size() < 4) return false;
  int tallest = 0;
  for (size_t i = 0; i + 3 < runs.size(); ++i) tallest = std::max(tallest, runs[i].bottom - runs[i].top + 1);
  for (size_t i = runs.size() - 3; i < runs.size(); ++i) {
    const InkRun& dot = runs[i];
    int width = dot.right - dot.left + 1, height = dot.bottom - dot.top + 1;
    // With a tallest glyph of 5 pixels a dot may be 2 high, since 4 is below 5; with one of 4 it
    // may not.
    if (width > 4 || height > 4 || height * 2 >= tallest) return false;
    if (std::abs(dot.bottom - runs.back().bottom) > 1) return false;
  }
  return true;
}

// A read row is held to the dimmed contrast on the selection, an unread one to the readable
// contrast.
QColor ReadInk(bool selected) {
  reader_colours::Palette palette = reader_colours::Current();
  rgb_color ink = reader_colours::Read(palette);
  return ToQColor(selected ? reader_colours::OnSelection(ink, palette, kDimmedContrast) : ink);
}

QColor UnreadInk(bool selected) {
  reader_colours::Palette palette = reader_colours::Current();
  rgb_color ink = reader_colours::Unread(palette);
  return ToQColor(selected ? reader_colours::OnSelection(ink, palette, kReadableContrast) : ink);
}

QColor SelectionFill() { return ToQColor(reader_colours::Selection(reader_colours::Current())); }
