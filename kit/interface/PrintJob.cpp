// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/PrintJob.h"

#include <QPrintDialog>
#include <QPrinter>
#include <atomic>

#include "kit/interface/MTextView.h"

namespace {
std::atomic<PrintPresenter*> installed{nullptr};
}  // namespace

void SetPrintPresenter(PrintPresenter* presenter) { installed = presenter; }

bool PrintText(MTextView* view, const std::string& title) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(title));
  // Loaded once, so the test and the call see the same presenter even if another is installed
  // meanwhile.
  if (PrintPresenter* presenter = installed.load()) {
    if (!presenter->Configure(&printer, title)) return false;
  } else {
    QPrintDialog dialog(&printer, view->window());
    dialog.setWindowTitle(QString::fromStdString("Print " + title));
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  // Both branches only set the printer up; drawing starts here, so a cancel leaves before anything
  // is printed.
  view->print(&printer);
  return true;
}
