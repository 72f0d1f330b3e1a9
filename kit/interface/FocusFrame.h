// SPDX-License-Identifier: GPL-3.0-or-later
// A frame around the list or text pane of a window that has the keyboard
// focus, in the palette's highlight colour. Lists whose rows draw
// themselves and multi-line text panes show no focus of their own, so
// without it a keyboard user can not tell where the keys go.
#pragma once

class QWidget;

// Follows the focus within `window` for as long as the window lives.
void ShowFocusFrame(QWidget* window);
// The widget `window`'s frame is around now, or null.
QWidget* FramedByFocus(QWidget* window);
