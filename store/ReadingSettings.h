// SPDX-License-Identifier: GPL-3.0-or-later
// What the reading window does by itself: fetch new headers at the start
// and every few minutes, tell the desktop what came, and thread answers
// without References by their subject. Kept as lines of the settings
// folder's layout file (LayoutFile), beside the windows' layout; missing
// or unusable lines leave the defaults (nothing fetched by itself, only
// watched threads told, subject threading on).
#pragma once

#include "kit/messaging/SupportDefs.h"

class BDirectory;

struct ReadingSettings {
  // Longer than a day between fetches is no use; 0 is never.
  static constexpr int32 kMostMinutes = 24 * 60;

  bool fetchAtStart = false;
  int32 fetchEveryMinutes = 0;
  // A desktop notification when a watched thread gets an answer, and
  // when any group gets new articles.
  bool notifyWatched = true;
  bool notifyNewArticles = false;
  bool threadsBySubject = true;

  // From the settings folder; what can not be read keeps its default.
  static ReadingSettings Read(const BDirectory& settings);
  // Into it, the layout's other lines kept.
  status_t Write(const BDirectory& settings) const;

  bool operator==(const ReadingSettings&) const = default;
};
