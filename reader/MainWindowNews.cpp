// SPDX-License-Identifier: GPL-3.0-or-later
// What comes by itself: new headers fetched at the start and every few
// minutes, in the background on the window's engine as "Get new headers"
// fetches them, and the desktop told what came while the user is
// elsewhere.
#include "core/MessageCodes.h"
#include "kit/interface/MApplication.h"
#include "kit/interface/MessageRunner.h"
#include "kit/support/Clock.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "store/NewsDirs.h"

namespace {
// How often the window looks whether a timed fetch is due.
constexpr bigtime_t kTick = 30'000'000;

bigtime_t Minutes(int32 minutes) { return bigtime_t(minutes) * 60'000'000; }
}  // namespace

void MainWindow::ApplyReadingSettings() {
  ReadingSettings read = alldirs ? ReadingSettings::Read(alldirs->Settings()) : ReadingSettings();
  bool rethread = read.threadsBySubject != headerModel_.ThreadsBySubject();
  bool retimed = read.fetchEveryMinutes != reading_.fetchEveryMinutes || (read.fetchEveryMinutes > 0 && !fetchTicks_);
  reading_ = read;
  headerModel_.SetThreadsBySubject(read.threadsBySubject);
  if (rethread) ShowHeadersAgain();
  if (!retimed) return;
  nextFetch_ = system_time() + Minutes(read.fetchEveryMinutes);
  if (read.fetchEveryMinutes <= 0)
    fetchTicks_.reset();
  else if (!fetchTicks_)
    fetchTicks_ = std::make_unique<BMessageRunner>(Messenger(), reader_layout::kFetchTick, kTick);
}

// At the start of the program: the first main window asks, once it is
// up, as "Get new headers" would.
void MainWindow::FetchAtStart() {
  if (reading_.fetchAtStart && !(be_app && AnotherMainWindowOpen())) PostMessage(GET_HEADERS);
}

void MainWindow::FetchIfDue() {
  if (reading_.fetchEveryMinutes <= 0 || system_time() < nextFetch_) return;
  nextFetch_ = system_time() + Minutes(reading_.fetchEveryMinutes);
  // One fetch at a time: a slow one is not doubled.
  if (FetchesForAll() && groupsToFetch_ == 0) StartGetHeaders();
}

// The oldest main window fetches for all of them; the others show what
// it brought when they are next asked to.
bool MainWindow::FetchesForAll() const {
  if (!be_app) return true;
  for (int32 index = 0; index < be_app->CountWindows(); ++index)
    if (auto* window = dynamic_cast<const MainWindow*>(be_app->WindowAt(index))) return window == this;
  return true;
}

void MainWindow::TellWhatCame() {
  std::vector<Arrival> came;
  came.swap(arrivals_);
  // The user is looking: the window shows it.
  if (came.empty() || IsActive()) return;
  std::optional<NotificationRequest> notice = NoticeOf(came, reading_.notifyWatched, reading_.notifyNewArticles);
  if (!notice) return;
  BNotification notification;
  notification.SetTitle(notice->title);
  notification.SetContent(notice->content);
  notification.Send();
}
