// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ReadingSettings.h"

#include <string>
#include <vector>

#include "store/LayoutFile.h"

namespace {
// Carries the reading settings to and from named lines of the layout file. Read starts from the
// struct's defaults and replaces a field only when its line holds exactly one value in range.
// Write sets all five lines in a freshly loaded layout and returns the status of storing it. Both
// use the names below, so changing one orphans the value stored under it.
constexpr const char* kFetchAtStart = "fetch.start";
constexpr const char* kFetchEvery = "fetch.minutes";
constexpr const char* kNotifyWatched = "notify.watched";
constexpr const char* kNotifyNew = "notify.new";
constexpr const char* kThreadsBySubject = "threads.subject";

void ReadFlag(const LayoutFile& layout, const char* name, bool* flag) {
  std::vector<int32> values = layout.Values(name);
  // A 2, or two numbers on the line, leaves *flag untouched.
  if (values.size() == 1 && (values[0] == 0 || values[0] == 1)) *flag = values[0] == 1;
}
}  // namespace

ReadingSettings ReadingSettings::Read(const BDirectory& settings) {
  LayoutFile layout(settings);
  layout.Read();
  ReadingSettings read;
  ReadFlag(layout, kFetchAtStart, &read.fetchAtStart);
  ReadFlag(layout, kNotifyWatched, &read.notifyWatched);
  ReadFlag(layout, kNotifyNew, &read.notifyNewArticles);
  ReadFlag(layout, kThreadsBySubject, &read.threadsBySubject);
  std::vector<int32> minutes = layout.Values(kFetchEvery);
  // 0 and 1440 are both accepted; -1 or 1441 keeps the default.
  if (minutes.size() == 1 && minutes[0] >= 0 && minutes[0] <= kMostMinutes) read.fetchEveryMinutes = minutes[0];
  return read;
}

status_t ReadingSettings::Write(const BDirectory& settings) const {
  LayoutFile layout(settings);
  // Loaded first so that the lines set by others are still there when the layout is written back.
  layout.Read();
  layout.SetValues(kFetchAtStart, {fetchAtStart});
  layout.SetValues(kFetchEvery, {fetchEveryMinutes});
  layout.SetValues(kNotifyWatched, {notifyWatched});
  layout.SetValues(kNotifyNew, {notifyNewArticles});
  layout.SetValues(kThreadsBySubject, {threadsBySubject});
  return layout.Write();
}
