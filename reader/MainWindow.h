// SPDX-License-Identifier: GPL-3.0-or-later
// The reading window: the threaded header list on top, the article view on
// the left, the subscribed groups on the right and a status line, under
// the "Application" and "News" menus. Each window has an NNTP engine of its
// own, to which it posts its batches and which reports back to it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "attachments/ArticleParts.h"
#include "attachments/BinarySet.h"
#include "kit/interface/MWindow.h"
#include "kit/messaging/Messenger.h"
#include "reader/GroupsModel.h"
#include "reader/ArticleText.h"
#include "reader/HeaderModel.h"
#include "reader/NewArrivals.h"
#include "store/ReadingSettings.h"

class AnsweredArticle;
class AttachmentPane;
class BDirectory;
class BMenu;
class BMessageRunner;
class GroupScorer;
class BMenuBar;
class BMenuItem;
class ColumnListView;
class MButton;
class MStatusBar;
class MStringView;
class MTextControl;
class MTextView;
class NNTPLooper;
class NewsFile;
class QSplitter;
class RescoreWorker;

class MainWindow : public MWindow {
 public:
  Q_DECLARE_TR_FUNCTIONS(MainWindow)

 public:
  // Builds the window, starts its own engine and fills the groups pane.
  MainWindow();
  // The same window, but its batches go to `engine` (not owned, not
  // started here): how tests see exactly what the window asks for.
  explicit MainWindow(const BMessenger& engine);
  ~MainWindow() override;

  void MessageReceived(BMessage* message) override;
  // Closes this window only; the last main window asks the application to
  // quit instead (which asks the compose windows) and stays open meanwhile.
  bool QuitRequested() override;
  // Coming back to the window looks whether the score rules changed.
  void WindowActivated(bool active) override;

  // The controls, for whoever drives the window from outside (tests).
  ColumnListView* GroupsPane() const { return groups_; }
  ColumnListView* HeaderList() const { return headers_; }
  MTextView* ArticleView() const { return article_; }
  MStringView* StatusLine() const { return status_; }
  // How far "Get new headers" has come, and its Stop; hidden when idle.
  MStatusBar* FetchProgress() const { return progress_; }
  MButton* StopButton() const { return stop_; }
  MTextControl* FilterField() const { return filter_; }
  MButton* ThreadsButton() const { return threadsBy_; }
  AttachmentPane* Attachments() const { return attachments_.get(); }
  BMenuBar* MenuBar() const { return menuBar_; }
  // The group a rescoring is under way for; "" when none is.
  std::string Rescoring() const;

  static constexpr const char* kTitle = QT_TRANSLATE_NOOP("MainWindow", "News");
  // How many numbers "Get older headers" reaches below the lowest stored.
  static constexpr int32 kOlderHeaders = 100;

  // What one does with the selected article.
  enum class AnswerKind { kFollowup, kMail, kCancel, kSupersede };

 private:
  MainWindow(NNTPLooper* engine, const BMessenger& target);
  void BuildLists();
  void BuildLayout();
  void BuildMenus();
  void BuildKeys();
  // Names and descriptions for screen readers and other tools.
  void NameForTools();
  void StartEngine();
  bool AnotherMainWindowOpen() const;

  // The layout kept in the settings folder: read as the window opens (a
  // further window opens offset from the newest other one), written as it
  // goes.
  void RestoreLayout();
  void KeepLayout() const;
  const MainWindow* NewestOtherMainWindow() const;

  // The groups pane.
  void ReadSubscribed();
  void ShowHowToBegin(bool noGroups);
  void StartGetHeaders();
  void StartGetOlderHeaders();
  // The groups of the batches under way, counted as the engine answers
  // each; requests go out tagged with the current batch number.
  void SendHeaderRequests(const std::vector<BMessage>& requests, int32 groups);
  void CountGroupFetched(const BMessage* answer);
  // The engine's progress of one group's headers, from its status report.
  void CountHeaders(const BMessage* status);
  void StopFetching();
  void ShowProgress();
  void MarkGroupRead();
  BDirectory DirectoryOfSelectedGroup(int32 index) const;
  std::string SelectedGroupName() const;
  void ShowCounts(const std::string& group, const GroupCounts& counts);
  void CountOneRead();
  // After a fetch: the groups it brought articles to.
  void CountFetchedGroups(const BDirectory& news);
  void RedrawGroupRow(const GroupRecord& record);

  // The header list.
  QWidget* HeaderPane();
  bool HeaderListMessage(BMessage* message);
  void ShowHeadersAgain();
  void ShowOrder();
  void ReadHeaders();
  bool FollowFetch(const BDirectory& news);
  bool FollowShownGroup(const std::string& group);
  bool CameFromThePane() const;
  NewsFile FileOfSelectedHeader(BDirectory& folder, int32 index) const;
  // The record of the selected row; null when none is selected.
  ArticleSummary* SelectedHeader() const;

  // The article view.
  void DisplayMessage();
  void LoadHeaderAndBody(NewsFile& file);
  void GetSelectedNews();
  void DisplayIfSameRetrieved(BMessage* message);
  // The quotes, signature and links of the shown text in the colours of
  // the palette now (the lists draw from it anyway).
  void RecolourArticle();

  // The shown article's parts, the View menu, saving and printing
  // (MainWindowParts.cpp). `hint` follows the text.
  bool PartsMessage(BMessage* message);
  void ShowContent(const std::string& content, const std::string& hint = "");
  const ArticlePart& ChosenPart() const;
  void OpenPart();
  void SavePart();
  void SaveAllParts();
  void SaveArticle();
  void PrintArticle();
  // A path from the file dialog, opened in (and then remembering) the
  // folder saved into last; "" when cancelled.
  std::string ChooseSavePath(const char* title, const std::string& name, bool folder);
  void ToggleView(uint32 what);
  void MarkViewItems();
  void RestoreViewOptions();
  void KeepViewOptions() const;

  // A file posted in parts (MainWindowBinary.cpp): the bodies still on the
  // server fetched, then joined on a thread of its own.
  void SaveBinary();
  void BinaryBodyArrived(const BMessage& message);
  void JoinBinary();
  void BinarySaved(const BMessage& message);

  // What comes by itself (MainWindowNews.cpp): new headers at the start
  // and every few minutes, fetched by the oldest main window for all, and
  // the desktop told what came while the window is not the active one.
  void ApplyReadingSettings();
  void FetchAtStart();
  void FetchIfDue();
  bool FetchesForAll() const;
  void TellWhatCame();

  // Reading from the keyboard: at the last unread article of a group,
  // Space and N go on to the next group with unread articles.
  void PageOrNextUnread();
  void PageBack();
  void GoToUnread(int32 step);
  bool SelectUnread(int32 from, int32 step);
  bool GoToNextGroupWithUnread();
  void UnreadOnArrival();
  // Another group is shown: its own filter (none) and no article yet.
  void LeaveGroup();
  void ToggleRead();
  void MarkThreadRead();
  void RecountSelectedGroup();
  void LeaveFilter();

  // Scoring (MainWindowScore.cpp): the News menu's commands on the
  // selected article, "Show killed", and rescoring the shown group in the
  // background whenever its rules changed.
  bool ScoreMessage(BMessage* message);
  struct RuleSource;
  std::optional<RuleSource> SelectedSource();
  enum class ArticleRule { kWatchThread, kIgnoreThread, kKillAuthor };
  void AddArticleRule(ArticleRule which);
  void OpenScoreWindow();
  void ShowKilled();
  void AddRules(const std::string& group, const std::vector<std::string>& lines, const std::string& comment,
                const std::string& done);
  // The shown group's levels from the rules (*changed when they moved),
  // and a rescoring when the group was last scored with other rules.
  std::shared_ptr<const GroupScorer> ScoreLevels(const std::string& group, bool* changed);
  void CheckRules();
  void RescoreIfStale(const std::string& group, const std::shared_ptr<const GroupScorer>& scorer);
  void RescoreProgress(const BMessage& message);
  void RescoreDone(const BMessage& message);
  void ShowRescored(const std::string& group);
  void ReloadKeepingSelection();

  // What news links ask (MainWindowLinks.cpp): a group, an article of it,
  // or an article by its message-id, stored or fetched from the servers.
  bool LinkMessage(BMessage* message);
  void ShowGroup(const BMessage& message);
  bool SelectGroupRow(const std::string& group);
  void SelectLinkedArticle(const BMessage& message);
  void ShowArticle(const BMessage& message);
  void FetchFromNextServer();
  void ArticleRetrieved(const BMessage& message);

  void SetStatus(BMessage* message);
  void PostNewArticle();
  // What one does with the selected article (MainWindowAnswers.cpp).
  // Starts from the whole article: at once when its body is stored, else
  // once the engine has fetched it.
  void Answer(AnswerKind kind);
  void AnswerIfFetched(const BMessage* message);
  void AnswerWhole(AnswerKind kind, const std::string& group, const std::string& fileName);
  std::string AwaitedStatus() const;
  void ReplyByMail(const AnsweredArticle& article);
  void CancelArticle(const AnsweredArticle& article, const std::string& group);
  void SupersedeArticle(const AnsweredArticle& article, const std::string& group);
  // Asks the engine for the article's body as a double-click does, unless
  // it is stored already. Raises for a file that names no server or number.
  void RequestBody(NewsFile& file, const std::string& group, const std::string& fileName);

  ColumnListView* groups_ = nullptr;
  ColumnListView* headers_ = nullptr;
  GroupsModel groupsModel_;
  HeaderModel headerModel_;
  MTextControl* filter_ = nullptr;
  MButton* threadsBy_ = nullptr;
  MTextView* article_ = nullptr;
  MStringView* status_ = nullptr;
  QSplitter* panesSplit_ = nullptr;
  QSplitter* lowerSplit_ = nullptr;
  QSplitter* articleSplit_ = nullptr;
  MStatusBar* progress_ = nullptr;
  MButton* stop_ = nullptr;
  int32 groupsToFetch_ = 0;
  int32 groupsFetched_ = 0;
  // The headers of the batches under way, by group, as the engine reports
  // them once it knows a group's range: how many are dealt with, of how
  // many. The bar counts them over all groups.
  struct HeaderCount {
    int32 done = 0;
    int32 total = 0;
  };
  std::map<std::string, HeaderCount> headersFetched_;
  // Goes up at every Stop: answers of a stopped batch count no more.
  int32 fetchBatch_ = 1;
  BMenuBar* menuBar_ = nullptr;
  BMenu* viewMenu_ = nullptr;
  std::unique_ptr<AttachmentPane> attachments_;
  // What the article view shows: the article's bytes, the hint after its
  // text, its parts and how it is shown.
  std::string shownContent_;
  std::string shownHint_;
  std::vector<ArticlePart> shownParts_;
  article_text::ViewOptions viewOptions_;
  bool showImages_ = true;
  // A file posted in parts being saved: its parts, where it goes and the
  // bodies still awaited.
  struct BinaryJob {
    BinarySet binary;
    std::vector<std::string> names;
    std::string group;
    std::string path;
    std::set<std::string> awaited;
  };
  std::optional<BinaryJob> binaryJob_;
  BMenuItem* showKilled_ = nullptr;
  std::unique_ptr<RescoreWorker> rescore_;
  // The window's own engine (null when a test gave a target); see the
  // destructor for why it deletes itself.
  NNTPLooper* engine_ = nullptr;
  BMessenger engineTarget_;
  // The article a link asked for that no group holds, the servers not yet
  // asked for it, and the last one's refusal.
  std::string wantedId_;
  std::vector<std::string> serversLeft_;
  std::string lastRefusal_;
  // The answer that waits for its article to come whole.
  struct AwaitedAnswer {
    AnswerKind kind;
    std::string group;
    std::string fileName;
  };
  std::optional<AwaitedAnswer> awaited_;
  // The group the header list shows, and whether its first unread article
  // is to be opened once its rows are there.
  std::string shownGroup_;
  bool unreadOnArrival_ = false;
  // What the window does by itself, and when the next timed fetch is due
  // (system_time()).
  ReadingSettings reading_;
  std::unique_ptr<BMessageRunner> fetchTicks_;
  bigtime_t nextFetch_ = 0;
  // What the fetch under way has brought so far, told when it ends.
  std::vector<Arrival> arrivals_;
  // The score rules' watch level: an arrival at it or above is told.
  int32 watchLevel_;
};
