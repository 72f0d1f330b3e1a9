// SPDX-License-Identifier: GPL-3.0-or-later
// Rescoring one group on a thread of its own, so that the window stays
// responsive however large the group is: progress and the end are posted
// to the window that asked (kRescoreProgress, kRescoreDone). Deleting the
// worker stops the run after the article under way and waits for it.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "kit/messaging/Messenger.h"
#include "kit/storage/Directory.h"

class GroupScorer;

class RescoreWorker {
 public:
  RescoreWorker(const BDirectory& news, const std::string& group, std::shared_ptr<const GroupScorer> scorer,
                const BMessenger& target);
  ~RescoreWorker();
  RescoreWorker(const RescoreWorker&) = delete;
  RescoreWorker& operator=(const RescoreWorker&) = delete;

  const std::string& Group() const { return group_; }
  // Of the rules it scores with.
  uint64 Fingerprint() const;

 private:
  void Run(BDirectory news, BMessenger target);

  std::string group_;
  std::shared_ptr<const GroupScorer> scorer_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
