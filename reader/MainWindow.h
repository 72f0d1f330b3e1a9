// The reading window: the threaded header list on top, the article view on
// the left, the subscribed groups on the right and a status line, under
// the "Application" and "News" menus. Each window has an NNTP engine of its
// own, to which it posts its batches and which reports back to it.
#pragma once

#include <string>

#include "kit/interface/MWindow.h"
#include "kit/messaging/Messenger.h"

class AnsweredArticle;
class BDirectory;
class BMenuBar;
class CLVEasyFormatItem;
class ColumnListView;
struct GroupCounts;
class MStringView;
class MTextView;
class NNTPLooper;
class NewsFile;

class MainWindow : public MWindow {
 public:
  // Builds the window, starts its own engine and fills the groups pane.
  MainWindow();
  // The same window, but its batches go to `engine` (not owned, not
  // started here): how tests see exactly what the window asks for.
  explicit MainWindow(const BMessenger& engine);
  ~MainWindow() override;

  void MessageReceived(BMessage* message) override;
  // Closing any main window ends the application.
  bool QuitRequested() override;

  // The controls, for whoever drives the window from outside (tests).
  ColumnListView* GroupsPane() const { return groups_; }
  ColumnListView* HeaderList() const { return headers_; }
  MTextView* ArticleView() const { return article_; }
  MStringView* StatusLine() const { return status_; }

  static constexpr const char* kTitle = "News";

 private:
  MainWindow(NNTPLooper* engine, const BMessenger& target);
  void BuildLists();
  void BuildLayout();
  void BuildMenus();
  void StartEngine();

  // The groups pane.
  void ReadSubscribed();
  void ShowHowToBegin(bool noGroups);
  void StartGetHeaders();
  void MarkGroupRead();
  BDirectory DirectoryOfSelectedGroup(int32 index) const;
  std::string SelectedGroupName() const;
  void ShowCounts(const std::string& group, const GroupCounts& counts);
  void CountOneRead();

  // The header list.
  void ReadHeaders();
  bool CameFromThePane() const;
  NewsFile FileOfSelectedHeader(BDirectory& folder, int32 index) const;
  CLVEasyFormatItem* SelectedHeader() const;

  // The article view.
  void DisplayMessage();
  void LoadHeaderAndBody(NewsFile& file);
  void GetSelectedNews();
  void DisplayIfSameRetrieved(BMessage* message);

  void SetStatus(BMessage* message);
  void PostNewArticle();
  void PostFollowup();
  void ReplyByMail();
  void CancelArticle();
  void SupersedeArticle();
  // The selected article, for what one does with it; raises the empty
  // PLException (shown as nothing) when no article is selected.
  AnsweredArticle SelectedArticle(std::string* group) const;

  ColumnListView* groups_ = nullptr;
  ColumnListView* headers_ = nullptr;
  MTextView* article_ = nullptr;
  MStringView* status_ = nullptr;
  BMenuBar* menuBar_ = nullptr;
  // The window's own engine (null when a test gave a target); see the
  // destructor for why it deletes itself.
  NNTPLooper* engine_ = nullptr;
  BMessenger engineTarget_;
};
