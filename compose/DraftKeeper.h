// SPDX-License-Identifier: GPL-3.0-or-later
// When a compose window's draft is written, and what goes into it: a few
// seconds after the last change, and at least every half minute while
// changes keep coming, so that steady typing is kept too. The times come
// from the clock's forward time (kit/support/Clock.h).
#pragma once

#include <string>

#include "compose/OutgoingArticle.h"
#include "store/DraftFolder.h"

class DraftKeeper {
 public:
  static constexpr bigtime_t kQuiet = 3'000'000;
  static constexpr bigtime_t kLongest = 30'000'000;
  // For tests, which can not wait seconds; 0 puts back the defaults.
  static void SetSpans(bigtime_t quiet, bigtime_t longest);

  // A new draft, or one left behind that this window takes over: it is
  // written under a new name of this process, and the old one goes.
  DraftKeeper();
  explicit DraftKeeper(std::string takenOver);

  const std::string& Name() const { return name_; }
  // A change was made now.
  void Changed();
  bool HasUnsaved() const { return unsaved_; }
  // How long until the draft is due to be written; 0 when due now.
  bigtime_t DueIn() const;
  // Writes the draft now; B_OK or why not (it stays unsaved then).
  status_t Write(const DraftRecord& record);
  // The draft file goes (the article was sent, saved or discarded).
  void Remove();

  static DraftRecord RecordOf(const ArticleDraft& draft);
  static ArticleDraft DraftOf(const DraftRecord& record);

 private:
  std::string name_;
  std::string takenOver_;
  bool unsaved_ = false;
  bigtime_t lastChange_ = 0;
  bigtime_t firstUnsaved_ = 0;
};
