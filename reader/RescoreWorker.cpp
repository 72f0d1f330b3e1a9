// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/RescoreWorker.h"

#include "reader/ReaderLayout.h"
#include "store/score/GroupRescore.h"

// Rescores a group on a background thread and reports by message. The constructor starts the
// thread last, once the members Run reads are set; the folder and the messenger are copied into
// it. The destructor raises stop_ and joins, so the members outlive the run.
RescoreWorker::RescoreWorker(const BDirectory& news, const std::string& group,
                             std::shared_ptr<const GroupScorer> scorer, const BMessenger& target)
    : group_(group), scorer_(std::move(scorer)) {
  thread_ = std::thread(&RescoreWorker::Run, this, news, target);
}

RescoreWorker::~RescoreWorker() {
  stop_ = true;
  thread_.join();
}

uint64 RescoreWorker::Fingerprint() const { return scorer_->Fingerprint(); }

void RescoreWorker::Run(BDirectory news, BMessenger target) {
  GroupRescore rescore(news, group_, scorer_);
  GroupRescore::Result result = rescore.Run(
      [&](size_t done, size_t total) {
        BMessage progress(reader_layout::kRescoreProgress);
        progress.AddString("group", group_);
        progress.AddInt32("done", int32(done));
        progress.AddInt32("total", int32(total));
        target.SendMessage(progress);
      },
      &stop_);
  // A stopped run ends silently: kRescoreDone is posted only for a run that was not cut short.
  if (result.stopped) return;
  BMessage done(reader_layout::kRescoreDone);
  done.AddString("group", group_);
  done.AddString("summary", GroupRescore::Summary(group_, result));
  done.AddInt32("status", result.status);
  target.SendMessage(done);
}
