// SPDX-License-Identifier: GPL-3.0-or-later
// Thin helpers that build Qt layouts in the shape the windows describe:
// vertical and horizontal groups, fixed and flexible spaces, splitters,
// borders, tab groups and size limits. Qt does the layout work.
//
//   VGroup({field, Space(5, 5), other, Space(), HGroup({save, Space(), cancel})})
//
// A group that holds MSplitter() marks becomes a QSplitter whose panes are
// the runs between the marks.
#pragma once

#include <initializer_list>
#include <utility>

#include "kit/interface/InterfaceDefs.h"

class QAbstractScrollArea;
class QTabWidget;
class QWidget;

// Size limits: minimum and maximum width and height, and the share of
// spare room (weight). A negative limit keeps what the widget asks for.
struct minimax {
  float minWidth = -1, minHeight = -1, maxWidth = -1, maxHeight = -1, weight = 1;
};

struct LayoutItem {
  enum Kind { kWidget, kSpace, kSplitter };
  LayoutItem(QWidget* widget) : kind(kWidget), widget(widget) {}  // NOLINT: groups list widgets
  static LayoutItem MakeSpace(int width, int height, bool flexible);
  static LayoutItem MakeSplitter();

  Kind kind;
  QWidget* widget = nullptr;
  int width = 0, height = 0;
  bool flexible = false;
};

// A space of exactly width x height.
LayoutItem Space(int width, int height);
// A space that takes the room nothing else wants.
LayoutItem Space();
// The user can move the boundary between the neighbours of this mark.
LayoutItem MSplitter();

QWidget* VGroup(std::initializer_list<LayoutItem> items);
QWidget* HGroup(std::initializer_list<LayoutItem> items);

enum border_look { M_NO_BORDER = 0, M_RAISED_BORDER = 1, M_DEPRESSED_BORDER = 2, M_LABELED_BORDER = 3 };
// A frame around `content` with `spacing` pixels inside; a labelled one
// is a group box with the label as its title.
QWidget* MBorder(QWidget* content, border_look look, int spacing, const char* label = nullptr);

// Pages in the order given; the first is shown first.
QTabWidget* TabGroup(std::initializer_list<std::pair<const char*, QWidget*>> pages);

// Scroll bars and border of a view that scrolls (lists, text views); other
// widgets are put into a scroll area. Returns what goes into the layout.
QWidget* MScrollView(QWidget* view, bool horizontal, bool vertical, border_style border = B_FANCY_BORDER);

// Applies the limits; the weight decides the widget's share in its group.
void SetMinimax(QWidget* widget, const minimax& limits);
