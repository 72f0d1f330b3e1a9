// SPDX-License-Identifier: GPL-3.0-or-later
// score: the stored articles scored again, or the rules only read.
#include <cstring>

#include "core/PLException.h"
#include "store/NewsDirs.h"
#include "store/score/GroupRescore.h"
#include "store/score/ScoreFile.h"
#include "tools/parchlet-sync/Commands.h"
#include "tools/parchlet-sync/SyncSession.h"

namespace {

// Each line that can't be read, as compilers print theirs.
void CheckRules(SyncSession& session) {
  // Two kinds of trouble are told apart: text in `error` throws and ends the check, while lines
  // that can't be read are listed one by one.
  ScoreFile file = ScoreFile::OfSettings();
  std::string error;
  std::shared_ptr<const ScoreRules> rules = file.Check(&error);
  if (!error.empty()) throw PLFileError(error);
  for (const ScoreRules::Problem& problem : rules->Problems())
    session.Output().Out(file.Path() + ":" + std::to_string(problem.line) + ": " + problem.reason);
  // One bad line is enough to mark the run failed, and the closing count is then left out, so that
  // line appears only when every rule was read.
  if (!rules->Problems().empty()) return session.SetFailed();
  size_t count = rules->RuleCount();
  session.Output().Out(file.Path() + ": " + std::to_string(count) + (count == 1 ? " rule" : " rules") +
                       ", every line read");
}

// Throws after the summary when the run's status is not B_OK, so the user still sees the result
// that was reached.
void Rescore(SyncSession& session, const std::string& group) {
  GroupRescore rescore(alldirs->News(), group, ScoreFile::OfSettings().ScorerFor(group));
  GroupRescore::Result result = rescore.Run([&](size_t done, size_t total) {
    session.Output().ShowStatus("Scoring " + group + ": " + std::to_string(done) + " of " + std::to_string(total));
  });
  session.Output().ClearStatus();
  session.Output().Out(GroupRescore::Summary(group, result));
  // strerror takes positive errno numbers, hence the minus sign before the status.
  if (result.status != B_OK)
    throw PLFileError("Not every article of " + group + " could be scored: " + std::strerror(-result.status));
}

}  // namespace

void ScoreCommand(SyncSession& session, const Arguments& arguments) {
  if (arguments.check && !arguments.words.empty()) throw UsageError("score --check takes no GROUP");
  if (arguments.check) return CheckRules(session);
  // Each group gets its own Guard, so a PLException in one is alerted and marks the run failed
  // while the next group is still scored.
  for (const std::string& group : GroupsNamedOrSubscribed(arguments.words))
    session.Guard([&] { Rescore(session, group); });
}
