// SPDX-License-Identifier: GPL-3.0-or-later
// The typist of the drafts kill test: opens a compose window in the home
// its environment names and types into it, first a long paste, then short
// pieces with a pause after every third. After each pause, once the draft
// holds what was typed, it prints "saved N" (the body then holds the first
// N pieces). Then it waits to be killed, at most a while.
#include <cstdio>
#include <cstdlib>

#include "compose/DraftKeeper.h"
#include "compose/PostWindow.h"
#include "kit/interface/MApplication.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "store/NewsDirs.h"
#include "tests/compose/window/DraftTypist.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/WidgetDriver.h"

using namespace std::chrono_literals;

namespace {
void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}
}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  MApplication app("application/x-vnd.Parchlet-Typist");
  NewsDirs dirs;
  alldirs = &dirs;
  DraftKeeper::SetSpans(draft_typist::kQuietSpan, 1000 * draft_typist::kQuietSpan);
  auto* window = new PostWindow(draft_typist::kGroup, nullptr);
  window->Show();
  window->SubjectField()->SetText(draft_typist::kSubject);
  PumpEvents();
  Say("ready");
  for (int piece = 0; piece < draft_typist::kPieces; ++piece) {
    if (piece == 0) window->BodyView()->Insert(draft_typist::Piece(0).c_str());
    else TypeText(window->BodyView(), draft_typist::Piece(piece).c_str());
    if (piece % 3 != 0) continue;
    PumpEvents();
    if (!PumpUntil([&] { return window->DraftIsCurrent(); }, 5s)) return 1;
    Say("saved " + std::to_string(piece + 1));
  }
  Say("done");
  PumpUntil([] { return false; }, 20s);
  return 0;
}
