// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MStatusBar.h"

#include <QCoreApplication>

#include <QSizePolicy>

#include "kit/interface/QtConvert.h"

// Shows progress through QProgressBar's own range, value and format, so no count is stored beside
// them. Update sets all three, while SetBusy uses the range 0 to 0, which Qt draws as endless
// movement and IsBusy recognises. The bar starts at 0 of 1 because a total of 0 would look busy.
MStatusBar::MStatusBar(const char* one, const char* many) : one_(one), many_(many) {
  setTextVisible(true);
  QSizePolicy policy = sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  setSizePolicy(policy);
  setMinimumWidth(160);
  setMaximumWidth(220);
  Update(0, 1);
}

void MStatusBar::Update(int32 done, int32 total) {
  // The range comes first, since Qt ignores a value outside the current one: 5 of 10 would be lost
  // on a bar still set to 3.
  setRange(0, total);
  setValue(done);
  const std::string& unit = total == 1 ? one_ : many_;
  // "3 of 10 headers"
  setFormat(QCoreApplication::translate("MStatusBar", "%1 of %2 %3").arg(done).arg(total).arg(ToQString(unit.c_str())));
}

std::string MStatusBar::Text() const { return FromQString(format()); }

void MStatusBar::SetBusy() {
  setRange(0, 0);
  setFormat(QString());
}
