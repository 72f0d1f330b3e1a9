// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/StringItem.h"

// Stores the row's text, with null kept as empty.
BStringItem::BStringItem(const char* text, uint32 outlineLevel, bool expanded)
    : BListItem(outlineLevel, expanded), text_(text ? text : "") {}
