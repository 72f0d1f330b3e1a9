// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring from the window: "Watch thread", "Ignore thread", "Kill author"
// and "Score..." on the selected article write rules into the score file;
// "Show killed" shows what the rules hide. Whenever the shown group was
// scored with other rules than the file's (a command here, the file
// edited by hand while the window was elsewhere), it is scored again on
// a thread of its own, with its progress on the status line, and shown
// again when that is done.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/PLException.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MenuItem.h"
#include "kit/storage/Directory.h"
#include "reader/GroupCounts.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "reader/RescoreWorker.h"
#include "reader/ScoreWindow.h"
#include "reader/Sentence.h"
#include "store/MimeText.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/score/GroupRescore.h"
#include "store/score/RuleText.h"
#include "store/score/ScoreFile.h"

namespace {
BDirectory NewsFolder() { return alldirs ? alldirs->News() : BDirectory(); }

constexpr const char* kSelectFirst = QT_TRANSLATE_NOOP("MainWindow", "Select an article first");

}  // namespace

// What the commands need of the selected article's header.
struct MainWindow::RuleSource {
  std::string group;
  std::string subject;
  std::string thread;   // its thread's first message-id, with brackets
  std::string address;  // of its author; "" when it has none
  std::string author;   // as the From field says it
};

bool MainWindow::ScoreMessage(BMessage* message) {
  using namespace reader_layout;
  switch (message->what) {
    case kWatchThread: AddArticleRule(ArticleRule::kWatchThread); return true;
    case kIgnoreThread: AddArticleRule(ArticleRule::kIgnoreThread); return true;
    case kKillAuthor: AddArticleRule(ArticleRule::kKillAuthor); return true;
    case kScoreArticle: OpenScoreWindow(); return true;
    case kShowKilled: ShowKilled(); return true;
    case kRulesChanged: CheckRules(); return true;
    case kRescoreProgress: RescoreProgress(*message); return true;
    case kRescoreDone: RescoreDone(*message); return true;
    default: return false;
  }
}

std::string MainWindow::Rescoring() const { return rescore_ ? rescore_->Group() : ""; }

// The selected article's header, as the commands need it; nothing (and
// a word on the status line: it is no error) when none is selected.
std::optional<MainWindow::RuleSource> MainWindow::SelectedSource() {
  const ArticleSummary* record = SelectedHeader();
  if (!record || SelectedGroupName().empty()) {
    status_->SetText(tr(kSelectFirst).toStdString());
    return std::nullopt;
  }
  BDirectory folder = DirectoryOfSelectedGroup(groups_->CurrentSelection());
  NewsFile file = FileOfSelectedHeader(folder, headers_->CurrentSelection());
  ArticleHeader header = file.ReadHeaderBlock();
  std::optional<std::string> references = header.Value("References");
  std::string from = header.ValueOr("From", "");
  return RuleSource{SelectedGroupName(), std::string(record->subject),
                    rule_text::ThreadOf(record->messageId, references ? std::optional<std::string_view>(*references)
                                                                      : std::nullopt),
                    mime_text::Address(from), mime_text::Header(from)};
}

// "Ignore thread" kills every stored and later answer, found through
// References, as "Watch thread" makes them stand out.
void MainWindow::AddArticleRule(ArticleRule which) {
  try {
    std::optional<RuleSource> source = SelectedSource();
    if (!source) return;
    std::shared_ptr<const ScoreRules> rules = ScoreFile::OfSettings().Rules();
    switch (which) {
      case ArticleRule::kWatchThread:
        return AddRules(source->group, {rule_text::ThreadRule(source->thread, rules->WatchLevel())},
                        "Watched thread: " + source->subject,
                        Sentence(tr("Watching the thread \"%1\"").toStdString(), {source->subject}));
      case ArticleRule::kIgnoreThread:
        return AddRules(source->group, {rule_text::ThreadRule(source->thread, rules->KillLevel())},
                        "Ignored thread: " + source->subject,
                        Sentence(tr("Ignoring the thread \"%1\"").toStdString(), {source->subject}));
      case ArticleRule::kKillAuthor:
        if (source->address.empty())
          throw PLError(tr("The author of this article gives no address to kill").toStdString());
        return AddRules(source->group, {rule_text::AuthorRule(source->address, rules->KillLevel())},
                        "Killed author: " + source->author,
                        Sentence(tr("Killing the articles of %1").toStdString(), {source->address}));
    }
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void MainWindow::OpenScoreWindow() {
  try {
    std::optional<RuleSource> source = SelectedSource();
    if (!source) return;
    (new ScoreWindow(source->group, source->subject, source->address, BMessenger(this)))->Show();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void MainWindow::AddRules(const std::string& group, const std::vector<std::string>& lines, const std::string& comment,
                          const std::string& done) {
  ScoreFile file = ScoreFile::OfSettings();
  if (status_t status = file.Add(group, lines, comment); status != B_OK)
    throw PLFileError(
        Sentence(tr("The rule could not be written to %1 (%2)").toStdString(), {file.Path(), std::strerror(-status)}));
  status_->SetText(done);
  CheckRules();
}

void MainWindow::ShowKilled() {
  headerModel_.SetShowKilled(showKilled_->IsMarked());
  ShowHeadersAgain();
}

// The levels say what is hidden and what stands out, so they are the
// file's before any row is made.
std::shared_ptr<const GroupScorer> MainWindow::ScoreLevels(const std::string& group, bool* changed) {
  std::shared_ptr<const GroupScorer> scorer = ScoreFile::OfSettings().ScorerFor(group);
  *changed = !headerModel_.HasLevels(scorer->KillLevel(), scorer->WatchLevel());
  headerModel_.SetLevels(scorer->KillLevel(), scorer->WatchLevel());
  watchLevel_ = scorer->WatchLevel();
  groupsModel_.SetWatchLevel(watchLevel_);
  return scorer;
}

void MainWindow::CheckRules() {
  std::string group = SelectedGroupName();
  if (group.empty()) return;
  bool changed = false;
  std::shared_ptr<const GroupScorer> scorer = ScoreLevels(group, &changed);
  if (changed) ShowHeadersAgain();
  RescoreIfStale(group, scorer);
}

// A group with no rules and no score stored has nothing to change: it
// is only noted as scored.
void MainWindow::RescoreIfStale(const std::string& group, const std::shared_ptr<const GroupScorer>& scorer) {
  if (rescore_ && rescore_->Group() == group && rescore_->Fingerprint() == scorer->Fingerprint()) return;
  GroupRescore rescore(NewsFolder(), group, scorer);
  if (rescore.IsCurrent()) return;
  bool scored = false;
  for (int32 i = 0; i < headerModel_.Count() && !scored; ++i) scored = headerModel_.At(i).score != 0;
  if (scorer->RuleCount() == 0 && !scored) {
    rescore.MarkCurrent();
    return;
  }
  // One at a time: another group's rescoring goes on when it is shown.
  rescore_.reset();
  rescore_ = std::make_unique<RescoreWorker>(NewsFolder(), group, scorer, BMessenger(this));
}

void MainWindow::RescoreProgress(const BMessage& message) {
  std::string group = message.GetString("group");
  if (group != Rescoring()) return;
  status_->SetText(
      Sentence(tr("Scoring %1: %2 of %3 articles").toStdString(),
               {group, std::to_string(message.GetInt32("done")), std::to_string(message.GetInt32("total"))}));
}

void MainWindow::RescoreDone(const BMessage& message) {
  std::string group = message.GetString("group");
  if (group != Rescoring()) return;
  rescore_.reset();
  status_t status = message.GetInt32("status");
  status_->SetText(message.GetString("summary"));
  if (status != B_OK)
    PLFileError(Sentence(tr("Not every article of %1 could be scored again (%2)").toStdString(),
                         {group, std::strerror(-status)}))
        .Alert(B_WARNING_ALERT);
  if (group == SelectedGroupName()) return ShowRescored(group);
  ShowCounts(group, GroupCounts::Of(NewsFolder(), group, headerModel_.WatchLevel()));
}

// Only the records whose score or state changed are read again: their rows
// are drawn anew, those killed now go, and the rest stay as they were.
void MainWindow::ShowRescored(const std::string& group) {
  if (headerModel_.Group() == group && FollowShownGroup(group)) {
    ShowCounts(group, headerModel_.Counts());
    return;
  }
  ReloadKeepingSelection();
}

// The rows come from the store again; the article that was selected
// stays selected while it is shown.
void MainWindow::ReloadKeepingSelection() {
  const ArticleSummary* selected = SelectedHeader();
  std::string name = selected ? std::string(selected->fileName) : "";
  ReadHeaders();
  if (name.empty()) return;
  for (int32 i = 0; i < headers_->CountItems(); ++i) {
    const ArticleSummary* record = HeaderModel::RecordOf(headers_->ItemAt(i));
    if (record && record->fileName == name) {
      headers_->Select(i);
      headers_->ScrollToSelection();
      return;
    }
  }
}
