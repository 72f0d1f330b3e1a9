// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/GroupFetch.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "kit/storage/StorageDefs.h"
#include "kit/support/Clock.h"
#include "nntp/AlertText.h"
#include "nntp/HeadFamily.h"
#include "nntp/HeaderProgress.h"
#include "nntp/OverFamily.h"

namespace {
constexpr int32 kCapabilityList = 101;
constexpr int32 kInformationFollows = 215;
constexpr int32 kNoArticles = 423;
constexpr int32 kNoCurrentArticle = 420;
constexpr char kAskAboutOverview[] = "CAPABILITIES\r\nLIST OVERVIEW.FMT\r\n";

bool NamesOver(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  if (!(words >> word)) return false;
  for (char& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
  return word == "OVER";
}

// "211 count low high group"; a number the line doesn't hold counts as 0.
GroupFetchSink::Numbers GroupNumbers(const std::string& line) {
  int64 numbers[4] = {0, 0, 0, 0};
  const char* at = line.c_str();
  for (int64& number : numbers) {
    char* end = nullptr;
    long long value = std::strtoll(at, &end, 10);
    if (end == at) break;
    number = std::clamp<long long>(value, 0, INT32_MAX);
    at = end;
  }
  return {numbers[1], numbers[2], numbers[3]};
}
}  // namespace

// How far a run got is noted in the group's number as it goes.
class GroupFetch::Checkpoints : public PipelineWatch {
 public:
  explicit Checkpoints(GroupFetchSink& sink) : sink_(sink) {}
  bool Due() override { return sink_.CheckpointDue(); }
  void Note(int64 doneThrough) override { sink_.Checkpoint(doneThrough); }

 private:
  GroupFetchSink& sink_;
};

GroupFetch::GroupFetch(Session& session, GroupFetchSink& sink, const Settings& settings,
                       std::function<void(const BMessage&)> post)
    : session_(session), sink_(sink), settings_(settings), post_(std::move(post)) {}

void GroupFetch::Status(const std::string& text) const {
  BMessage status(SET_STATUS);
  status.AddString(field::kStatus, text);
  post_(status);
}

GroupFetch::Result GroupFetch::Run(int32 older) {
  const std::string& group = sink_.Group();
  const int32 perFetch = session_.Limits().articlesPerFetch;
  // An older range counts back from what is stored: not known early.
  const std::optional<Range> early = older > 0 ? std::nullopt : EarlyRange();
  ServerLine reply;
  if (Select(early, &reply) != Outcome::kOk) return {alert_text::GroupFailed(reply, session_.Server(), group), false};
  const GroupFetchSink::Numbers numbers = GroupNumbers(reply.line);
  const int32 noted = sink_.Stored();
  GroupFetchSink::Meeting meeting;
  Range range = sink_.NewRange(numbers, perFetch, &meeting);
  if (meeting == GroupFetchSink::Meeting::kRenumbered)
    notes_.push_back(alert_text::Renumbered(session_.Server(), group, numbers.high, noted, range.first));
  if (older > 0) {
    range = sink_.OlderRange(std::min<int64>(older, perFetch), range);
    if (range.last < range.first) {
      Status(alert_text::NothingOlder(group));
      return WithNotes({"", true});
    }
    return WithNotes(Fetch(range, early));
  }
  span_ = {range.first, numbers.high};
  Result result = Fetch(range, early);
  // The rest of the new articles, batch after batch, each stored and noted
  // before the next; as long as the numbers bring new articles and the
  // server's own count allows more.
  const int64 from = range.first;
  while (complete_ && !numbers.Empty() && range.last < numbers.high) {
    const GroupFetchSink::NewArticles stored = sink_.New();
    const int64 since = std::max(stored.highest, from - 1);
    if (range.last - since >= session_.Limits().numbersWithoutNew) {
      notes_.push_back(alert_text::NoNewArticles(session_.Server(), group, since + 1, range.last));
      break;
    }
    if (numbers.count > 0 && stored.count >= numbers.count) break;
    range = {range.last + 1, std::min<int64>(numbers.high, range.last + std::max<int32>(perFetch, 1))};
    result = Fetch(range, std::nullopt);
  }
  return WithNotes(result);
}

GroupFetch::Result GroupFetch::WithNotes(Result result) const {
  std::vector<std::string> notes = notes_;
  if (int64 unnamed = sink_.UnnamedCount(); unnamed > 0)
    notes.push_back(alert_text::Unnamed(sink_.Group(), unnamed));
  result.notes = std::move(notes);
  return result;
}

// Overview lines, unless the user or the server said otherwise.
bool GroupFetch::UsesOverview() const { return settings_.useOverview && !session_.OverviewFails(); }

// Where a fetch begins is known before GROUP when it goes on after the
// last stored article or takes the whole backlog: its first range can
// then go out with GROUP, a round trip sooner. Only where the server has
// said it has overview lines, on this connection or at its start.
std::optional<GroupFetch::Range> GroupFetch::EarlyRange() const {
  using Support = Session::OverviewOffer::Support;
  const Session::OverviewOffer& offer = session_.Overview();
  const bool known = offer.support == Support::kOver || offer.support == Support::kXover ||
                     (offer.support == Support::kUnknown && offer.listed);
  if (!UsesOverview() || !known) return std::nullopt;
  std::optional<int64> first = sink_.KnownFirst();
  if (!first) return std::nullopt;
  const int64 chunk = session_.RoundTrip() < settings_.shortTrip ? kShortTripFirstChunk : kOverviewChunk;
  const int64 size = std::min<int64>(chunk, std::max<int32>(session_.Limits().articlesPerFetch, 1));
  return Range{*first, *first + size - 1};
}

// CAPABILITIES and LIST OVERVIEW.FMT go out together, with GROUP when a
// fetch begins: no round trip of their own.
bool GroupFetch::AskAboutOverview() const {
  return UsesOverview() && session_.Overview().support == Session::OverviewOffer::Support::kUnknown;
}

bool GroupFetch::OffersOverview() {
  using Support = Session::OverviewOffer::Support;
  if (!UsesOverview()) return false;
  if (AskAboutOverview()) {
    session_.Send(kAskAboutOverview);
    ReadOverviewAnswers();
  }
  return session_.Overview().support == Support::kOver || session_.Overview().support == Support::kXover;
}

// A server older than CAPABILITIES whose LIST OVERVIEW.FMT works has
// XOVER. A connection lost here is found by what follows.
void GroupFetch::ReadOverviewAnswers() {
  using Support = Session::OverviewOffer::Support;
  Session::OverviewOffer& offer = session_.Overview();
  const size_t limit = session_.Limits().head;
  offer.support = Support::kNone;
  ServerLine reply;
  if (Gone(session_.ReadStatus(&reply))) return;
  const bool capabilitiesKnown = reply.code == kCapabilityList;
  bool over = false;
  Outcome read = Outcome::kEnd;
  ReplyBudget capabilities(limit, "the capability list");
  while (capabilitiesKnown && (read = session_.ReadBlockLine(&reply, &capabilities)) == Outcome::kOk)
    over = over || NamesOver(reply.line);
  if (Gone(read) || Gone(session_.ReadStatus(&reply))) return;
  const bool formatKnown = reply.code == kInformationFollows;
  std::vector<std::string> fields;
  ReplyBudget format(limit, "the overview format");
  while (formatKnown && (read = session_.ReadBlockLine(&reply, &format)) == Outcome::kOk) {
    reply.line.pop_back();
    fields.push_back(reply.line);
  }
  if (Gone(read)) return;
  offer.format = formatKnown ? OverviewFormat::FromList(fields) : OverviewFormat();
  if (over)
    offer.support = Support::kOver;
  else if (!capabilitiesKnown && formatKnown)
    offer.support = Support::kXover;
}

// GROUP, with what the server says about overview lines asked in the same
// write when not known yet, and the early range beside it. A 480 logs in
// and asks again; what a server offers may change with the login.
Outcome GroupFetch::Select(const std::optional<Range>& early, ServerLine* reply) {
  const std::string& group = sink_.Group();
  const bool asked = AskAboutOverview();
  if (!asked && !early) return session_.Select(group, reply);
  Status(alert_text::SelectingGroup(group));
  const std::string command = "GROUP " + group + "\r\n";
  const bool xover = session_.Overview().support == Session::OverviewOffer::Support::kXover;
  const bigtime_t sent = system_time();
  session_.Send((asked ? kAskAboutOverview : "") + command +
                (early ? OverFamily::Command(xover, early->first, early->last) : ""));
  if (asked) ReadOverviewAnswers();
  Outcome outcome = session_.ReadStatus(reply);
  session_.SetRoundTrip(system_time() - sent);
  if (early) ReadEarlyStatus(outcome == Outcome::kOk);
  if (outcome == Outcome::kRefused && reply->code == kLoginRequired && session_.CanLogIn()) {
    if (session_.LogInAsked(reply) != Outcome::kOk) return reply->outcome;
    if (asked) session_.Overview().support = Session::OverviewOffer::Support::kUnknown;
    session_.Send(command);
    outcome = session_.ReadStatus(reply);
  }
  if (outcome == Outcome::kOk) session_.NoteSelected(group);
  return outcome;
}

// The status of the OVER sent with GROUP, read right after GROUP's. Lines
// after a GROUP that failed are another group's, or none: read past. A
// refusal counts for nothing, and the range is asked for again as usual.
void GroupFetch::ReadEarlyStatus(bool groupSelected) {
  ServerLine status;
  if (Gone(session_.ReadStatus(&status))) return;
  const bool none = status.code == kNoArticles || status.code == kNoCurrentArticle;
  if (!none && status.outcome == Outcome::kRefused) return;
  if (groupSelected)
    earlyStatus_ = status;
  else if (!none)
    DropBlock(session_, OverviewReplyBudget());
}

void GroupFetch::DropEarlyLines() {
  if (earlyStatus_ && earlyStatus_->outcome == Outcome::kOk) DropBlock(session_, OverviewReplyBudget());
  earlyStatus_.reset();
}

size_t GroupFetch::OverviewReplyBudget() const { return size_t(kOverviewChunk) * session_.Limits().head; }

// Overview lines when the server has them: a few commands for the whole
// range instead of one per article. Their articles are stored by writer
// threads while the replies are read. A server that fails OVER gives the
// rest by HEAD, and is asked by HEAD from then on.
GroupFetch::Result GroupFetch::Fetch(const Range& range, const std::optional<Range>& early) {
  using Support = Session::OverviewOffer::Support;
  const bool overview = range.last >= range.first && OffersOverview();
  // Counted over the whole fetch, not each batch of it.
  const Range shown = span_ ? Range{span_->first, std::max(span_->last, range.last)} : range;
  HeaderProgress progress(sink_.Group(), shown.first, shown.last, settings_.batch, post_);
  if (!overview) {
    DropEarlyLines();
    return Ended(range, FetchByHead(range, progress));
  }
  sink_.StartWriters(settings_.writers);
  OverFamily overviews(session_, sink_, range, kOverviewChunk, session_.Overview().support == Support::kXover,
                       session_.Overview().format, session_.Limits(), progress);
  PipelineDriver driver(session_, overviews, PipelineWindow{kOverviewWindow});
  Checkpoints checkpoints(sink_);
  driver.Watch(&checkpoints);
  // The early reply is the run's first when the fetch begins where it
  // does; otherwise its lines are read past.
  if (earlyStatus_ && early && early->first == range.first) {
    driver.SentBefore(overviews.Early(early->last), std::move(earlyStatus_));
    earlyStatus_.reset();
  }
  DropEarlyLines();
  PipelineResult result = driver.Run();
  if (!overviews.Fails() || sink_.HasFailed()) return Ended(range, result);
  session_.NoteOverviewFails();
  debug.SendToConsole(("Server " + session_.Server() + " fails OVER (" + overviews.Failure() + "): headers of " +
                       sink_.Group() + " come by HEAD from article " + std::to_string(result.doneThrough + 1))
                          .c_str(),
                      2);
  return Ended(range, FetchByHead({result.doneThrough + 1, range.last}, progress));
}

PipelineResult GroupFetch::FetchByHead(const Range& range, HeaderProgress& progress) {
  HeadFamily heads(session_, sink_, range, session_.Limits(), progress);
  PipelineDriver driver(session_, heads, settings_.headWindow);
  Checkpoints checkpoints(sink_);
  driver.Watch(&checkpoints);
  return driver.Run();
}

// Whatever ends the fetch waits for the articles read so far to be
// stored first, so that the group's number moves only over articles
// stored. The user's stop is no alert: it was asked for.
GroupFetch::Result GroupFetch::Ended(const Range& range, const PipelineResult& result) {
  const std::string& group = sink_.Group();
  sink_.Settle();
  complete_ = false;
  std::optional<GroupFetchSink::Failure> failure = sink_.Failed();
  if (result.outcome == Outcome::kOk && !failure) {
    status_t status = sink_.Completed(range.last);
    complete_ = status == B_OK;
    if (status == B_OK) return {"", true};
    return {"Headers of " + group + " arrived, but where they end could not be noted (" + std::strerror(-status) +
                "); the next fetch asks for them again",
            true};
  }
  sink_.EndedAt(range, result.doneThrough);
  const int64 done = sink_.StoredThrough(result.doneThrough);
  if (result.outcome == Outcome::kStopped) {
    Status(alert_text::StoppedByUser(group, done));
    return {"", true};
  }
  if (result.login && result.outcome == Outcome::kUnopened) return {result.why, true};
  std::string reason = result.outcome == Outcome::kOk ? alert_text::NotStored(failure->name, failure->status)
                       : result.login                  ? "the login failed (" + result.why + ")"
                       : result.why.empty()            ? std::string("the connection was lost")
                                                       : result.why;
  Result stopped{alert_text::HeadersStopped(group, range.first, range.last, done, reason), true};
  stopped.outOfRoom = failure && is_out_of_room(failure->status);
  return stopped;
}
