// SPDX-License-Identifier: GPL-3.0-or-later
// OVER (or XOVER) for the range, in chunks: every line of a reply is an
// article's header, to the group fetch sink. A reply cut off in the middle
// keeps the articles of its complete lines, and the fetch counts as far as
// them; a line too long to store is skipped when it says whose it is. A
// server that refuses OVER outright (5xx) or sends a line that can't be
// read fails it: the run ends there, read past, and Fails() says so, for
// the rest to come another way.
#pragma once

#include "nntp/OverviewFormat.h"
#include "nntp/PipelineDriver.h"
#include "nntp/ReplyLimits.h"
#include "store/GroupFetchSink.h"

class HeaderProgress;

class OverFamily : public PipelineFamily {
 public:
  // `xover` for servers older than OVER.
  OverFamily(Channel& channel, GroupFetchSink& sink, const GroupFetchSink::Range& range, uint32 chunk, bool xover,
             const OverviewFormat& format, const ReplyLimits& limits, HeaderProgress& progress);

  // The command for the first numbers of the range up to `askedLast`, sent
  // before the range was known (with GROUP): it stands for the range as far
  // as that goes, and the commands of the family go on after it.
  PipelineCommand Early(int64 askedLast);
  static std::string Command(bool xover, int64 first, int64 last);

  int64 First() const override { return range_.first; }
  bool Next(PipelineCommand* command) override;
  Step Handle(const PipelineCommand& command, const ServerLine& status, PipelineRun& run) override;
  size_t ReplyLimit() const override { return size_t(chunk_) * limits_.head; }

  // The run ended as the server failed OVER; how, for the log.
  bool Fails() const { return !failure_.empty(); }
  const std::string& Failure() const { return failure_; }

 private:
  enum class Stored { kTaken, kFailed, kUnreadable };
  Step ReadLines(const PipelineCommand& command, PipelineRun& run);
  Stored Store(const std::string& line, const PipelineCommand& command, PipelineRun& run, int64* reached);
  Step NotStored();
  Step FailsOverview(std::string why);

  Channel& channel_;
  GroupFetchSink& sink_;
  GroupFetchSink::Range range_;
  uint32 chunk_;
  bool xover_;
  const OverviewFormat& format_;
  const ReplyLimits& limits_;
  HeaderProgress& progress_;
  int64 next_;
  std::string failure_;
};
