// SPDX-License-Identifier: GPL-3.0-or-later
// HEAD for each new article number: every header goes to the group fetch
// sink. A missing article costs only itself; a refusal, an article that
// can't be stored or a lost connection ends the fetch; a header too large
// to store is skipped, so that the next fetch is not stuck on it.
#pragma once

#include "nntp/PipelineDriver.h"
#include "nntp/ReplyLimits.h"
#include "store/GroupFetchSink.h"

class HeaderProgress;

class HeadFamily : public PipelineFamily {
 public:
  HeadFamily(Channel& channel, GroupFetchSink& sink, const GroupFetchSink::Range& range, const ReplyLimits& limits,
             HeaderProgress& progress);

  int64 First() const override { return range_.first; }
  bool Next(PipelineCommand* command) override;
  Step Handle(const PipelineCommand& command, const ServerLine& status, PipelineRun& run) override;
  size_t ReplyLimit() const override { return limits_.head; }

 private:
  Channel& channel_;
  GroupFetchSink& sink_;
  GroupFetchSink::Range range_;
  const ReplyLimits& limits_;
  HeaderProgress& progress_;
  int64 next_;
};
