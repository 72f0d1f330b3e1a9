// SPDX-License-Identifier: GPL-3.0-or-later
// The reading window as a whole process, offscreen, in the home the
// environment names (HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME), for timing
// beside parchlet-sync and for its memory:
//   window_run open GROUP          the group chosen in the groups pane, once
//                                  its rows are shown: how long, how much
//   window_run fetch GROUP [MAX [idle]]  the group shown, then "Get new
//                                  headers" again while a fetch brings rows
//                                  (at most MAX times, default 20), as a user
//                                  catches up
//   window_run seed GROUP COUNT    COUNT article files made in the group's
//                                  folder by the store's own writers (threads
//                                  of one to eight answers), for the open rows
// It prints one line of figures on standard error: seconds, rows, peak and
// resident memory (the process's high-water mark, and with "idle" what it
// holds after a second of idleness, which the process then takes longer),
// the heap the list's rows and records take a row.
#include <malloc.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "bench/ProcStatus.h"
#include "core/MessageCodes.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MApplication.h"
#include "kit/interface/MStatusBar.h"
#include "kit/storage/Directory.h"
#include "prefs/Subscriptions.h"
#include "reader/GroupsModel.h"
#include "reader/MainWindow.h"
#include "store/ArticleQueue.h"
#include "store/NewArticle.h"
#include "store/NewsDirs.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/qt/EventPump.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The heap in use, the large blocks malloc maps on their own included.
double HeapMb() {
  struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd) / (1024 * 1024);
}

bool SelectGroup(MainWindow* window, const std::string& group) {
  ColumnListView* pane = window->GroupsPane();
  for (int32 i = 0; i < pane->CountItems(); ++i) {
    const GroupRecord* record = GroupsModel::RecordOf(pane->ItemAt(i));
    if (!record || record->group != group) continue;
    pane->Select(i);
    PumpEvents();
    return true;
  }
  return false;
}

// A second of the event loop with nothing asked of the window.
void Idle() {
  auto until = Clock::now() + std::chrono::seconds(1);
  PumpUntil([&] { return Clock::now() >= until; }, std::chrono::seconds(2));
}

void Report(const char* what, double seconds, int32 rows, double heapBefore, bool idle) {
  double perRow = rows > 0 ? (HeapMb() - heapBefore) * 1024 * 1024 / rows : 0;
  long peak = StatusKb("VmHWM");
  if (idle) Idle();
  std::fprintf(stderr, "%s seconds=%.3f rows=%d peak_MB=%.1f idle_MB=%.1f heap_per_row=%.0f\n", what, seconds, rows,
               double(peak) / 1024, double(StatusKb("VmRSS")) / 1024, perRow);
  std::fflush(stderr);
}

int Open(const std::string& group) {
  auto* window = new MainWindow();
  window->Show();
  PumpEvents();
  double heapBefore = HeapMb();
  auto start = Clock::now();
  if (!SelectGroup(window, group)) return 1;
  Report("open", Since(start), window->HeaderList()->CountItems(), heapBefore, true);
  window->Quit();
  return 0;
}

int Fetch(const std::string& group, int most, bool idle) {
  auto* window = new MainWindow();
  window->Show();
  PumpEvents();
  auto start = Clock::now();
  if (!SelectGroup(window, group)) return 1;
  int32 rows = window->HeaderList()->CountItems();
  double heapBefore = HeapMb();
  for (int step = 1; step <= most; ++step) {
    auto begun = Clock::now();
    window->PostMessage(BMessage(GET_HEADERS));
    PumpUntil([&] { return window->FetchProgress()->IsShown(); }, std::chrono::seconds(5));
    if (!PumpUntil([&] { return !window->FetchProgress()->IsShown(); }, std::chrono::seconds(600))) return 1;
    int32 now = window->HeaderList()->CountItems();
    std::fprintf(stderr, "step %d seconds=%.3f rows=%d\n", step, Since(begun), now);
    if (now == rows) break;
    rows = now;
  }
  Report("fetch", Since(start), rows, heapBefore, idle);
  window->Quit();
  return 0;
}

// Threads of one to eight articles, each answer naming the thread above it.
int Seed(const std::string& group, int count) {
  prefs::Subscribe("bench.example.net", group);
  BDirectory folder((alldirs->News().Path() + "/" + group).c_str());
  if (folder.InitCheck() != B_OK) return 1;
  auto id = [&](int thread, int k) { return "t" + std::to_string(thread) + "." + std::to_string(k) + "@" + group; };
  ArticleQueue queue(folder, 8);
  for (int i = 0, thread = 0; i < count; ++thread)
    for (int k = 0; k < 1 + thread % 8 && i < count; ++k, ++i) {
      std::string references;
      for (int r = 0; r < k; ++r) references += (r ? " <" : "<") + id(thread, r) + ">";
      std::string headers = "From: Poster " + std::to_string(i % 50) + " <poster" + std::to_string(i % 50) +
                            "@example.test>\nSubject: " + (k ? "Re: " : "") + "Thread number " +
                            std::to_string(thread) + "\nDate: Tue, 22 Dec 2026 12:00:00 +0000\nMessage-ID: <" +
                            id(thread, k) + ">\n" + (references.empty() ? "" : "References: " + references + "\n") +
                            "Lines: 12\n";
      queue.Add(i + 1, id(thread, k), NewArticle(group, i + 1, id(thread, k), std::move(headers), 1700000000 + i));
    }
  queue.Finish(false);
  return queue.Failed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc < 3 || (mode != "open" && mode != "fetch" && mode != "seed") || (mode == "seed" && argc != 4)) {
    std::fprintf(stderr, "usage: window_run open GROUP | fetch GROUP [MAX] | seed GROUP COUNT\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  NewsDirs dirs;
  alldirs = &dirs;
  if (mode == "seed") return Seed(argv[2], std::atoi(argv[3]));
  auto application = std::make_unique<MApplication>("application/x-vnd.Parchlet-Bench");
  AlertRecorder alerts;
  int result = mode == "open" ? Open(argv[2])
                              : Fetch(argv[2], argc > 3 ? std::atoi(argv[3]) : 20, argc > 4 && std::string(argv[4]) == "idle");
  PumpEvents();
  for (const std::string& text : alerts.Texts()) std::fprintf(stderr, "alert: %s\n", text.c_str());
  // The engine finishes on its own thread; the process need not wait.
  std::fflush(stderr);
  std::_Exit(result);
}
