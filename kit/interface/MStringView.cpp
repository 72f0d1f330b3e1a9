// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MStringView.h"

#include "kit/interface/QtConvert.h"

// Shows a string in a QLabel, converted by ToShownQString both here and in SetText, with null
// taken as empty text. Plain format keeps markup in the text from being interpreted.
MStringView::MStringView(const char* text) : QLabel(ToShownQString(text ? text : "", true)) {
  // Status texts quote servers and files: show them as they are.
  setTextFormat(Qt::PlainText);
  SetAlignment(B_ALIGN_LEFT);
}

void MStringView::SetText(const char* text) { setText(ToShownQString(text ? text : "", true)); }

std::string MStringView::Text() const { return FromQString(text()); }

void MStringView::SetAlignment(::alignment align) {
  // Kept apart because Qt's flags also carry the vertical centring. A value other than right or
  // centre is drawn as left.
  alignment_ = align;
  Qt::Alignment horizontal = align == B_ALIGN_RIGHT    ? Qt::AlignRight
                             : align == B_ALIGN_CENTER ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
  setAlignment(horizontal | Qt::AlignVCenter);
}
