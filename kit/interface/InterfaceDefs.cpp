// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/InterfaceDefs.h"

#include <QGuiApplication>
#include <QPalette>

#include "kit/interface/QtConvert.h"

rgb_color ui_color(color_which which) {
  return PaletteColor(QGuiApplication::instance() ? QGuiApplication::palette() : QPalette(), which);
}

rgb_color PaletteColor(const QPalette& palette, color_which which) {
  switch (which) {
    case B_PANEL_BACKGROUND_COLOR: return ToRgbColor(palette.color(QPalette::Window));
    case B_PANEL_TEXT_COLOR: return ToRgbColor(palette.color(QPalette::WindowText));
    case B_DOCUMENT_BACKGROUND_COLOR: return ToRgbColor(palette.color(QPalette::Base));
    case B_DOCUMENT_TEXT_COLOR: return ToRgbColor(palette.color(QPalette::Text));
    case B_CONTROL_BACKGROUND_COLOR: return ToRgbColor(palette.color(QPalette::Button));
    case B_CONTROL_TEXT_COLOR: return ToRgbColor(palette.color(QPalette::ButtonText));
    case B_LIST_SELECTED_BACKGROUND_COLOR: return ToRgbColor(palette.color(QPalette::Highlight));
    case B_LIST_SELECTED_ITEM_TEXT_COLOR: return ToRgbColor(palette.color(QPalette::HighlightedText));
    case B_LIST_BACKGROUND_COLOR: return ToRgbColor(palette.color(QPalette::Base));
    case B_LIST_ITEM_TEXT_COLOR: return ToRgbColor(palette.color(QPalette::Text));
    case B_LINK_TEXT_COLOR: return ToRgbColor(palette.color(QPalette::Link));
  }
  return rgb_color{};
}
