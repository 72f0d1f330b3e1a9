// SPDX-License-Identifier: GPL-3.0-or-later
// Scores the stored articles of one group again, with the rules as they
// are now: each article file's header block and the numbers stored with
// it are scored as a fetch scores a new header, the score is written
// where it changed, and an unread article that falls to the kill level
// becomes read. Nothing is removed, and an article that rises above the
// kill level stays as read or unread as it was. The group folder notes
// which rules it was scored with, so that a window sees when the rules
// changed since. Runs on whatever thread calls it; a long run reports its
// progress and can be stopped.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "kit/storage/Directory.h"
#include "store/score/GroupScorer.h"

class GroupRescore {
 public:
  // A string attribute of the group folder: the rules' fingerprint.
  static constexpr const char* kAttrScoredWith = "PARCH:ScoredWith";

  struct Result {
    size_t articles = 0;  // article files scored
    size_t changed = 0;   // whose score changed
    size_t killed = 0;    // at or below the kill level now
    size_t watched = 0;   // at or above the watch level now
    // B_OK, B_BAD_VALUE when the name is no group, or the first article
    // that could not be read or written (the others still go).
    status_t status = B_OK;
    bool stopped = false;
  };
  // How many of how many articles are done.
  using Progress = std::function<void(size_t done, size_t total)>;

  // `news` is the news folder; the object keeps a copy of its own.
  GroupRescore(const BDirectory& news, const std::string& group, std::shared_ptr<const GroupScorer> scorer);

  // Progress is reported for the first article and then now and then;
  // `stop` set ends the run after the article under way.
  Result Run(const Progress& progress = {}, const std::atomic<bool>* stop = nullptr) const;

  // Whether the group was last scored with these rules.
  bool IsCurrent() const;
  // Notes that it is, without scoring (for a group where nothing could
  // change).
  status_t MarkCurrent() const;

  // "Scored 120 articles of comp.lang.c: 3 changed, 2 killed, 1 watched".
  static std::string Summary(const std::string& group, const Result& result);

 private:
  bool OpenFolder(BDirectory* folder) const;
  std::string Fingerprint() const;
  void ScoreOne(BDirectory& folder, const std::string& name, Result* result) const;

  BDirectory news_;
  std::string group_;
  std::shared_ptr<const GroupScorer> scorer_;
};
