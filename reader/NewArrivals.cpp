// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/NewArrivals.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

#include "reader/Sentence.h"
#include "store/GroupIndex.h"

namespace {
std::string Tr(const char* text) { return QCoreApplication::translate("NewArrivals", text).toStdString(); }

// At most this many answers are named; the rest are counted.
constexpr size_t kNamedAnswers = 5;

// Each line ends in a newline, the last one too, which NoticeOf counts on. Seven answers give five
// named lines and then "and 2 more".
std::string Answers(const std::vector<const Arrival*>& answers) {
  std::string lines;
  for (size_t i = 0; i < answers.size() && i < kNamedAnswers; ++i)
    lines +=
        Sentence(Tr(QT_TRANSLATE_NOOP("NewArrivals", "%1 (in %2)")), {answers[i]->subject, answers[i]->group}) + "\n";
  if (answers.size() > kNamedAnswers) {
    size_t more = answers.size() - kNamedAnswers;
    lines += Sentence(more == 1 ? Tr(QT_TRANSLATE_NOOP("NewArrivals", "and one more"))
                                : Tr(QT_TRANSLATE_NOOP("NewArrivals", "and %1 more")),
                      {std::to_string(more)}) +
             "\n";
  }
  return lines;
}

// Groups come out in the order of their first arrival, not by name or count: arrivals in a, b, a
// give two for a, then one for b.
std::string Counts(const std::vector<Arrival>& arrivals) {
  std::vector<std::pair<std::string, size_t>> groups;
  for (const Arrival& arrival : arrivals) {
    auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == arrival.group; });
    if (same == groups.end())
      groups.push_back({arrival.group, 1});
    else
      ++same->second;
  }
  std::string lines;
  // Both wordings get the same two arguments, so the singular one still takes the group from %2.
  for (const auto& [group, count] : groups)
    lines += Sentence(count == 1 ? Tr(QT_TRANSLATE_NOOP("NewArrivals", "1 new article in %2"))
                                 : Tr(QT_TRANSLATE_NOOP("NewArrivals", "%1 new articles in %2")),
                      {std::to_string(count), group}) +
             "\n";
  return lines;
}
}  // namespace

std::optional<NotificationRequest> NoticeOf(const std::vector<Arrival>& arrivals, bool watched, bool everyGroup) {
  // These point into `arrivals`, so they hold only while that vector stands unchanged.
  std::vector<const Arrival*> answers;
  for (const Arrival& arrival : arrivals)
    if (arrival.watched) answers.push_back(&arrival);
  // With the answers dropped here, the title and the content below both fall back to the plain
  // counts.
  if (!watched) answers.clear();
  if (answers.empty() && (!everyGroup || arrivals.empty())) return std::nullopt;
  NotificationRequest notice;
  if (!answers.empty())
    notice.title = answers.size() == 1 ? Tr(QT_TRANSLATE_NOOP("NewArrivals", "A watched thread has a new answer"))
                                       : Tr(QT_TRANSLATE_NOOP("NewArrivals", "Watched threads have new answers"));
  else
    notice.title = Tr(QT_TRANSLATE_NOOP("NewArrivals", "New articles"));
  std::string content = Answers(answers);
  // The answers already end in a newline, so one more leaves a blank line before the counts. A
  // watched answer is named above and also counted in its group.
  if (everyGroup) content += (content.empty() ? "" : "\n") + Counts(arrivals);
  if (!content.empty() && content.back() == '\n') content.pop_back();
  notice.content = content;
  return notice;
}

// The level itself counts: at a watch level of 100, a score of 100 is watched and 99 is not.
bool IsInWatchedThread(int32 score, int32 watchLevel) { return score >= watchLevel; }

std::vector<Arrival> ArrivalsIn(const GroupIndex& index, int32 since, int32 watchLevel) {
  std::vector<Arrival> arrivals;
  for (int32 item = 0; item < index.Count(); ++item) {
    if (!index.ReadAgain(item)) continue;
    GroupIndex::View record = index.At(item);
    // With `since` at 40, article 40 is left out and 41 is the first taken.
    if (record.state != ArticleRecord::State::kUnread || record.number <= since) continue;
    arrivals.push_back({index.Group(), std::string(record.subject), record.number,
                        IsInWatchedThread(record.score, watchLevel)});
  }
  // NoticeOf names answers in the order given, so the lowest numbers are named first.
  std::sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.number < b.number; });
  return arrivals;
}
