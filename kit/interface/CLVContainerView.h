// SPDX-License-Identifier: GPL-3.0-or-later
// The view that holds a ColumnListView with its column labels and scroll
// bars; this, not the list, goes into a window's layout.
#pragma once

#include <QWidget>

class ColumnListView;

class CLVContainerView : public QWidget {
 public:
  explicit CLVContainerView(ColumnListView* list);

  ColumnListView* List() const { return list_; }

 private:
  ColumnListView* list_;
};
