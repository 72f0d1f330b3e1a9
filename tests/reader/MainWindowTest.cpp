// SPDX-License-Identifier: GPL-3.0-or-later
// The main window offscreen: how it is built, its menus, the groups pane
// and its commands, the compose windows it opens, and closing. Its engine
// is a recorder here, so the batches it posts are seen exactly.
#include "reader/MainWindow.h"

#include <gtest/gtest.h>

#include <set>

#include <QHeaderView>
#include <QMainWindow>
#include <QTest>
#include <QTextCursor>
#include <filesystem>

#include "core/MessageCodes.h"
#include "compose/PostWindow.h"
#include "kit/interface/CLVContainerView.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "kit/interface/UrlOpener.h"
#include "prefs/Identity.h"
#include "reader/ReaderLayout.h"
#include "store/StagedFile.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/reader/RowPixels.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"

namespace {

using Lines = std::vector<std::string>;
using reader_layout::kNameCell;
using reader_layout::kSubjectCell;


// Works a main window as a user would, by menu choices, clicks on rows and closing, and also by
// the messages an engine posts to it. The results are read from the window's panes, the recorded
// engine batches, the messages the test application received, the alerts shown and the article
// files. Subscriptions and articles are mostly stored before OpenRecorded, since the window reads
// its groups as it opens; what is added later shows after a message or a new selection. Choose,
// SelectGroup and ClickRow go by position or name, and Choose pumps the events, so its effects can
// be checked on the next line.
class MainWindowTest : public ReaderTest {
 protected:
  // The pane of the example: two groups from beta, one from alpha.
  void SubscribeExample() {
    // Subscribed out of order, both servers and groups, so that a pane which kept the order of
    // subscribing would not pass for a sorted one.
    Subscribe("beta", "comp.lang.c");
    Subscribe("beta", "alt.test");
    Subscribe("alpha", "rec.arts.sf");
  }
  // Positions count separators too: in the News menu 5 is a separator, and "Mark selected group
  // read" is 6.
  static BMenuItem* Item(MainWindow* window, int32 menu, int32 item) {
    return window->KeyMenuBar()->SubmenuAt(menu)->ItemAt(item);
  }
  // Triggering the item posts its command as a message, so nothing has happened until the events
  // are pumped.
  static void Choose(MainWindow* window, int32 menu, int32 item) {
    Item(window, menu, item)->trigger();
    PumpEvents();
  }
  static void SelectGroup(MainWindow* window, const std::string& group) {
    ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, group), kNameCell);
  }
  // The widgets have different parents, so their own coordinates can't be compared; here they are
  // all mapped into those of the window.
  static QRect Area(QWidget* widget, MainWindow* window) {
    return QRect(widget->mapTo(window->Widget(), QPoint(0, 0)), widget->size());
  }
};

TEST_F(MainWindowTest, StartsIdleWithTheSubscriptionsAndEmptyPanes) {
  SubscribeExample();
  MainWindow* window = OpenRecorded();
  EXPECT_EQ(window->Title(), "News");
  EXPECT_EQ(window->Frame(), BRect(10, 30, 1014, 758));
  EXPECT_EQ(window->StatusLine()->Text(), "Idle");
  // The full list includes rows hidden under a collapsed parent, so 0 means there are no rows at
  // all and not just none in sight.
  EXPECT_EQ(window->HeaderList()->FullListCountItems(), 0);
  EXPECT_EQ(window->ArticleView()->Text(), "");
  EXPECT_FALSE(window->ArticleView()->IsEditable());
  EXPECT_EQ(window->GroupsPane()->CurrentSelection(), -1);
  // Opening a window posts no batch to the engine when no fetching at start was chosen.
  EXPECT_TRUE(engine_.Take().empty());
}

TEST_F(MainWindowTest, HeadersOnTopArticleLeftGroupsRightStatusBelow) {
  MainWindow* window = OpenRecorded();
  QRect headers = Area(window->HeaderList()->Container(), window);
  QRect article = Area(window->ArticleView(), window);
  QRect groups = Area(window->GroupsPane()->Container(), window);
  QRect status = Area(window->StatusLine(), window);
  EXPECT_LT(headers.bottom(), article.top());
  EXPECT_LT(headers.bottom(), groups.top());
  EXPECT_LT(article.right(), groups.left());
  // The header list spans both panes below it; the 20 pixels allow for what the two lose between
  // and around them.
  EXPECT_GT(headers.width(), article.width() + groups.width() - 20);
  EXPECT_GT(status.top(), article.bottom());
  EXPECT_GT(status.top(), groups.bottom());
}

TEST_F(MainWindowTest, ListsHaveTheirColumns) {
  MainWindow* window = OpenRecorded();
  // Label and width joined in one string, the width cut to whole pixels, so that a single
  // comparison shows every column that differs.
  auto labels = [](ColumnListView* list) {
    Lines shown;
    for (int32 i = 0; i < list->CountColumns(); ++i)
      shown.push_back(std::string(list->ColumnAt(i)->GetLabel()) + ":" +
                      std::to_string(int(list->ColumnAt(i)->Width())));
    return shown;
  };
  EXPECT_EQ(labels(window->GroupsPane()), (Lines{":20", "Name:200", "Unread:50", "Messages:50", "Watched:60"}));
  // The expander is always 20 wide, whatever was asked for; the others
  // grow from what was asked until they fill the list's width.
  ColumnListView* headers = window->HeaderList();
  // These come to 980 pixels. The columns may be wider than asked but not narrower, apart from the
  // expander, which is held at 20.
  const std::vector<std::pair<std::string, int>> asked{{"Status", 100}, {"Lines", 40}, {"", 20},     {"Subject", 360},
                                                       {"Author", 230}, {"Date", 180}, {"Score", 50}};
  ASSERT_EQ(headers->CountColumns(), int32(asked.size()));
  for (int32 i = 0; i < headers->CountColumns(); ++i) {
    EXPECT_EQ(std::string(headers->ColumnAt(i)->GetLabel()), asked[size_t(i)].first);
    EXPECT_GE(int(headers->ColumnAt(i)->Width()), asked[size_t(i)].second) << i;
  }
  EXPECT_EQ(int(headers->ColumnAt(2)->Width()), 20);
  // Together the columns fill the viewport exactly, leaving neither a gap at the right nor
  // anything to scroll to sideways.
  EXPECT_EQ(headers->header()->length(), headers->viewport()->width());
  EXPECT_TRUE(headers->ColumnAt(2)->IsExpander());
}

// One expected menu item. The positions count separators, modifiers holds what is pressed besides
// the menu's usual command key, so 0 for a plain shortcut, and toApplication tells whether the
// command goes to be_app or to the window that owns the menu.
struct MenuCase {
  int32 menu, item;
  const char* label;
  char shortcut;
  uint32 modifiers;
  uint32 what;
  bool toApplication;
};

TEST_F(MainWindowTest, MenusHoldEveryItemWithItsShortcutAndTarget) {
  MainWindow* window = OpenRecorded();
  BMenuBar* bar = window->KeyMenuBar();
  ASSERT_EQ(bar->CountItems(), 4);
  EXPECT_EQ(bar->SubmenuAt(0)->Name(), "Application");
  EXPECT_EQ(bar->SubmenuAt(1)->Name(), "News");
  EXPECT_EQ(bar->SubmenuAt(2)->Name(), "Article");
  EXPECT_EQ(bar->SubmenuAt(3)->Name(), "View");
  ASSERT_EQ(bar->SubmenuAt(0)->CountItems(), 4);
  // Seventeen with the two separators, at 5 and 11. An item put in anywhere but at the end moves
  // those after it, and with them the numbers that Choose is given in this file and the item
  // constants of the scoring tests.
  ASSERT_EQ(bar->SubmenuAt(1)->CountItems(), 17);
  ASSERT_EQ(bar->SubmenuAt(2)->CountItems(), 5);
  ASSERT_EQ(bar->SubmenuAt(3)->CountItems(), 5);
  ASSERT_NE(Item(window, 1, 5), nullptr);
  EXPECT_TRUE(Item(window, 1, 5)->isSeparator());
  ASSERT_NE(Item(window, 1, 11), nullptr);
  EXPECT_TRUE(Item(window, 1, 11)->isSeparator());
  // Commands that concern the whole program, such as quitting or sending pending messages, go to
  // the application; those that need this window's selection go to the window.
  const MenuCase cases[] = {
      {0, 0, "New Window", 'n', B_SHIFT_KEY, NEW_WINDOW, true},
      {0, 1, "Preferences", 'p', 0, OPEN_PREFERENCES, true},
      {0, 2, "About ...", 'a', 0, B_ABOUT_REQUESTED, true},
      {0, 3, "Quit", 'q', 0, B_QUIT_REQUESTED, true},
      {1, 0, "Get new headers", 'h', 0, GET_HEADERS, false},
      {1, 1, "Post new article", 'n', 0, POST_NEW_ARTICLE, false},
      {1, 2, "Post follow-up", 'f', 0, POST_FOLLOWUP, false},
      {1, 3, "Send pending messages", 'm', B_SHIFT_KEY, SEND_PENDING, true},
      {1, 4, "Outbox", 'o', 0, OPEN_OUTBOX, false},
      {1, 6, "Mark selected group read", 'r', 0, MARK_GROUP_READ, false},
      {1, 7, "Reply by mail", 'r', B_SHIFT_KEY, REPLY_BY_MAIL, false},
      {1, 8, "Cancel article", 'c', B_SHIFT_KEY, CANCEL_ARTICLE, false},
      {1, 9, "Supersede article", 's', B_SHIFT_KEY, SUPERSEDE_ARTICLE, false},
      {1, 10, "Get older headers", 'h', B_SHIFT_KEY, GET_OLDER_HEADERS, false},
      {2, 0, "Save article...", 's', 0, reader_layout::kSaveArticle, false},
      {2, 1, "Save all attachments...", 'a', B_SHIFT_KEY, reader_layout::kSaveAllParts, false},
      {2, 2, "Save binary...", 'b', 0, reader_layout::kSaveBinary, false},
      {2, 4, "Print...", 'p', B_SHIFT_KEY, reader_layout::kPrintArticle, false},
      {1, 12, "Watch thread", 'w', B_SHIFT_KEY, reader_layout::kWatchThread, false},
      {1, 13, "Ignore thread", 'i', B_SHIFT_KEY, reader_layout::kIgnoreThread, false},
      {1, 14, "Kill author", 'k', B_SHIFT_KEY, reader_layout::kKillAuthor, false},
      {1, 15, "Score\u2026", 'k', 0, reader_layout::kScoreArticle, false},
      {1, 16, "Show killed", 'x', B_SHIFT_KEY, reader_layout::kShowKilled, false},
  };
  // Every command has a key of its own.
  std::set<std::string> keys;
  for (const MenuCase& c : cases) {
    ASSERT_NE(c.shortcut, 0) << c.label;
    // insert() reports false for a key sequence already in the set, so two commands sharing one
    // fail here. The same letter with and without Shift makes two sequences: 'r' marks a group
    // read, Shift and 'r' replies by mail.
    EXPECT_TRUE(keys.insert(BMenuItem::KeySequenceFor(c.shortcut, c.modifiers).toString().toStdString()).second)
        << c.label;
  }
  for (const MenuCase& c : cases) {
    BMenuItem* item = Item(window, c.menu, c.item);
    ASSERT_NE(item, nullptr) << c.label;
    // Filled in by Shortcut() below, which returns the letter and hands the modifiers back through
    // the pointer.
    uint32 modifiers = 0;
    EXPECT_EQ(item->Label(), c.label);
    EXPECT_EQ(item->Shortcut(&modifiers), c.shortcut) << c.label;
    EXPECT_EQ(modifiers, c.modifiers) << c.label;
    // The shortcut held by the Qt action is compared as well, because that is the one Qt acts on
    // when a key is pressed.
    EXPECT_EQ(item->shortcut(), BMenuItem::KeySequenceFor(c.shortcut, c.modifiers)) << c.label;
    EXPECT_EQ(item->Command(), c.what) << c.label;
    EXPECT_TRUE(item->Messenger() == (c.toApplication ? BMessenger(be_app) : window->Messenger())) << c.label;
  }
  // The View menu's ways of showing an article are toggles without keys;
  // pictures are drawn until the reader says otherwise.
  const std::pair<const char*, uint32> toggles[] = {
      {"All headers", reader_layout::kViewAllHeaders}, {"Raw article", reader_layout::kViewRaw},
      {"Rot13", reader_layout::kViewRot13}, {"Fixed-width font", reader_layout::kViewFixedWidth},
      {"Images inline", reader_layout::kViewImages}};
  for (int32 i = 0; i < 5; ++i) {
    BMenuItem* item = Item(window, 3, i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Label(), toggles[i].first);
    EXPECT_EQ(item->Command(), toggles[i].second);
    EXPECT_TRUE(item->isCheckable());
    // Just "Images inline" is marked in a new window; the other four start unmarked.
    EXPECT_EQ(item->IsMarked(), toggles[i].second == reader_layout::kViewImages) << toggles[i].first;
  }
}

// The application gets both messages although the items are chosen in a window's menu, and the
// engine is sent nothing by either.
TEST_F(MainWindowTest, NewWindowAndSendPendingGoToTheApplication) {
  MainWindow* window = OpenRecorded();
  Choose(window, 0, 0);
  Choose(window, 1, 3);
  EXPECT_EQ(TestApp()->CountReceived(NEW_WINDOW), 1);
  EXPECT_EQ(TestApp()->CountReceived(SEND_PENDING), 1);
  EXPECT_TRUE(engine_.Take().empty());
}

// Closing a main window used to quit the application from any window; now
// only the last one asks it to, and stays open while the application decides.
TEST_F(MainWindowTest, ClosingAWindowClosesItOnlyAndTheLastOneAsksToQuit) {
  MainWindow* first = OpenRecorded();
  MainWindow* last = OpenRecorded();
  // The requests are compared with this starting count, so that ones made earlier make no
  // difference.
  int32 before = TestApp()->QuitRequests();
  // Closing the widget goes the way a click on the window's close button goes, through Qt's close
  // event.
  first->Widget()->close();
  PumpEvents();
  EXPECT_EQ(TestApp()->QuitRequests(), before);
  ASSERT_EQ(TestApp()->CountWindows(), 1);
  EXPECT_EQ(TestApp()->WindowAt(0), last);

  last->Widget()->close();
  PumpEvents();
  EXPECT_EQ(TestApp()->QuitRequests(), before + 1);
  EXPECT_EQ(TestApp()->CountWindows(), 1) << "the test application refused to quit";
}

TEST_F(MainWindowTest, TheStatusLineShowsWhatTheEngineReports) {
  MainWindow* window = OpenRecorded();
  BMessage status(SET_STATUS);
  status.AddString(field::kStatus, "Receiving header 3 of group alt.test");
  window->PostMessage(status);
  PumpEvents();
  EXPECT_EQ(window->StatusLine()->Text(), "Receiving header 3 of group alt.test");
  // A report without a status string leaves the line as it was instead of emptying it.
  window->PostMessage(BMessage(SET_STATUS));
  PumpEvents();
  EXPECT_EQ(window->StatusLine()->Text(), "Receiving header 3 of group alt.test");
}

// ---- the groups pane ----

TEST_F(MainWindowTest, GroupsStandUnderTheirServersInOrder) {
  SubscribeExample();
  MainWindow* window = OpenRecorded();
  EXPECT_EQ(Outline(window->GroupsPane(), kNameCell),
            (Lines{"alpha", ".rec.arts.sf", "beta", ".alt.test", ".comp.lang.c"}));
  // A server's row is the parent of its groups' rows and starts expanded, so the groups are in
  // sight at once.
  EXPECT_TRUE(window->GroupsPane()->ItemAt(0)->IsSuperItem());
  EXPECT_TRUE(window->GroupsPane()->ItemAt(0)->IsExpanded());
}

// The article stored as read counts under Messages but not under Unread, which gives 2 of 3. The
// server's own row has empty cells, and a group with no articles shows 0.
TEST_F(MainWindowTest, UnreadAndMessagesCountTheGroupsArticleFiles) {
  Subscribe("alpha", "rec.arts.sf");
  Subscribe("alpha", "alt.empty");
  Store("rec.arts.sf", {.id = "1@x"});
  Store("rec.arts.sf", {.id = "2@x", .state = "read"});
  Store("rec.arts.sf", {.id = "3@x", .body = "here\n"});
  MainWindow* window = OpenRecorded();
  EXPECT_EQ(Outline(window->GroupsPane(), reader_layout::kUnreadCell), (Lines{"", ".0", ".2"}));
  EXPECT_EQ(Outline(window->GroupsPane(), reader_layout::kMessagesCell), (Lines{"", ".0", ".3"}));

  // New headers arrived: the group's counts follow its next rebuild.
  Store("rec.arts.sf", {.id = "4@x"});
  SelectGroup(window, "rec.arts.sf");
  EXPECT_EQ(Outline(window->GroupsPane(), reader_layout::kUnreadCell), (Lines{"", ".0", ".3"}));
  EXPECT_EQ(Outline(window->GroupsPane(), reader_layout::kMessagesCell), (Lines{"", ".0", ".4"}));
}

// Header retrieval writes each article under a hidden name first; until it
// is renamed into place it is no article of the group.
TEST_F(MainWindowTest, AnArticleStillBeingWrittenIsNeitherCountedNorListedNorMarked) {
  Subscribe("alpha", "g");
  Store("g", {.id = "1@x", .subject = "Whole"});
  // Held open to the end of the test and never renamed into place, so the unfinished article lies
  // in the group's folder through all the steps below.
  StagedFile staged(BDirectory(NewsPath("g").c_str()));
  ASSERT_EQ(staged.InitCheck(), B_OK);
  staged.File().WriteString("Subject: Half\n", true);
  // With subject and state set it looks like a complete unread article, so nothing but its
  // temporary name can keep it out of the counts and the list.
  staged.File().SetSubject("Half");
  staged.File().SetState(ArticleState::kUnread);
  MainWindow* window = OpenRecorded();
  EXPECT_EQ(Outline(window->GroupsPane(), reader_layout::kUnreadCell), (Lines{"", ".1"}));
  EXPECT_EQ(Outline(window->GroupsPane(), reader_layout::kMessagesCell), (Lines{"", ".1"}));

  SelectGroup(window, "g");
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell), Lines{"Whole"});
  Choose(window, 1, 6);
  // Marking the group read passes over the unfinished file too, which keeps the state its writer
  // gave it.
  EXPECT_EQ(Attribute("g", staged.TemporaryName(), "NEWS:state"), "unread");
  EXPECT_EQ(Outline(window->GroupsPane(), reader_layout::kUnreadCell), (Lines{"", ".0"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

// Takes the place of the program's URL opener for as long as it lives, noting the URLs instead of
// opening them. The destructor sets the opener to null and does not put an earlier one back, so
// two of these must not overlap in time.
class RecordingOpener : public UrlOpener {
 public:
  explicit RecordingOpener(bool takes) : takes_(takes) { SetUrlOpener(this); }
  ~RecordingOpener() override { SetUrlOpener(nullptr); }
  // The URL is noted even when the opener declines. The result says whether a program took it, and
  // the window shows an alert when none did.
  bool Open(const std::string& url) override {
    urls.push_back(url);
    return takes_;
  }
  std::vector<std::string> urls;

 private:
  bool takes_;
};

// The answer goes to the Reply-To address and not to the one in From, and its encoded display name
// is left out. In the URL the é becomes its two UTF-8 bytes, %C3%A9, and each line of the quoted
// body ends in %0D%0A, the line break that mailto URLs use.
TEST_F(MainWindowTest, ReplyByMailHandsTheDesktopAMailtoUrl) {
  Subscribe("news.a", "g");
  Store("g", {.id = "1@x", .subject = "Caf\u00e9", .from = "Ann <ann@example.net>", .body = "Hi there\n",
              .extraLines = {"Reply-To: =?UTF-8?Q?Ann?= <replies@example.net>"}});
  MainWindow* window = OpenRecorded();
  SelectGroup(window, "g");
  ClickRow(window->HeaderList(), 0, kSubjectCell);
  {
    // The inner block ends this opener's life before the declining one is made; otherwise its
    // destructor would later clear the opener that is in use.
    RecordingOpener opener(true);
    Choose(window, 1, 7);
    EXPECT_EQ(opener.urls, Lines{"mailto:replies@example.net?subject=Re%3A%20Caf%C3%A9"
                                 "&body=Ann%20wrote%3A%0D%0A%3E%20Hi%20there%0D%0A%0D%0A"});
    EXPECT_TRUE(alerts_.Texts().empty());
  }
  RecordingOpener declining(false);
  Choose(window, 1, 7);
  EXPECT_EQ(alerts_.Texts(), Lines{"The desktop has no mail program to hand the reply to"});
}

// Both commands compare the article's author with the address in the preferences. A stranger's
// article is refused with an alert and nothing reaches the outbox.
TEST_F(MainWindowTest, CancelAndSupersedeAreForOnesOwnArticlesAndACancelIsAskedFor) {
  prefs::SavePreferences({"Ann Example", "", "ann@example.net", "Ann\nExample Org"});
  Subscribe("news.a", "g");
  // The address differs from the one in the preferences by its capitals alone and still counts as
  // one's own.
  Store("g", {.id = "own@x", .subject = "Mine", .from = "Ann <ANN@example.net>", .body = "Text.\n"});
  Store("g", {.id = "other@x", .subject = "Theirs", .from = "Bob <bob@example.net>", .body = "Text.\n"});
  MainWindow* window = OpenRecorded();
  SelectGroup(window, "g");
  ClickRow(window->HeaderList(), RowOf(window->HeaderList(), kSubjectCell, "Theirs"), kSubjectCell);
  Choose(window, 1, 8);
  Choose(window, 1, 9);
  EXPECT_EQ(alerts_.Texts(), (Lines{"Only your own articles can be cancelled", "Only your own articles can be superseded"}));
  EXPECT_EQ(TestApp()->CountReceived(POST_ARTICLE), 0);

  ClickRow(window->HeaderList(), RowOf(window->HeaderList(), kSubjectCell, "Mine"), kSubjectCell);
  // Drops the two refusals, so that the checks below see nothing but the questions.
  alerts_.Clear();
  Choose(window, 1, 8);  // kept at the question
  EXPECT_EQ(alerts_.Texts(),
            Lines{"Cancel \"Mine\"? The servers are asked to remove it everywhere; this can not be taken back."});
  EXPECT_EQ(TestApp()->CountReceived(POST_ARTICLE), 0);
  EXPECT_TRUE(std::filesystem::is_empty(NewsPath("out")));
  // Answer 1 is the button that goes ahead. Without it the question above ended with nothing
  // posted and an empty outbox.
  alerts_.SetAnswer(1);
  Choose(window, 1, 8);
  // One message for the two tries, since the first ended at the question.
  EXPECT_EQ(TestApp()->CountReceived(POST_ARTICLE), 1);
  std::vector<std::string> outbox;
  for (const auto& entry : std::filesystem::directory_iterator(NewsPath("out")))
    outbox.push_back(disk::Read(entry.path()));
  ASSERT_EQ(outbox.size(), 1u);
  // The cancel names the article by its Message-ID in a Control header; the outbox file is read as
  // text to find it.
  EXPECT_NE(outbox[0].find("\nControl: cancel <own@x>\n"), std::string::npos) << outbox[0];
  // A control message goes without the signature.
  EXPECT_EQ(outbox[0].find("-- \n"), std::string::npos) << outbox[0];
  // One question for each of the two tries since Clear, and no further alert once the cancel is in
  // the outbox.
  EXPECT_EQ(alerts_.Texts().size(), 2u);
}

// A click on plain text opens nothing. It is tried first, while the list of URLs is still empty,
// so that a URL opened by mistake would show.
TEST_F(MainWindowTest, AClickOnALinkInTheArticleOpensIt) {
  Subscribe("news.a", "g");
  Store("g", {.id = "1@x", .subject = "Linked", .body = "Go to https://example.org/page now.\n"});
  MainWindow* window = OpenRecorded();
  SelectGroup(window, "g");
  ClickRow(window->HeaderList(), 0, kSubjectCell);
  MTextView* view = window->ArticleView();
  // The text must occur in the article: its start is searched for, and 2 is added so that the
  // click lands inside the word and not on its edge. The search runs on a QString because a
  // QTextCursor counts UTF-16 units and not the bytes of a std::string.
  auto clickAt = [&](const std::string& what) {
    QTextCursor cursor(view->document());
    cursor.setPosition(int(QString::fromStdString(view->Text()).indexOf(QString::fromStdString(what))) + 2);
    // cursorRect() answers in viewport coordinates, so the click is sent to the viewport and not
    // to the view itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->cursorRect(cursor).center());
    PumpEvents();
  };
  RecordingOpener opener(true);
  clickAt("Go to");
  EXPECT_TRUE(opener.urls.empty());
  clickAt("example.org/page");
  EXPECT_EQ(opener.urls, Lines{"https://example.org/page"});
}

// With no group subscribed there is no server to connect to, so the command posts nothing at all,
// not even an empty CONNECT and DISCONNECT pair.
TEST_F(MainWindowTest, ANewsFolderWithOnlyTheOutboxGivesAnEmptyPaneAndNoBatch) {
  MainWindow* window = OpenRecorded();
  EXPECT_EQ(window->GroupsPane()->FullListCountItems(), 0);
  Choose(window, 1, 0);
  EXPECT_TRUE(engine_.Take().empty());
}

// The groups of one server share a connection, which is closed before the next server's is opened.
// Subscribed as b1, a2, a1, they are fetched as a1, a2, b1, the order in which the pane shows
// them.
TEST_F(MainWindowTest, GetNewHeadersConnectsOncePerServerInPaneOrder) {
  Subscribe("news.b", "b1");
  Subscribe("news.a", "a2");
  Subscribe("news.a", "a1");
  MainWindow* window = OpenRecorded();
  const Lines batch{"CONNECT server=news.a", "GET_HEADERS group=a1", "GET_HEADERS group=a2", "DISCONNECT",
                    "CONNECT server=news.b", "GET_HEADERS group=b1", "DISCONNECT"};
  Choose(window, 1, 0);
  EXPECT_EQ(engine_.Take(), batch);
  // The batch is only posted: the line waits for the engine's reports.
  EXPECT_EQ(window->StatusLine()->Text(), "Idle");

  // Groups under a collapsed server are fetched all the same.
  window->GroupsPane()->Collapse(window->GroupsPane()->ItemAt(0));
  // The three rows left are news.a, news.b and b1, so a1 and a2 really are out of sight when the
  // second batch is made.
  ASSERT_EQ(window->GroupsPane()->CountItems(), 3);
  Choose(window, 1, 0);
  EXPECT_EQ(engine_.Take(), batch);
}

// The pane is built anew from the subscriptions on disk when READ_SUBSCRIBED arrives. The
// selection made before does not survive this, even though its group is still there.
TEST_F(MainWindowTest, SubscriptionsChangedRebuildsThePaneWithNothingSelected) {
  Subscribe("alpha", "rec.arts.sf");
  MainWindow* window = OpenRecorded();
  SelectGroup(window, "rec.arts.sf");
  Subscribe("alpha", "alt.new");
  window->PostMessage(READ_SUBSCRIBED);
  PumpEvents();
  EXPECT_EQ(Outline(window->GroupsPane(), kNameCell), (Lines{"alpha", ".alt.new", ".rec.arts.sf"}));
  EXPECT_EQ(window->GroupsPane()->CurrentSelection(), -1);
}

TEST_F(MainWindowTest, MarkSelectedGroupReadGreysEveryRowAndMarksEveryFile) {
  Subscribe("alpha", "g");
  std::string remote = Store("g", {.id = "1@x", .subject = "Remote"});
  std::string local = Store("g", {.id = "2@x", .subject = "Local", .body = "text\n"});
  // An answer to the first article, so that a nested row has to change along with the two at the
  // top level.
  std::string answer = Store("g", {.id = "3@x", .subject = "Answer", .references = "<1@x>"});
  MainWindow* window = OpenRecorded();
  SelectGroup(window, "g");
  ColumnListView* headers = window->HeaderList();
  ASSERT_EQ(headers->CountItems(), 3);
  // Taken before the command, to show that the rows really were drawn in the unread colour; the
  // same cells are looked at again afterwards.
  QImage before = GrabRows(headers);
  for (int32 row = 0; row < 3; ++row) EXPECT_EQ(Ink(before, CellArea(headers, row, kSubjectCell)), UnreadInk());

  Choose(window, 1, 6);
  // Marking read changes how the rows look but takes none of them out of the list.
  ASSERT_EQ(headers->CountItems(), 3);
  QImage after = GrabRows(headers);
  for (int32 row = 0; row < 3; ++row) EXPECT_EQ(Ink(after, CellArea(headers, row, kSubjectCell)), ReadInk()) << row;
  // The state is checked in the files as well, since the screen alone would not show whether it
  // outlasts the window.
  for (const std::string& file : {remote, local, answer}) EXPECT_EQ(Attribute("g", file, "NEWS:state"), "read");
  EXPECT_EQ(Outline(window->GroupsPane(), reader_layout::kUnreadCell), (Lines{"", ".0"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

// Two cases that look alike: with nothing selected the command does nothing and says nothing,
// while a selected server row brings an alert. In both the article stays unread.
TEST_F(MainWindowTest, MarkReadWithNothingSelectedDoesNothingAndWithAServerRowSaysSo) {
  Subscribe("alpha", "g");
  std::string file = Store("g", {.id = "1@x"});
  MainWindow* window = OpenRecorded();
  Choose(window, 1, 6);
  EXPECT_TRUE(alerts_.Texts().empty());
  EXPECT_EQ(Attribute("g", file, "NEWS:state"), "unread");

  ClickRow(window->GroupsPane(), 0, kNameCell);
  // Leaves just what the command itself says to be compared.
  alerts_.Clear();
  Choose(window, 1, 6);
  EXPECT_EQ(alerts_.Texts(), (Lines{"Choose a group under the server to mark it read"}));
  EXPECT_EQ(Attribute("g", file, "NEWS:state"), "unread");
}

TEST_F(MainWindowTest, SelectingAServerRowEmptiesTheHeaderListWithoutAWord) {
  Subscribe("alpha", "g");
  Store("g", {.id = "1@x"});
  MainWindow* window = OpenRecorded();
  SelectGroup(window, "g");
  ASSERT_EQ(window->HeaderList()->CountItems(), 1);
  // Row 0 is the server. Selecting it takes the group's headers off the list, and no alert tells
  // the reader to pick a group instead.
  ClickRow(window->GroupsPane(), 0, kNameCell);
  EXPECT_EQ(window->HeaderList()->CountItems(), 0);
  EXPECT_TRUE(alerts_.Texts().empty());
  // The engine's report after each fetched group says nothing more.
  window->PostMessage(READ_HEADERS);
  window->PostMessage(READ_HEADERS);
  PumpEvents();
  EXPECT_TRUE(alerts_.Texts().empty());
}

// One entry that is no article file empties the whole list, although 1@x beside it is sound, and a
// single alert says so.
TEST_F(MainWindowTest, ASubfolderInTheGroupLeavesTheHeaderListEmpty) {
  Subscribe("alpha", "g");
  Store("g", {.id = "1@x"});
  std::filesystem::create_directory(NewsPath("g/sub"));
  MainWindow* window = OpenRecorded();
  SelectGroup(window, "g");
  EXPECT_EQ(window->HeaderList()->CountItems(), 0);
  EXPECT_EQ(alerts_.Texts(), (Lines{"Can't convert BEntry to article file"}));
}

// ---- composing ----

TEST_F(MainWindowTest, PostNewArticleNeedsAGroup) {
  Subscribe("alpha", "g");
  MainWindow* window = OpenRecorded();
  Choose(window, 1, 1);
  EXPECT_EQ(alerts_.Texts(), (Lines{"Select a newsgroup to post to"}));
  // A server is no newsgroup to post to.
  ClickRow(window->GroupsPane(), 0, kNameCell);
  // The same text is expected again, so the first alert has to go for the second one to be seen.
  alerts_.Clear();
  Choose(window, 1, 1);
  EXPECT_EQ(alerts_.Texts(), (Lines{"Select a newsgroup to post to"}));
  // The main window is still alone: neither try opened a compose window.
  EXPECT_EQ(TestApp()->CountWindows(), 1);
}

TEST_F(MainWindowTest, PostNewArticleOpensAComposeWindowForTheGroup) {
  Subscribe("alpha", "g");
  MainWindow* window = OpenRecorded();
  SelectGroup(window, "g");
  Choose(window, 1, 1);
  ASSERT_EQ(TestApp()->CountWindows(), 2);
  // The compose window joins the application's list after the main window, hence index 1. The cast
  // gives null for a window of another kind, which the next line catches before it is used.
  auto* compose = dynamic_cast<PostWindow*>(TestApp()->WindowAt(1));
  ASSERT_NE(compose, nullptr);
  EXPECT_EQ(compose->NewsgroupsField()->Text(), "g");
  EXPECT_EQ(compose->SubjectField()->Text(), "");
}

TEST_F(MainWindowTest, PostFollowupAnswersTheSelectedArticle) {
  Subscribe("alpha", "g");
  Store("g", {.id = "1@x", .subject = "Question", .body = "Why?\n"});
  MainWindow* window = OpenRecorded();
  SelectGroup(window, "g");
  // A group is selected but no article in it. Unlike posting without a group, which brings an
  // alert, this passes in silence.
  Choose(window, 1, 2);
  EXPECT_EQ(TestApp()->CountWindows(), 1) << "no article selected: nothing happens";
  EXPECT_TRUE(alerts_.Texts().empty());

  ClickRow(window->HeaderList(), 0, kSubjectCell);
  Choose(window, 1, 2);
  ASSERT_EQ(TestApp()->CountWindows(), 2);
  auto* compose = dynamic_cast<PostWindow*>(TestApp()->WindowAt(1));
  ASSERT_NE(compose, nullptr);
  EXPECT_EQ(compose->NewsgroupsField()->Text(), "g");
  // The subject gets "Re: " in front, and the newsgroup field above is filled from the article's
  // group, so the answer goes where the question was asked.
  EXPECT_EQ(compose->SubjectField()->Text(), "Re: Question");
}

}  // namespace
