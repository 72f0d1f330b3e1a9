// SPDX-License-Identifier: GPL-3.0-or-later
// One GET_HEADERS on a session: GROUP, what the server says about overview
// lines (asked in the same write), and the new or older headers by OVER
// where the server has overview lines, by HEAD otherwise (and from where
// OVER failed on, remembered for the server), run by the pipeline driver
// into the group's fetch sink, in batches up to the server's last number.
// A fetch that can not go on stops with one sentence and keeps what
// arrived; the group's number moves only over the
// numbers dealt with, as the fetch goes, so the next fetch goes on from
// there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/messaging/Message.h"
#include "nntp/PipelineDriver.h"
#include "nntp/Session.h"
#include "store/GroupFetchSink.h"

class HeaderProgress;

class GroupFetch {
 public:
  // OVER asks for this many numbers at a time, this many commands in
  // flight: a bounded reply each, and the whole of a large fetch asked for
  // in the first write.
  static constexpr uint32 kOverviewChunk = 2000;
  static constexpr uint32 kOverviewWindow = 32;
  // The first range of a fetch on a short round trip (below kShortTrip):
  // a server that compresses sends a reply once it has it whole, and the
  // rest arrives while the first lines are stored.
  static constexpr uint32 kShortTripFirstChunk = 500;
  static constexpr bigtime_t kShortTrip = 20 * 1000;

  struct Settings {
    PipelineWindow headWindow;
    // A first exchange quicker than this counts as a short round trip.
    bigtime_t shortTrip = kShortTrip;
    bool useOverview = true;
    // Threads that store the articles of an overview fetch.
    unsigned writers = 1;
    // The batch number of the request, which its progress carries.
    std::optional<int32> batch;
  };

  struct Result {
    Result(std::string alert = "", bool began = false) : alert(std::move(alert)), began(began) {}

    // The sentence for the user, "" for none.
    std::string alert;
    // The fetch began: the owner hears "Idle" before the answer.
    bool began = false;
    // What the user should know of a fetch that went well too, said
    // before the alert: a group renumbered, articles left out.
    std::vector<std::string> notes;
    // An article could not be stored as the disk takes no more.
    bool outOfRoom = false;
  };

  // `post` takes the statuses for the owner (SET_STATUS).
  GroupFetch(Session& session, GroupFetchSink& sink, const Settings& settings,
             std::function<void(const BMessage&)> post);

  // `older`: that many numbers below the lowest stored instead of the new
  // ones (0 for the new ones).
  Result Run(int32 older);

 private:
  using Range = GroupFetchSink::Range;

  class Checkpoints;

  bool UsesOverview() const;
  std::optional<Range> EarlyRange() const;
  bool AskAboutOverview() const;
  void ReadOverviewAnswers();
  bool OffersOverview();
  Outcome Select(const std::optional<Range>& early, ServerLine* reply);
  void ReadEarlyStatus(bool groupSelected);
  void DropEarlyLines();
  Result Fetch(const Range& range, const std::optional<Range>& early);
  PipelineResult FetchByHead(const Range& range, HeaderProgress& progress);
  Result Ended(const Range& range, const PipelineResult& result);
  Result WithNotes(Result result) const;
  size_t OverviewReplyBudget() const;

  Session& session_;
  GroupFetchSink& sink_;
  Settings settings_;
  void Status(const std::string& text) const;

  std::function<void(const BMessage&)> post_;
  // The status line of the OVER sent with GROUP, when its range counts:
  // lines follow it, or none are in the range.
  std::optional<ServerLine> earlyStatus_;
  std::vector<std::string> notes_;
  // The whole of a fetch's new numbers, for its progress.
  std::optional<Range> span_;
  // The last batch ended whole, and where it ends is noted.
  bool complete_ = false;
};
