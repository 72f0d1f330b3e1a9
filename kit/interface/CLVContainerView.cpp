// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/CLVContainerView.h"

#include <QVBoxLayout>

#include "kit/interface/ColumnListView.h"

// Adding the list to the layout makes it this widget's child, so Qt deletes both together.
CLVContainerView::CLVContainerView(ColumnListView* list) : list_(list) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(list);
}
