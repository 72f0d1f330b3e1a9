// SPDX-License-Identifier: GPL-3.0-or-later
// Value types and constants shared by the windows and their views.
#pragma once

#include "kit/messaging/SupportDefs.h"

struct rgb_color {
  uint8 red = 0;
  uint8 green = 0;
  uint8 blue = 0;
  uint8 alpha = 255;

  bool operator==(const rgb_color&) const = default;
};

constexpr rgb_color make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255) {
  return rgb_color{red, green, blue, alpha};
}

struct font_height {
  float ascent = 0;
  float descent = 0;
  float leading = 0;
};

enum alignment { B_ALIGN_LEFT, B_ALIGN_RIGHT, B_ALIGN_CENTER };

enum border_style { B_PLAIN_BORDER, B_FANCY_BORDER, B_NO_BORDER };

enum drawing_mode { B_OP_COPY, B_OP_OVER, B_OP_ALPHA };

// Which of the view's two colours a fill or stroke uses.
enum pattern { B_SOLID_HIGH, B_SOLID_LOW };

enum list_view_type { B_SINGLE_SELECTION_LIST, B_MULTIPLE_SELECTION_LIST };

enum window_type { B_TITLED_WINDOW, B_DOCUMENT_WINDOW, B_MODAL_WINDOW, B_FLOATING_WINDOW };

// Window flags.
enum : uint32 {
  B_NOT_MOVABLE = 0x1,
  B_NOT_CLOSABLE = 0x20,
  B_NOT_ZOOMABLE = 0x40,
  B_NOT_MINIMIZABLE = 0x4000,
  B_NOT_RESIZABLE = 0x2,
};

constexpr uint32 B_CURRENT_WORKSPACE = 0;

// View flags; accepted for the callers' sake, Qt decides what they mean.
enum : uint32 {
  B_WILL_DRAW = 0x20000000,
  B_FRAME_EVENTS = 0x04000000,
  B_NAVIGABLE = 0x02000000,
};

// Resizing modes; the layouts size every view, so these are ignored.
enum : uint32 {
  B_FOLLOW_NONE = 0,
  B_FOLLOW_LEFT = 0x1,
  B_FOLLOW_TOP = 0x10,
  B_FOLLOW_ALL = 0xFFFF,
};

// Keyboard modifiers of menu shortcuts. The command key is implied by every
// shortcut and becomes Ctrl; the control key then becomes Meta.
enum : uint32 {
  B_SHIFT_KEY = 0x1,
  B_COMMAND_KEY = 0x2,
  B_CONTROL_KEY = 0x4,
  B_OPTION_KEY = 0x40,
};

enum color_which {
  B_PANEL_BACKGROUND_COLOR,
  B_PANEL_TEXT_COLOR,
  B_DOCUMENT_BACKGROUND_COLOR,
  B_DOCUMENT_TEXT_COLOR,
  B_CONTROL_BACKGROUND_COLOR,
  B_CONTROL_TEXT_COLOR,
  B_LIST_SELECTED_BACKGROUND_COLOR,
  B_LIST_SELECTED_ITEM_TEXT_COLOR,
  B_LIST_BACKGROUND_COLOR,
  B_LIST_ITEM_TEXT_COLOR,
  B_LINK_TEXT_COLOR,
};

// The desktop's colour for a role, from the application's palette.
rgb_color ui_color(color_which which);
