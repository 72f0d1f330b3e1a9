// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's construction, its message dispatch, the status line,
// a new article, and closing.
#include "reader/MainWindow.h"

#include <QLineEdit>
#include <QSizePolicy>
#include <QSplitter>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "compose/OutboxWindow.h"
#include "compose/PostWindow.h"
#include "kit/interface/Alert.h"
#include "kit/interface/CLVColumn.h"
#include "kit/interface/CLVContainerView.h"
#include "kit/interface/CLVEasyItem.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/Layout.h"
#include "kit/interface/MApplication.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MStatusBar.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "kit/interface/MessageRunner.h"
#include "nntp/NNTPLooper.h"
#include "reader/AttachmentPane.h"
#include "reader/CLVEasyFormatItem.h"
#include "reader/ReaderLayout.h"
#include "store/score/ScoreRules.h"
#include "reader/RescoreWorker.h"

namespace {
// Puts the window together and then runs it by messages. Both public constructors end in the
// private one, whose steps build the views first, then the menus, keys and names that refer to
// them, then start the engine and fill the panes. From then on menu entries, keys, list selections
// and the engine's reports arrive as message codes, which MessageReceived hands to the methods
// that do the work. A null engine_ means that the batches go to a target given from outside, which
// this window neither starts nor ends.
constexpr BRect kFrame(10, 30, 1014, 758);
constexpr uint32 kListFlags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE;

// The container comes back through the pointer, but the callers need not keep it: the layout asks
// the list itself for its Container().
ColumnListView* NewList(CLVContainerView** container) {
  return new ColumnListView(BRect(0, 0, 30, 30), container, nullptr, B_FOLLOW_NONE, kListFlags,
                            B_SINGLE_SELECTION_LIST, true, true, true, true, B_FANCY_BORDER, be_plain_font);
}

// Looks the text up in the "MainWindow" context, so a label passed here must be marked with
// QT_TRANSLATE_NOOP for that same context to be found.
std::string Translated(const char* text) { return MainWindow::tr(text).toStdString(); }

void AddColumns(ColumnListView* list, std::initializer_list<reader_layout::Column> columns) {
  // A column without a label passes null on and is not looked up. A translated label is a
  // temporary that lives until the whole AddColumn call is done, so its c_str() holds for the
  // constructor.
  for (const reader_layout::Column& column : columns)
    list->AddColumn(new CLVColumn(column.label ? Translated(column.label).c_str() : nullptr, column.width, column.flags,
                                  column.minWidth));
}

// One line of a menu. A null label makes a separator and the other fields are then ignored. The
// modifiers come on top of the menu shortcut key: 'n' with 0 posts a new article, 'n' with
// B_SHIFT_KEY opens a window.
struct MenuEntry {
  const char* label;
  uint32 what;
  char shortcut;
  uint32 modifiers;
  bool toApplication;
};

BMenu* NewMenu(const char* name, std::initializer_list<MenuEntry> entries) {
  auto* menu = new BMenu(Translated(name).c_str());
  for (const MenuEntry& entry : entries) {
    if (!entry.label) {
      menu->AddSeparatorItem();
      continue;
    }
    auto* item =
        new BMenuItem(Translated(entry.label).c_str(), new BMessage(entry.what), entry.shortcut, entry.modifiers);
    // Entries without a target of their own go to the window that holds the menu bar; these go to
    // the application instead.
    if (entry.toApplication) item->SetTarget(be_app);
    menu->AddItem(item);
  }
  return menu;
}
}  // namespace

// The messenger is empty at first; StartEngine fills in engineTarget_ once the engine runs.
MainWindow::MainWindow() : MainWindow(new NNTPLooper, BMessenger()) {}

// With no engine of its own, StartEngine and the destructor's request to quit do nothing, and
// engineTarget_ stays the one given.
MainWindow::MainWindow(const BMessenger& engine) : MainWindow(nullptr, engine) {}

MainWindow::MainWindow(NNTPLooper* engine, const BMessenger& target)
    : MWindow(kFrame, Translated(kTitle).c_str(), B_TITLED_WINDOW, 0, B_CURRENT_WORKSPACE),
      engine_(engine),
      engineTarget_(target),
      watchLevel_(ScoreRules::kDefaultWatchLevel) {
  // The order matters: the layout takes in the lists, and BuildKeys and NameForTools use filter_
  // and threadsBy_ unchecked, so these must exist by then.
  BuildLists();
  BuildLayout();
  BuildMenus();
  BuildKeys();
  NameForTools();
  // Comes before the steps that may ask for headers, as engineTarget_ leads nowhere until the
  // window's own engine has started.
  StartEngine();
  RestoreLayout();
  ApplyReadingSettings();
  ReadSubscribed();
  FetchAtStart();
}

MainWindow::~MainWindow() {
  // The timer goes first, so that no further tick is sent to a window that is closing.
  fetchTicks_.reset();
  // The engine may be waiting on the network, or on an alert that this very
  // thread would have to answer, so it is not joined here: it finishes the
  // batches before this request and deletes itself on its own thread. Its
  // reports to the window that has gone are dropped.
  if (engine_) engine_->QuitAndDelete();
  // A rescoring under way stops after the article it is at.
  rescore_.reset();
  // The views are destroyed only after this body, along with the base class, so the layout can
  // still be read from them here.
  KeepLayout();
}

void MainWindow::BuildLists() {
  using namespace reader_layout;
  CLVContainerView* container = nullptr;
  groups_ = NewList(&container);
  AddColumns(groups_, {kGroupsExpander, kGroupsName, kGroupsUnread, kGroupsMessages, kGroupsWatched});
  // The engine's answers to header requests carry this code too, so its handler serves both a
  // selection and a finished fetch.
  groups_->SetSelectionMessage(new BMessage(READ_HEADERS));

  headers_ = NewList(&container);
  AddColumns(headers_, {kHeadersStatus, kHeadersLines, kHeadersExpander, kHeadersSubject, kHeadersAuthor,
                        kHeadersDate, kHeadersScore});
  // Selecting a row shows the article; invoking it, as by a double-click, asks for its body.
  headers_->SetSelectionMessage(new BMessage(DISPLAY_MESSAGE));
  headers_->SetInvocationMessage(new BMessage(GET_SELECTED_NEWS));
}

void MainWindow::BuildLayout() {
  article_ = new MTextView;
  article_->MakeEditable(false);
  article_->OpenLinksOnClick(true);
  SetMinimax(article_, {0, 0, 10000, 10000, 1});
  status_ = new MStringView(tr("Idle").toStdString().c_str());
  status_->SetAlignment(B_ALIGN_LEFT);
  SetMinimax(status_, {10, 10, -1, -1, 1});
  progress_ = new MStatusBar(tr("header").toStdString().c_str(), tr("headers").toStdString().c_str());
  stop_ = new MButton(tr("Stop").toStdString().c_str(), new BMessage(STOP_FETCHING));
  // Hidden, Stop keeps its room as the bar does, so that the panes do not
  // move when a fetch begins or ends.
  QSizePolicy policy = stop_->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  stop_->setSizePolicy(policy);
  // Nothing is being fetched yet, so the bar and Stop start out hidden.
  ShowProgress();

  attachments_ = std::make_unique<AttachmentPane>();
  QWidget* article = VGroup({MScrollView(article_, false, true, B_FANCY_BORDER), MSplitter(), attachments_->Widget()});
  // The groups come back as plain widgets; the cast gives null if one is no splitter, which is why
  // each use checks it.
  articleSplit_ = qobject_cast<QSplitter*>(article);
  if (articleSplit_) articleSplit_->setSizes({500, 200});
  QWidget* lower = HGroup({article, MSplitter(), groups_->Container()});
  QWidget* panes = VGroup({HeaderPane(), MSplitter(), lower});
  lowerSplit_ = qobject_cast<QSplitter*>(lower);
  panesSplit_ = qobject_cast<QSplitter*>(panes);
  // QSplitter shares out the room it has in the ratio of these numbers: 620 to 380 gives the
  // article side 62 percent, whatever the window's width. RestoreLayout runs later and may set
  // other sizes.
  if (lowerSplit_) lowerSplit_->setSizes({620, 380});
  if (panesSplit_) panesSplit_->setSizes({330, 350});
  // The room goes to the status text; bar and button keep their size.
  AddChild(MBorder(VGroup({panes, HGroup({status_, Space(), progress_, Space(5, 0), stop_})}), M_NO_BORDER, 5));
}

void MainWindow::BuildMenus() {
  menuBar_ = new BMenuBar;
  menuBar_->AddItem(NewMenu(QT_TRANSLATE_NOOP("MainWindow", "Application"),
                            {
                                {QT_TRANSLATE_NOOP("MainWindow", "New Window"), NEW_WINDOW, 'n', B_SHIFT_KEY, true},
                                {QT_TRANSLATE_NOOP("MainWindow", "Preferences"), OPEN_PREFERENCES, 'p', 0, true},
                                {QT_TRANSLATE_NOOP("MainWindow", "About ..."), B_ABOUT_REQUESTED, 'a', 0, true},
                                {QT_TRANSLATE_NOOP("MainWindow", "Quit"), B_QUIT_REQUESTED, 'q', 0, true},
                            }));
  // Sending pending messages is the one entry here that goes to the application. The codes from
  // reader_layout have no case in MessageReceived and reach their handlers through its default
  // branch.
  menuBar_->AddItem(NewMenu(
      QT_TRANSLATE_NOOP("MainWindow", "News"),
      {
          {QT_TRANSLATE_NOOP("MainWindow", "Get new headers"), GET_HEADERS, 'h', 0, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Post new article"), POST_NEW_ARTICLE, 'n', 0, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Post follow-up"), POST_FOLLOWUP, 'f', 0, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Send pending messages"), SEND_PENDING, 'm', B_SHIFT_KEY, true},
          {QT_TRANSLATE_NOOP("MainWindow", "Outbox"), OPEN_OUTBOX, 'o', 0, false},
          {nullptr, 0, 0, 0, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Mark selected group read"), MARK_GROUP_READ, 'r', 0, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Reply by mail"), REPLY_BY_MAIL, 'r', B_SHIFT_KEY, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Cancel article"), CANCEL_ARTICLE, 'c', B_SHIFT_KEY, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Supersede article"), SUPERSEDE_ARTICLE, 's', B_SHIFT_KEY, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Get older headers"), GET_OLDER_HEADERS, 'h', B_SHIFT_KEY, false},
          {nullptr, 0, 0, 0, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Watch thread"), reader_layout::kWatchThread, 'w', B_SHIFT_KEY, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Ignore thread"), reader_layout::kIgnoreThread, 'i', B_SHIFT_KEY, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Kill author"), reader_layout::kKillAuthor, 'k', B_SHIFT_KEY, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Score\u2026"), reader_layout::kScoreArticle, 'k', 0, false},
          {QT_TRANSLATE_NOOP("MainWindow", "Show killed"), reader_layout::kShowKilled, 'x', B_SHIFT_KEY, false},
      }));
  using namespace reader_layout;
  // A letter and its modifiers must be unique over all the menus: 's' saves the article while
  // Shift with 's' supersedes it, and 'p' opens the preferences while Shift with 'p' prints.
  menuBar_->AddItem(
      NewMenu(QT_TRANSLATE_NOOP("MainWindow", "Article"),
              {
                  {QT_TRANSLATE_NOOP("MainWindow", "Save article..."), kSaveArticle, 's', 0, false},
                  {QT_TRANSLATE_NOOP("MainWindow", "Save all attachments..."), kSaveAllParts, 'a', B_SHIFT_KEY, false},
                  {QT_TRANSLATE_NOOP("MainWindow", "Save binary..."), kSaveBinary, 'b', 0, false},
                  {nullptr, 0, 0, 0, false},
                  {QT_TRANSLATE_NOOP("MainWindow", "Print..."), kPrintArticle, 'p', B_SHIFT_KEY, false},
              }));
  viewMenu_ = NewMenu(QT_TRANSLATE_NOOP("MainWindow", "View"),
                      {
                          {QT_TRANSLATE_NOOP("MainWindow", "All headers"), kViewAllHeaders, 0, 0, false},
                          {QT_TRANSLATE_NOOP("MainWindow", "Raw article"), kViewRaw, 0, 0, false},
                          {QT_TRANSLATE_NOOP("MainWindow", "Rot13"), kViewRot13, 0, 0, false},
                          {QT_TRANSLATE_NOOP("MainWindow", "Fixed-width font"), kViewFixedWidth, 0, 0, false},
                          {QT_TRANSLATE_NOOP("MainWindow", "Images inline"), kViewImages, 0, 0, false},
                      });
  menuBar_->AddItem(viewMenu_);
  SetMenuBar(menuBar_);
  RestoreViewOptions();
  // Submenus count from 0 in the order they were added: Application is 0, News is 1. A menu put in
  // before News has to change this index, or the item is looked for in the wrong menu.
  showKilled_ = menuBar_->SubmenuAt(1)->FindItem(reader_layout::kShowKilled);
  showKilled_->setCheckable(true);
}

// Plain keys for reading: a field that takes typing keeps them. "/", as
// in many readers and pagers, goes to the filter (Ctrl+F is the News
// menu's "Post follow-up"); Escape there clears it and comes back.
void MainWindow::BuildKeys() {
  AddKeyShortcut("Space", new BMessage(PAGE_OR_NEXT_UNREAD));
  AddKeyShortcut("Backspace", new BMessage(PAGE_BACK));
  AddKeyShortcut("N", new BMessage(NEXT_UNREAD));
  AddKeyShortcut("P", new BMessage(PREVIOUS_UNREAD));
  AddKeyShortcut("M", new BMessage(TOGGLE_READ));
  AddKeyShortcut("T", new BMessage(MARK_THREAD_READ));
  AddKeyShortcut("/", new BMessage(FOCUS_FILTER));
  filter_->SetEscapeMessage(new BMessage(reader_layout::kLeaveFilter));
}

void MainWindow::NameForTools() {
  groups_->setAccessibleName(tr("Groups"));
  groups_->setAccessibleDescription(
      tr("The servers and the subscribed newsgroups, with their unread, stored and "
         "watched articles; choose a newsgroup to list its articles"));
  headers_->setAccessibleName(tr("Articles"));
  headers_->setAccessibleDescription(
      tr("The articles of the chosen newsgroup, by thread; the Status column says "
         "whether an article is read or unread, its body stored, and its thread "
         "watched"));
  article_->setAccessibleName(tr("Article"));
  article_->setAccessibleDescription(
      tr("The text of the chosen article; Space pages down and goes on to the next "
         "unread article, Backspace pages back"));
  // Set on the line edit inside the control, since that is the widget which takes the typing.
  filter_->LineEdit()->setAccessibleDescription(
      tr("Lists only the articles whose subject or author contains this text"));
  status_->setAccessibleName(tr("Status"));
  progress_->setAccessibleName(tr("Header fetch"));
  progress_->setAccessibleDescription(tr("How many headers of the fetch have come"));
  stop_->setAccessibleDescription(tr("Stops fetching headers"));
  threadsBy_->setAccessibleDescription(tr("Orders the threads by their first or by their newest article"));
}

// Does nothing when the batches go to a target given from outside.
void MainWindow::StartEngine() {
  if (!engine_) return;
  // The owner is read by the engine's thread, so it is set first; its
  // alerts are shown over this window.
  engine_->SetOwner(this);
  engine_->SetAlertWindow(Messenger());
  engine_->Run();
  // From here on the rest of the window posts to engineTarget_ without asking whether the engine
  // is its own.
  engineTarget_ = engine_->Messenger();
}

// A code with a case here never reaches the helpers of the default branch, so a new code must be
// handled in one place or the other.
void MainWindow::MessageReceived(BMessage* message) {
  switch (message->what) {
    case GET_HEADERS: StartGetHeaders(); break;
    case GET_OLDER_HEADERS: StartGetOlderHeaders(); break;
    // One body may serve several purposes at once: the article on show, an answer waiting for it,
    // and a binary being saved. Each of the three is therefore given the message.
    case BODY_RETRIEVED:
      DisplayIfSameRetrieved(message);
      AnswerIfFetched(message);
      BinaryBodyArrived(*message);
      break;
    case READ_HEADERS:
      // Counted before the headers are read, so that ReadHeaders finds the batch's count with this
      // answer already in it.
      CountGroupFetched(message);
      ReadHeaders();
      break;
    case STOP_FETCHING: StopFetching(); break;
    case SET_STATUS: SetStatus(message); break;
    case DISPLAY_MESSAGE: DisplayMessage(); break;
    case GET_SELECTED_NEWS: GetSelectedNews(); break;
    case POST_NEW_ARTICLE: PostNewArticle(); break;
    case POST_FOLLOWUP: Answer(AnswerKind::kFollowup); break;
    case REPLY_BY_MAIL: Answer(AnswerKind::kMail); break;
    case CANCEL_ARTICLE: Answer(AnswerKind::kCancel); break;
    case SUPERSEDE_ARTICLE: Answer(AnswerKind::kSupersede); break;
    case READ_SUBSCRIBED: ReadSubscribed(); break;
    case MARK_GROUP_READ: MarkGroupRead(); break;
    // Nobody keeps the pointer: a window, once shown, belongs to itself and goes when it is
    // closed.
    case OPEN_OUTBOX: (new OutboxWindow())->Show(); break;
    case PAGE_OR_NEXT_UNREAD: PageOrNextUnread(); break;
    case PAGE_BACK: PageBack(); break;
    case NEXT_UNREAD: GoToUnread(+1); break;
    case PREVIOUS_UNREAD: GoToUnread(-1); break;
    case TOGGLE_READ: ToggleRead(); break;
    case MARK_THREAD_READ: MarkThreadRead(); break;
    case FOCUS_FILTER: filter_->MakeFocus(); break;
    case reader_layout::kLeaveFilter: LeaveFilter(); break;
    // The lists need no call, as their rows take the palette afresh when drawn; the article's text
    // has its colours set and must be given new ones.
    case B_COLORS_UPDATED: RecolourArticle(); break;
    case READING_CHANGED: ApplyReadingSettings(); break;
    // A tick only prompts the question; whether a fetch is due is decided there.
    case reader_layout::kFetchTick: FetchIfDue(); break;
    default:
      // The helpers are asked in turn, and the first that returns true ends the search. A code
      // known to two of them would reach only the earlier one, and one known to none goes to the
      // base class.
      if (!HeaderListMessage(message) && !LinkMessage(message) && !PartsMessage(message) && !ScoreMessage(message))
        MWindow::MessageReceived(message);
      break;
  }
}

// True lets this window close. For the last main window the application is asked to quit and false
// keeps the window open until that is settled. The be_app test must come first, because
// AnotherMainWindowOpen uses it unchecked.
bool MainWindow::QuitRequested() {
  if (!be_app || AnotherMainWindowOpen()) return true;
  be_app->PostMessage(B_QUIT_REQUESTED);
  return false;
}

void MainWindow::WindowActivated(bool active) {
  // Posted rather than called, so the rules are looked at after the activation has been dealt
  // with. Losing the focus posts nothing.
  if (active) PostMessage(reader_layout::kRulesChanged);
}

// Only main windows count: with one main window and two compose windows open, the answer is false
// and closing the main one asks the application to quit.
bool MainWindow::AnotherMainWindowOpen() const {
  for (int32 index = 0; index < be_app->CountWindows(); ++index) {
    MWindow* window = be_app->WindowAt(index);
    // The cast gives null for a window of another kind and also for a null pointer, so an index
    // that no longer has a window is passed over.
    if (window != this && dynamic_cast<const MainWindow*>(window)) return true;
  }
  return false;
}

void MainWindow::SetStatus(BMessage* message) {
  // A report without a text leaves the line as it was. While an answer
  // waits for its article, the line goes on saying so.
  CountHeaders(message);
  std::string text;
  // The header counts have been taken by now, so a report that brings numbers but no text still
  // moves the progress bar.
  if (message->FindString(field::kStatus, &text) != B_OK) return;
  // The engine's "Idle" is a word the windows know it by.
  bool idle = text == "Idle";
  // Only this word is translated here; other texts are shown as the engine sent them.
  if (idle) text = tr("Idle").toStdString();
  // While an answer waits, "Idle" is dropped and the waiting text stands alone; any other report
  // follows it after a colon.
  if (awaited_) text = AwaitedStatus() + (idle ? "" : ": " + text);
  status_->SetText(text);
}

void MainWindow::PostNewArticle() {
  try {
    std::string group = SelectedGroupName();
    // Thrown to the handler below, so a missing group and a PLException from making the compose
    // window end in the same warning, and no window opens.
    if (group.empty()) throw PLException(tr("Select a newsgroup to post to").toStdString());
    (new PostWindow(group.c_str(), nullptr))->Show();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}
