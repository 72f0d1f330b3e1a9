// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a text view through the desktop's print dialog (a printer, or a
// PDF file). One seam: the dialog in the application, a presenter in tests
// that sets the printer up without asking.
#pragma once

#include <string>

class MTextView;
class QPrinter;

class PrintPresenter {
 public:
  virtual ~PrintPresenter() = default;
  // Sets the printer up; false when the user cancelled.
  virtual bool Configure(QPrinter* printer, const std::string& title) = 0;
};

// Installs the presenter for the whole process (not owned); nullptr goes
// back to the dialog.
void SetPrintPresenter(PrintPresenter* presenter);

// Prints the view's text; false when nothing was printed (cancelled).
bool PrintText(MTextView* view, const std::string& title);
