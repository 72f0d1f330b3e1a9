// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/HeadFamily.h"

#include "core/Globals.h"
#include "nntp/AlertText.h"
#include "nntp/HeaderProgress.h"
#include "nntp/NewHeader.h"

namespace {
// "No such article" in both its forms (by number, by message-id).
constexpr int32 kNoSuchNumber = 423;
constexpr int32 kNoSuchId = 430;
}  // namespace

// The channel, sink, limits and progress are held by reference and must outlive this object; the
// range is copied.
HeadFamily::HeadFamily(Channel& channel, GroupFetchSink& sink, const GroupFetchSink::Range& range,
                       const ReplyLimits& limits, HeaderProgress& progress)
    : channel_(channel), sink_(sink), range_(range), limits_(limits), progress_(progress), next_(range.first) {}

bool HeadFamily::Next(PipelineCommand* command) {
  // A range of 5 to 7 gives three commands and then false; one whose last lies below its first
  // gives none.
  if (next_ > range_.last) return false;
  *command = {"HEAD " + std::to_string(next_) + "\r\n", next_, next_, 0};
  ++next_;
  return true;
}

// Kept in memory until the end marker, so that a reply cut off by a lost
// connection leaves no half-written article behind.
PipelineFamily::Step HeadFamily::Handle(const PipelineCommand& command, const ServerLine& status, PipelineRun&) {
  const int64 number = command.first;
  progress_.Show(number);
  // Tested ahead of the refusal below, which would end the whole fetch; no header block follows
  // these codes, so there is nothing to read.
  if (status.code == kNoSuchNumber || status.code == kNoSuchId) return Step::Next();
  if (status.outcome == Outcome::kRefused) {
    debug.SendToConsole(("GetHeaders(): error" + std::to_string(status.code)).c_str(), 3);
    debug.SendToConsole((status.line + "\n").c_str(), 3);
    return Step::End(Outcome::kRefused, alert_text::ServerAnswered(status.line));
  }
  std::string content;
  ServerLine line;
  ReplyBudget budget(limits_.head, "the header of article " + std::to_string(number));
  Outcome read;
  while ((read = channel_.ReadBlockLine(&line, &budget)) == Outcome::kOk) content += line.line;
  if (read == Outcome::kTooLong) return Step::End(read, line.why + "; it was skipped", true);
  // Only kEnd means the whole header is in content; anything else drops it before the sink sees
  // it.
  if (read != Outcome::kEnd) return Step::End(read, alert_text::LostReason(line));
  std::string id;
  std::optional<std::string> name = new_header::FileName(status.line, &id);
  if (!name) {
    // The block was read to its end already, so the next reply starts where the channel now
    // stands.
    sink_.Unnamed();
    return Step::Next();
  }
  if (sink_.Add(number, id, *name, std::move(content)) == GroupFetchSink::Added::kTaken) return Step::Next();
  // The next line counts on the sink holding a failure whenever Add returned anything but kTaken.
  std::optional<GroupFetchSink::Failure> failure = sink_.Failed();
  return Step::End(Outcome::kRefused, alert_text::NotStored(failure->name, failure->status));
}
