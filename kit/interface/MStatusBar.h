// SPDX-License-Identifier: GPL-3.0-or-later
// A bar that shows how far a job of several steps has come, as "2 of 3",
// or only that it goes on, for a job whose end is not known beforehand.
#pragma once

#include <QProgressBar>
#include <string>

#include "kit/messaging/SupportDefs.h"

class MStatusBar : public QProgressBar {
 public:
  // `one` and `many` name the steps: "2 of 3 groups", "0 of 1 group".
  // Hidden, the bar keeps its room, so that nothing beside it moves.
  MStatusBar(const char* one, const char* many);

  void Update(int32 done, int32 total);
  // Moves without an end in sight; shows no text.
  void SetBusy();
  bool IsBusy() const { return minimum() == 0 && maximum() == 0; }
  int32 Done() const { return value(); }
  int32 Total() const { return maximum(); }
  std::string Text() const;
  void Show() { setVisible(true); }
  void Hide() { setVisible(false); }
  bool IsShown() const { return !isHidden(); }

 private:
  std::string one_;
  std::string many_;
};
