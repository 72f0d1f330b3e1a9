#include "reader/NewArrivals.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

#include "kit/storage/Directory.h"
#include "reader/Sentence.h"
#include "store/GroupIndex.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"

namespace {
std::string Tr(const char* text) { return QCoreApplication::translate("NewArrivals", text).toStdString(); }

// At most this many answers are named; the rest are counted.
constexpr size_t kNamedAnswers = 5;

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
  for (const auto& [group, count] : groups)
    lines += Sentence(count == 1 ? Tr(QT_TRANSLATE_NOOP("NewArrivals", "1 new article in %2"))
                                 : Tr(QT_TRANSLATE_NOOP("NewArrivals", "%1 new articles in %2")),
                      {std::to_string(count), group}) +
             "\n";
  return lines;
}
}  // namespace

std::optional<NotificationRequest> NoticeOf(const std::vector<Arrival>& arrivals, bool watched, bool everyGroup) {
  std::vector<const Arrival*> answers;
  for (const Arrival& arrival : arrivals)
    if (arrival.watched) answers.push_back(&arrival);
  if (!watched) answers.clear();
  if (answers.empty() && (!everyGroup || arrivals.empty())) return std::nullopt;
  NotificationRequest notice;
  if (!answers.empty())
    notice.title = answers.size() == 1 ? Tr(QT_TRANSLATE_NOOP("NewArrivals", "A watched thread has a new answer"))
                                       : Tr(QT_TRANSLATE_NOOP("NewArrivals", "Watched threads have new answers"));
  else
    notice.title = Tr(QT_TRANSLATE_NOOP("NewArrivals", "New articles"));
  std::string content = Answers(answers);
  if (everyGroup) content += (content.empty() ? "" : "\n") + Counts(arrivals);
  if (!content.empty() && content.back() == '\n') content.pop_back();
  notice.content = content;
  return notice;
}

bool IsInWatchedThread(const NewsFile& article, int32 watchLevel) {
  return article.Score() >= watchLevel;
}

std::vector<Arrival> ArrivalsIn(const GroupIndex& index, const BDirectory& news, const std::string& group, int32 since,
                                int32 watchLevel) {
  std::vector<Arrival> arrivals;
  if (!IsSafeName(group.c_str())) return arrivals;
  BDirectory folder(&news, group.c_str());
  if (folder.InitCheck() != B_OK) return arrivals;
  for (const ArticleRecord& record : index.RecordsRead()) {
    if (record.state != ArticleRecord::State::kUnread) continue;
    NewsFile file(&folder, record.fileName.c_str(), B_READ_ONLY);
    std::optional<int32> number = file.MsgNumber();
    if (file.InitCheck() != B_OK || !number || *number <= since) continue;
    arrivals.push_back({group, record.subject, *number, IsInWatchedThread(file, watchLevel)});
  }
  std::sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.number < b.number; });
  return arrivals;
}
