// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/OverFamily.h"

#include <algorithm>
#include <cctype>

#include "core/Globals.h"
#include "nntp/AlertText.h"
#include "nntp/HeaderProgress.h"
#include "nntp/NewHeader.h"

namespace {
// "No articles in that range"; "no current article", which some servers
// answer for a range that holds none.
constexpr int32 kNoArticles = 423;
constexpr int32 kNoCurrentArticle = 420;
// "Not known", "not supported", "not permitted" and the like: the
// command itself is refused, not this range.
bool RefusesCommand(int32 code) { return code >= 500 && code <= 599; }

// The article number a line starts with; 0 when it starts with none.
int64 LeadingNumber(const std::string& line) {
  int64 number = 0;
  for (size_t i = 0; i < line.size() && i < 10 && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
    number = number * 10 + (line[i] - '0');
  return number;
}
}  // namespace

OverFamily::OverFamily(Channel& channel, GroupFetchSink& sink, const GroupFetchSink::Range& range, uint32 chunk,
                       bool xover, const OverviewFormat& format, const ReplyLimits& limits, HeaderProgress& progress)
    : channel_(channel),
      sink_(sink),
      range_(range),
      chunk_(std::max<uint32>(chunk, 1)),
      xover_(xover),
      format_(format),
      limits_(limits),
      progress_(progress),
      next_(range.first) {}

std::string OverFamily::Command(bool xover, int64 first, int64 last) {
  return (xover ? "XOVER " : "OVER ") + std::to_string(first) + "-" + std::to_string(last) + "\r\n";
}

// Its reply may hold lines past the range (articles that came after GROUP
// answered): they are passed over, and count against what it asked for.
PipelineCommand OverFamily::Early(int64 askedLast) {
  const int64 last = std::min(range_.last, askedLast);
  next_ = last + 1;
  return {Command(xover_, range_.first, askedLast), range_.first, last, askedLast - range_.first + 1};
}

bool OverFamily::Next(PipelineCommand* command) {
  if (next_ > range_.last) return false;
  const int64 last = std::min<int64>(range_.last, next_ + chunk_ - 1);
  *command = {Command(xover_, next_, last), next_, last, last - next_ + 1};
  next_ = last + 1;
  return true;
}

PipelineFamily::Step OverFamily::Handle(const PipelineCommand& command, const ServerLine& status, PipelineRun& run) {
  progress_.Show(command.first);
  if (status.code == kNoArticles || status.code == kNoCurrentArticle) return Step::Next();
  if (status.outcome == Outcome::kRefused) {
    debug.SendToConsole(("GetHeaders(): error" + std::to_string(status.code)).c_str(), 3);
    debug.SendToConsole((status.line + "\n").c_str(), 3);
    if (RefusesCommand(status.code)) return FailsOverview(alert_text::ServerAnswered(status.line));
    return Step::End(Outcome::kRefused, alert_text::ServerAnswered(status.line));
  }
  return ReadLines(command, run);
}

// Each line is held to what one header may take. A server that sends more
// lines than there are numbers in the range would never end the reply.
PipelineFamily::Step OverFamily::ReadLines(const PipelineCommand& command, PipelineRun& run) {
  ReplyBudget budget(limits_.head, "an overview line");
  int64 reached = command.first - 1;
  ServerLine line;
  for (int64 lines = 0;; ++lines) {
    // Each line is an article of its own: a stop keeps those stored.
    if (channel_.StopRequested()) {
      channel_.Abandon(Outcome::kStopped, "");
      return Step::End(Outcome::kStopped, "", false);
    }
    budget.left = budget.limit;
    Outcome read = channel_.ReadBlockLine(&line, &budget);
    if (read == Outcome::kEnd) return Step::Next();
    if (read == Outcome::kTooLong) {
      int64 number = LeadingNumber(line.line);
      if (number <= reached || number > command.last) return Step::End(read, line.why, false);
      run.Reached(number);
      return Step::End(read, line.why + "; it was skipped", false);
    }
    if (read != Outcome::kOk) return Step::End(read, alert_text::LostReason(line), false);
    if (lines == command.note) {
      const std::string why = "server " + channel_.Server() + " sent more overview lines than there are articles in " +
                              std::to_string(command.first) + "-" + std::to_string(command.last);
      channel_.Abandon(Outcome::kLost, why);
      return Step::End(Outcome::kLost, why, false);
    }
    line.line.pop_back();
    switch (Store(line.line, command, run, &reached)) {
      case Stored::kTaken: break;
      case Stored::kFailed: return NotStored();
      case Stored::kUnreadable:
        DropBlock(channel_, ReplyLimit());
        return FailsOverview("an overview line could not be read");
    }
  }
}

// kFailed once an article could not be stored. A line that is no article
// of this range is passed over; numbers the reply leaves out are gone
// from the server and dealt with as well.
OverFamily::Stored OverFamily::Store(const std::string& line, const PipelineCommand& command, PipelineRun& run,
                                     int64* reached) {
  std::optional<OverviewFormat::Article> article = format_.Parse(line);
  if (!article) return Stored::kUnreadable;
  if (article->number < command.first || article->number > command.last) return Stored::kTaken;
  progress_.Show(article->number);
  std::string id;
  if (std::optional<std::string> name = new_header::FileName(article->messageId, &id))
    sink_.Add(article->number, id, *name, std::move(article->headers), article->bytes);
  else
    sink_.Unnamed();
  run.Reached(article->number);
  *reached = std::max(*reached, article->number);
  return sink_.HasFailed() ? Stored::kFailed : Stored::kTaken;
}

// What came so far stays; the replies behind are read past by the driver.
PipelineFamily::Step OverFamily::FailsOverview(std::string why) {
  failure_ = std::move(why);
  return Step::End(Outcome::kRefused, failure_, false);
}

// The rest of this reply is read past, and those behind it by the driver.
PipelineFamily::Step OverFamily::NotStored() {
  sink_.Settle();
  std::optional<GroupFetchSink::Failure> failure = sink_.Failed();
  DropBlock(channel_, ReplyLimit());
  return Step::End(Outcome::kRefused, alert_text::NotStored(failure->name, failure->status), false);
}
