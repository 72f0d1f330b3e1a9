// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/support/Clock.h"
#include "prefs/PrefsWindow.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>

#include "core/MessageCodes.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MListView.h"
#include "kit/interface/MStatusBar.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "kit/security/SecretStore.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/ReadingSettings.h"
#include "store/ServerFile.h"
#include "tests/app/gui/AppFixture.h"
#include "tests/app/gui/CountingWindow.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/qt/WidgetDriver.h"
#include "tests/tools/ToolRun.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
using Reply = ScriptedReply;

// A group list as the engine stores it: sorted names, one per line.
const char kStoredList[] = "alt.comp.misc\ncomp.lang.c\nde.Comp.misc\nrec.arts.sf\n";
// Tests give this server a list on disk and do not press Get list for it, so nothing has to answer
// at this name.
const char kServer[] = "news.example.net";

// Holds what the tests of this window share: opening it, finding controls by name, acting on them
// as a user would, and the paths of the files behind it. The action helpers settle the event loop
// before they return, so a check may follow directly. The assertions inside them end only the
// helper, not the test.
class PrefsWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Open();
  }

  // Also called by tests that have closed the window: window_ then still points to the old one,
  // and this replaces it. Exactly one open window is required, so the pointer is unambiguous.
  void Open() {
    app_->PostMessage(OPEN_PREFERENCES);
    Settle();
    std::vector<PrefsWindow*> open = WindowsOf<PrefsWindow>();
    ASSERT_EQ(open.size(), 1u);
    window_ = open[0];
  }

  template <typename Control>
  Control* Get(const char* name) const {
    // A wrong name is reported here with the name itself, and null is returned.
    auto* control = Find<Control>(window_, name);
    EXPECT_NE(control, nullptr) << "no control named " << name;
    return control;
  }
  MTextControl* Field(const char* name) const { return Get<MTextControl>(name); }
  MListView* List(const char* name) const { return Get<MListView>(name); }
  MButton* Button(const char* name) const { return Get<MButton>(name); }
  QTabWidget* Tabs() const { return Get<QTabWidget>("tabs"); }
  std::string Status() const { return Get<MStringView>("status")->Text(); }

  // Clicks the middle of the tab as a mouse would. Page 0 is "User", 1 is "Subscribe" and 2 is
  // "Reading".
  void ShowPage(int index) {
    QTabBar* bar = Tabs()->tabBar();
    ClickAt(bar, bar->tabRect(index).center());
    Settle();
  }

  // Adding does not select: afterwards the list has no selection, so tests call Select() before
  // they work on the new server.
  void AddServer(const std::string& name) {
    ui::Type(Field("add"), name);
    ui::PressEnter(Field("add"));
    Settle();
  }
  void Select(const char* list, const std::string& text) {
    // A text that is not listed gives a negative row, which the assertion turns into a readable
    // message before any click.
    int32 row = ui::RowOf(List(list), text);
    ASSERT_GE(row, 0) << text << " is not listed in " << list;
    ui::ClickRow(List(list), row);
    Settle();
  }
  void Click(const char* button) {
    ui::Click(Button(button));
    Settle();
  }
  // A server whose list was fetched before, selected.
  void SelectStoredServer() {
    // The order matters. Adding creates the server's file, the write then fills it, and selecting
    // reads it into the group list; a list written after the selection would not be on show yet.
    ShowPage(1);
    AddServer(kServer);
    disk::Write(ServerPath(kServer), kStoredList);
    Select("servers", kServer);
  }
  // Needs the Subscribe page with a server selected, since the group is looked up in that server's
  // list. Enter on the row does the subscribing.
  void SubscribeTo(const std::string& group) {
    Select("groups", group);
    ui::PressEnter(List("groups"));
    Settle();
  }

  // One file per server: its content is the group list, its attributes hold the login.
  std::string ServerPath(const std::string& name) const {
    return home_.ConfigHome() + "/Parchlet/server/" + name;
  }
  std::string GroupPath(const std::string& group) const { return home_.Home() + "/News/" + group; }
  std::string UserPath() const { return home_.ConfigHome() + "/Parchlet/user"; }

  // Not owned here; it is out of date once the window closes, until Open() sets it again.
  PrefsWindow* window_ = nullptr;
};

// Where the box with that title sits in the window, or an empty rectangle.
QRect BoxPlace(const QWidget* window, const char* title) {
  // findChildren() searches all levels. mapTo() turns each position into window coordinates,
  // without which boxes with different parents could not be compared.
  for (const QGroupBox* box : window->findChildren<QGroupBox*>())
    if (box->title() == title) return QRect(box->mapTo(window, QPoint(0, 0)), box->size());
  return QRect();
}

TEST_F(PrefsWindowTest, FreshWindowShowsTheUserPageIdleAndEmpty) {
  EXPECT_EQ(window_->Title(), "Preferences");
  BRect frame = window_->Frame();
  EXPECT_EQ((std::vector<float>{frame.left, frame.top, frame.right, frame.bottom}),
            (std::vector<float>{50, 50, 600, 600}));

  ASSERT_EQ(Tabs()->count(), 3);
  EXPECT_EQ(Tabs()->tabText(0), "User");
  EXPECT_EQ(Tabs()->tabText(1), "Subscribe");
  EXPECT_EQ(Tabs()->tabText(2), "Reading");
  EXPECT_EQ(Tabs()->currentIndex(), 0);

  EXPECT_EQ(Status(), "Idle");
  EXPECT_TRUE(Button("getlist")->IsEnabled());
  EXPECT_TRUE(Field("password")->IsTypingHidden());
  EXPECT_FALSE(Field("login")->IsTypingHidden());
  for (const char* name : {"username", "organization", "email", "login", "password", "add", "filter"})
    EXPECT_EQ(Field(name)->Text(), "") << name;
  EXPECT_EQ(Field("username")->Label(), "Username");
  EXPECT_EQ(Field("organization")->Label(), "Organization");
  EXPECT_EQ(Field("email")->Label(), "Emailaddress:");

  // Opening made the empty user file, without attributes.
  ASSERT_TRUE(fs::is_regular_file(UserPath()));
  EXPECT_EQ(fs::file_size(UserPath()), 0u);
  // nullopt means the attribute does not exist, which is not the same as an empty one.
  EXPECT_EQ(disk::Xattr(UserPath(), "Username"), std::nullopt);
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(PrefsWindowTest, SubscribePageHoldsTheThreeBoxes) {
  ShowPage(1);
  QRect servers = BoxPlace(window_->Widget(), "Servers");
  QRect subscribed = BoxPlace(window_->Widget(), "Subscribed groups");
  QRect groups = BoxPlace(window_->Widget(), "Groups on server");
  // BoxPlace() gives an empty rectangle for a title it does not find; the comparisons below would
  // then say nothing about the layout.
  ASSERT_FALSE(servers.isEmpty() || subscribed.isEmpty() || groups.isEmpty());
  // "Servers" over "Subscribed groups" on the left, "Groups on server" beside both.
  EXPECT_EQ(servers.left(), subscribed.left());
  EXPECT_LT(servers.bottom(), subscribed.top());
  EXPECT_GT(groups.left(), servers.right());
  EXPECT_LE(groups.top(), servers.top() + 1);
  // QRect::bottom() is the last row inside the rectangle, top + height - 1. The added 1 here and
  // above leaves one pixel of play between the two columns.
  EXPECT_GE(groups.bottom() + 1, subscribed.bottom());
  QRect status = QRect(Get<MStringView>("status")->mapTo(window_->Widget(), QPoint(0, 0)),
                       Get<MStringView>("status")->size());
  EXPECT_GT(status.top(), subscribed.bottom()) << "the status line sits below the boxes";
}

TEST_F(PrefsWindowTest, WritesAScreenshotOfEachTab) {
  Field("username")->SetText("Jo Reader");
  SelectStoredServer();
  SubscribeTo("comp.lang.c");
  for (auto [page, file] :
       {std::pair{0, "prefs-user.png"}, std::pair{1, "prefs-subscribe.png"}, std::pair{2, "prefs-reading.png"}}) {
    ShowPage(page);
    const std::string path = std::string(PARCHLET_TEST_OUTPUT_DIR) + "/" + file;
    ASSERT_TRUE(window_->Widget()->grab().save(QString::fromStdString(path), "PNG")) << path;
    QImage image(QString::fromStdString(path));
    // Holds at a device pixel ratio of 1, since grab() renders in device pixels while size()
    // counts logical ones.
    EXPECT_EQ(image.size(), window_->Widget()->size()) << path;
  }
}

// What the reading windows do by themselves: nothing until chosen, saved
// as it is changed, and every window told at once.
TEST_F(PrefsWindowTest, TheReadingPageSavesEachChoiceAndTellsTheWindows) {
  // Adds 1 for a READING_CHANGED and 0 for any other message, and passes nothing on to MWindow.
  struct Listening : MWindow {
    Listening() : MWindow(BRect(10, 10, 210, 110), "Listening") {}
    void MessageReceived(BMessage* message) override { heard += message->what == READING_CHANGED; }
    int heard = 0;
  };
  // Created but not shown: a window is told of changes even while it is hidden.
  auto* listening = new Listening;
  ShowPage(2);
  auto* every = Get<QCheckBox>("fetchevery");
  auto* minutes = Get<QSpinBox>("fetchminutes");
  for (const char* name : {"fetchatstart", "fetchevery", "notifynew"})
    EXPECT_FALSE(Get<QCheckBox>(name)->isChecked()) << name;
  for (const char* name : {"notifywatched", "threadsbysubject"}) EXPECT_TRUE(Get<QCheckBox>(name)->isChecked()) << name;
  EXPECT_FALSE(minutes->isEnabled());

  every->click();
  Settle();
  // Ticking the box alone stores 15 minutes, before the number has been touched.
  EXPECT_EQ(ReadingSettings::Read(alldirs->Settings()).fetchEveryMinutes, 15);
  EXPECT_TRUE(minutes->isEnabled());
  minutes->setValue(40);
  Get<QCheckBox>("threadsbysubject")->click();
  Get<QCheckBox>("fetchatstart")->click();
  Settle();
  ReadingSettings saved = ReadingSettings::Read(alldirs->Settings());
  EXPECT_EQ(saved.fetchEveryMinutes, 40);
  EXPECT_FALSE(saved.threadsBySubject);
  EXPECT_TRUE(saved.fetchAtStart);
  // One notice for each of the four changes: the tick, the 40 minutes, the threads box and the
  // fetch at start. The 15 minutes that came with the tick bring no extra one.
  EXPECT_EQ(listening->heard, 4);

  // A window opened again shows what was saved.
  window_->PostMessage(B_QUIT_REQUESTED);
  Settle();
  // The old window is gone by now, so the values below can only come from the stored settings.
  Open();
  EXPECT_TRUE(Get<QCheckBox>("fetchevery")->isChecked());
  EXPECT_EQ(Get<QSpinBox>("fetchminutes")->value(), 40);
  EXPECT_FALSE(Get<QCheckBox>("threadsbysubject")->isChecked());
  Get<QCheckBox>("fetchevery")->click();
  Settle();
  // Zero minutes is how "do not fetch by itself" is stored; there is no separate switch in the
  // settings for it.
  EXPECT_EQ(ReadingSettings::Read(alldirs->Settings()).fetchEveryMinutes, 0);
  EXPECT_TRUE(alerts_.Texts().empty());
  // This window was made by the test and is not closed by anything above, so it is ended here.
  listening->Quit();
  Settle();
}

TEST_F(PrefsWindowTest, AddingAndRemovingServers) {
  ShowPage(1);
  AddServer("b.example.net");
  AddServer("a.example.net");
  // Gives the server something to lose: if adding the name again made a new file, this line would
  // be gone.
  disk::Write(ServerPath("a.example.net"), "comp.lang.c\n");
  // A name that is taken leaves that server, with its list, as it was.
  AddServer("a.example.net");
  EXPECT_EQ(disk::Read(ServerPath("a.example.net")), "comp.lang.c\n");
  EXPECT_EQ(List("servers")->CountItems(), 2);
  EXPECT_EQ(Field("add")->Text(), "a.example.net") << "the field keeps its text";

  Select("servers", "b.example.net");
  Click("remove");
  EXPECT_EQ(ui::Rows(List("servers")), Lines{"a.example.net"});
  EXPECT_FALSE(fs::exists(ServerPath("b.example.net")));
  // -1 means no row is selected; the next removal depends on that.
  EXPECT_EQ(List("servers")->CurrentSelection(), -1);

  // Remove with nothing selected only reads the list again.
  Click("remove");
  EXPECT_EQ(ui::Rows(List("servers")), Lines{"a.example.net"});
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(PrefsWindowTest, AfterAddOrRemoveNoOtherServersGroupsOrLoginStand) {
  ShowPage(1);
  AddServer("b.example.net");
  // Written before the selection below, which is what brings the list into view.
  disk::Write(ServerPath("b.example.net"), "comp.lang.c\n");
  Select("servers", "b.example.net");
  ui::Type(Field("login"), "bob");
  Click("savelogin");
  ASSERT_EQ(ui::Rows(List("groups")), Lines{"comp.lang.c"});

  // The second change removes the server that the first one added, so the two must run in this
  // order.
  std::vector<std::function<void()>> changes = {[&] { AddServer("a.example.net"); },
                                                 [&] {
                                                   Select("servers", "a.example.net");
                                                   Click("remove");
                                                 }};
  for (const auto& change : changes) {
    // Selected anew in each turn, because the change before has cleared the selection. The check
    // after it makes sure a login is on show, or the empty fields below would prove nothing.
    Select("servers", "b.example.net");
    ASSERT_EQ(Field("login")->Text(), "bob");
    change();
    EXPECT_EQ(List("servers")->CurrentSelection(), -1);
    EXPECT_TRUE(ui::Rows(List("groups")).empty());
    EXPECT_EQ(Field("login")->Text(), "");
    EXPECT_EQ(Field("password")->Text(), "");
  }
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(PrefsWindowTest, OpeningPreferencesAgainBringsTheOpenWindowToTheFront) {
  auto* other = new CountingWindow();
  other->Show();
  other->Activate();
  Settle();
  // The other window must really be the active one first; otherwise the last check could pass
  // without the preferences window having moved.
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == other->Widget(); }));
  app_->PostMessage(OPEN_PREFERENCES);
  Settle();
  ASSERT_EQ(WindowsOf<PrefsWindow>().size(), 1u);
  EXPECT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == window_->Widget(); }));
}

TEST_F(PrefsWindowTest, AServerNameThatLeavesTheFolderIsRefused) {
  ShowPage(1);
  AddServer("../escape");
  EXPECT_TRUE(ui::Rows(List("servers")).empty());
  // From the server folder "../escape" leads one level up, to Parchlet/escape, so that is where a
  // file would have appeared.
  EXPECT_FALSE(fs::exists(home_.ConfigHome() + "/Parchlet/escape"));
  EXPECT_EQ(alerts_.Texts(), Lines{"Not a usable server name: \"../escape\""});
}

// Logins of the longest length the engine always sent whole, and longer.
class LoginTest : public PrefsWindowTest, public ::testing::WithParamInterface<size_t> {
 protected:
  // A server that asks for the login at LIST and then lists one group.
  static std::vector<ScriptedServer::Rule> LoginScript() {
    // The rules play one login: LIST gets 480 once, USER gets 381, PASS gets 281, and the repeated
    // LIST falls to the last rule and gets the groups. Without the count of 1 every LIST would
    // meet the 480 again.
    return {{"MODE READER", Reply::Line("200 reader")},
            {"LIST", Reply::Line("480 log in first"), 1},
            {"AUTHINFO USER *", Reply::Line("381 password please")},
            {"AUTHINFO PASS *", Reply::Line("281 welcome")},
            {"LIST", Reply::Text("215 groups follow\ncomp.lang.c 10 1 y\n.")}};
  }
  // Fills up with the alphabet, starting over after z. "reader-" at length 19 takes twelve letters
  // and becomes "reader-abcdefghijkl"; at 40 it takes 33, a to z and then a to g. A stem longer
  // than the length is cut.
  static std::string OfLength(const std::string& stem, size_t length) {
    std::string text = stem;
    for (size_t i = 0; text.size() < length; ++i) text.push_back(char('a' + i % 26));
    return text.substr(0, length);
  }
};

TEST_P(LoginTest, SavedLoginShowsAgainWholeAndReachesTheServer) {
  const std::string login = OfLength("reader-", GetParam());
  const std::string password = OfLength("S3cret!", GetParam());
  ScriptedServer server(LoginScript());
  ShowPage(1);
  AddServer(server.ServerName());
  // A second server to move to and back from, so that the fields have to be filled from the store
  // again.
  AddServer(kServer);

  Select("servers", server.ServerName());
  ui::Type(Field("login"), login);
  ui::Type(Field("password"), password);
  Click("savelogin");
  // The attribute includes the closing NUL, so that is part of the expected value.
  EXPECT_EQ(disk::Xattr(ServerPath(server.ServerName()), "PARCH:Login"), login + '\0');
  // No keyring runs here: the window says where the password went, and
  // again when the server is chosen.
  const std::string inFile = "No keyring answered: the password of " + server.ServerName() +
                             " is kept in its server file, which only you can read";
  EXPECT_EQ(Status(), inFile);

  // Another server has no login; coming back shows the saved one whole.
  Select("servers", kServer);
  // An empty field here shows that the first server's login does not stay behind for another one.
  EXPECT_EQ(Field("login")->Text(), "");
  EXPECT_EQ(Field("password")->Text(), "");
  Select("servers", server.ServerName());
  EXPECT_EQ(Field("login")->Text(), login);
  EXPECT_EQ(Field("password")->Text(), password);
  EXPECT_EQ(Status(), inFile);

  Click("getlist");
  // The button is off while the list is being fetched, so its return marks the end of the
  // exchange.
  ASSERT_TRUE(PumpUntil([&] { return Button("getlist")->IsEnabled(); }));
  Lines commands = server.Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "AUTHINFO USER " + login), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "AUTHINFO PASS " + password), commands.end());
  // The log must not hold the password even though the command that carried it went over the wire.
  EXPECT_EQ(disk::Read(LogPath()).find(password), std::string::npos) << "the password reached the log";
  EXPECT_TRUE(alerts_.Texts().empty());
}

// Each test above with a parameter runs once per length, and login and password both get that
// length.
INSTANTIATE_TEST_SUITE_P(Lengths, LoginTest, ::testing::Values(size_t(19), size_t(40)));

// The window used to read back 99 bytes of a longer login, and Save Login
// then stored the shortened one.
TEST_F(LoginTest, ALongLoginStoredByParchletSyncIsShownSavedAndSentWhole) {
  const std::string login = OfLength("reader-", 150);
  const std::string password = OfLength("S3cret!", 150);
  ScriptedServer server(LoginScript());
  ShowPage(1);
  AddServer(server.ServerName());
  // The tool reads the password from its standard input up to the line end; the check below shows
  // that the newline is not stored.
  ToolResult stored = RunTool({"login", server.ServerName(), login}, password + "\n");
  ASSERT_EQ(stored.exitCode, 0) << stored.err;
  ASSERT_EQ(disk::Xattr(ServerPath(server.ServerName()), "PARCH:Password"), password + '\0');

  Select("servers", server.ServerName());
  EXPECT_EQ(Field("login")->Text(), login);
  EXPECT_EQ(Field("password")->Text(), password);
  // Nothing was typed, so this writes back what the window loaded. Any character lost on the way
  // in would be missing from the file afterwards.
  Click("savelogin");
  EXPECT_EQ(disk::Xattr(ServerPath(server.ServerName()), "PARCH:Login"), login + '\0');
  EXPECT_EQ(disk::Xattr(ServerPath(server.ServerName()), "PARCH:Password"), password + '\0');

  Click("getlist");
  ASSERT_TRUE(PumpUntil([&] { return Button("getlist")->IsEnabled(); }));
  // LIST appears twice because the first one was answered with 480; the login follows and the
  // command is repeated.
  EXPECT_EQ(server.Commands(), (Lines{"CAPABILITIES", "MODE READER", "LIST", "AUTHINFO USER " + login, "AUTHINFO PASS " + password,
                                      "LIST"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(PrefsWindowTest, GetListFillsTheGroupsAndEnablesTheButtonAgain) {
  // The groups come unsorted and with article numbers. The expectations below want them sorted and
  // reduced to names, both in the view and in the file.
  ScriptedServer server({{"MODE READER", Reply::Line("200 reader")},
                         {"LIST", Reply::Text("215 groups follow\nde.Comp.misc 3 1 y\ncomp.lang.c 10 1 y\n"
                                              "alt.comp.misc 5 1 y\n.")}});
  ShowPage(1);
  AddServer(server.ServerName());
  Select("servers", server.ServerName());
  EXPECT_TRUE(ui::Rows(List("groups")).empty()) << "a list never fetched shows nothing";
  // The context object of the connection: when it goes at the end of the test, the connection
  // ends, so the lambda cannot reach a counter that no longer exists while the window is taken
  // down.
  QObject watching;
  int insertions = 0;
  QObject::connect(List("groups")->model(), &QAbstractItemModel::rowsInserted, &watching, [&] { ++insertions; });

  Click("getlist");
  ASSERT_TRUE(PumpUntil([&] { return Button("getlist")->IsEnabled(); }));
  // rowsInserted comes once for each insertion, however many rows it holds. Three groups put in
  // one by one would count 3.
  EXPECT_EQ(insertions, 1) << "the group list goes into the view in one batch";
  EXPECT_EQ(ui::Rows(List("groups")), (Lines{"alt.comp.misc", "comp.lang.c", "de.Comp.misc"}));
  EXPECT_EQ(Status(), "Idle");
  EXPECT_EQ(disk::Read(ServerPath(server.ServerName())), "alt.comp.misc\ncomp.lang.c\nde.Comp.misc\n");
  EXPECT_EQ(server.Commands(), (Lines{"CAPABILITIES", "MODE READER", "LIST"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(PrefsWindowTest, ClosedDuringGetListItsEngineFinishesTheListAndEnds) {
  // Shared because the scripted reply and the test both use it: the reply waits at the gate until
  // the test opens it.
  auto gate = std::make_shared<ReplyGate>();
  ScriptedServer server({{"MODE READER", Reply::Line("200 reader")},
                         {"LIST", Reply::Text("215 groups follow\ncomp.lang.c 10 1 y\n.").HeldBy(gate)}});
  ShowPage(1);
  AddServer(server.ServerName());
  Select("servers", server.ServerName());
  Click("getlist");
  // The LIST reply is still held, so the window closes in the middle of the fetch.
  window_->Widget()->close();
  Settle();
  EXPECT_TRUE(WindowsOf<PrefsWindow>().empty());
  // Opened only after the window is seen to be gone, so the list is received and stored without
  // it.
  gate->Open();

  // Deleted on its own thread once the batch is done (the sanitizer build
  // tells whether anything of it stays behind).
  ASSERT_TRUE(PumpUntil([] { return BLooper::CountHandedOver() == 0; }));
  // The engine outlived its window and still wrote the complete list.
  EXPECT_EQ(disk::Read(ServerPath(server.ServerName())), "comp.lang.c\n");
  EXPECT_EQ(server.Commands(), (Lines{"CAPABILITIES", "MODE READER", "LIST"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(PrefsWindowTest, ARefusedListGivesGetListBackWithTheStatusIdle) {
  ScriptedServer server({{"MODE READER", Reply::Line("200 reader")},
                         {"LIST", Reply::Line("503 no list today")}});
  ShowPage(1);
  AddServer(server.ServerName());
  Select("servers", server.ServerName());

  Click("getlist");
  // The alert alone does not end the exchange. Waiting for the closed connection too makes sure
  // the engine is through before button and status are read.
  ASSERT_TRUE(PumpUntil([&] { return !alerts_.Texts().empty() && server.ClosedConnections() == 1; }));
  Settle();
  EXPECT_EQ(alerts_.Texts(), Lines{"The server refused the group list: 503 no list today"});
  EXPECT_TRUE(Button("getlist")->IsEnabled());
  EXPECT_EQ(Status(), "Idle");
}

TEST_F(PrefsWindowTest, StoppingAListUnderWayKeepsTheStoredListAndGivesGetListBack) {
  std::string list = "215 list follows\n";
  // These lines make some 349,000 characters. In pieces of 64 with 2 ms between them that is about
  // 5,450 pieces and more than ten seconds, so the stop comes while the list is still arriving.
  for (int i = 0; i < 20000; ++i) list += "group." + std::to_string(i) + " 1 1 y\n";
  ScriptedServer server({{"MODE READER", Reply::Line("200 reader")},
                         {"LIST", Reply::Text(list + ".").InPiecesOf(64, std::chrono::milliseconds(2))}});
  ShowPage(1);
  AddServer(server.ServerName());
  // An older list on disk, to tell "kept" from "replaced" or "emptied".
  disk::Write(ServerPath(server.ServerName()), "old.group\n");
  Select("servers", server.ServerName());
  EXPECT_FALSE(Button("stoplist")->IsEnabled());
  Click("getlist");
  ASSERT_TRUE(Button("stoplist")->IsEnabled());
  Click("stoplist");
  // Get list is back right after the click, without waiting for the engine to confirm the stop.
  EXPECT_TRUE(Button("getlist")->IsEnabled());
  // The window says "Stopping…" until the engine says "Idle", once it
  // has dropped the list; what it said before it saw the stop is not shown.
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Idle"; })) << Status();
  // One more round of events, so that a late message from the engine would show in the checks
  // below.
  Settle();
  EXPECT_EQ(disk::Read(ServerPath(server.ServerName())), "old.group\n");
  EXPECT_FALSE(Button("stoplist")->IsEnabled());
  EXPECT_FALSE(Get<MStatusBar>("listprogress")->IsShown());
  EXPECT_EQ(Status(), "Idle");
  EXPECT_TRUE(alerts_.Texts().empty());
}

// The total is not known beforehand: the bar only moves, and the status
// line beside it counts the groups as they come.
TEST_F(PrefsWindowTest, WhileAListComesInABarMovesBesideTheCountOfGroups) {
  std::string list = "215 list follows\n";
  // About 900 characters in pieces of 40 make 23 pieces; at 20 ms each the list takes nearly half
  // a second, which leaves time to see the count and the bar before it ends.
  for (int i = 0; i < 60; ++i) list += "group." + std::to_string(i) + " 1 1 y\n";
  ScriptedServer server({{"MODE READER", Reply::Line("200 reader")},
                         {"LIST", Reply::Text(list + ".").InPiecesOf(40, std::chrono::milliseconds(20))}});
  MStatusBar* bar = Get<MStatusBar>("listprogress");
  ShowPage(1);
  AddServer(server.ServerName());
  Select("servers", server.ServerName());
  // Hidden before the fetch and again after it; the bar belongs only to a list under way.
  EXPECT_FALSE(bar->IsShown());
  Click("getlist");
  // Waits for the first count in the status line. From then on the list is certainly arriving, and
  // the bar can be examined.
  ASSERT_TRUE(PumpUntil([&] { return Status().starts_with("Received "); })) << Status();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->IsBusy());
  EXPECT_GT(bar->mapTo(window_->Widget(), QPoint(0, 0)).x(), Get<MStringView>("status")->x())
      << "the bar sits beside the status line";
  const std::string path = std::string(PARCHLET_TEST_OUTPUT_DIR) + "/prefs-list-under-way.png";
  EXPECT_TRUE(window_->Widget()->grab().save(QString::fromStdString(path), "PNG")) << path;
  ASSERT_TRUE(PumpUntil([&] { return Button("getlist")->IsEnabled(); }));
  EXPECT_FALSE(bar->IsShown());
  EXPECT_EQ(Status(), "Idle");
  EXPECT_EQ(ui::Rows(List("groups")).size(), 60u);
  EXPECT_TRUE(alerts_.Texts().empty());
}

// Stopped while connecting, the list is never asked for; Get list is back
// at once, before the engine's answer.
TEST_F(PrefsWindowTest, StoppingWhileConnectingGivesGetListBack) {
  // The LIST rule is there although it should not be used: if the command were sent after all,
  // "new.group" would replace the stored list and the checks would notice.
  ScriptedServer server({{"MODE READER", Reply::Line("200 reader")}, {"LIST", Reply::Text("215 list\nnew.group\n.")}});
  auto gate = std::make_shared<ReplyGate>();
  // The connection is accepted but the greeting waits, which holds the engine between connecting
  // and its first command.
  server.SetGreeting(Reply::Line("200 slow server ready").HeldBy(gate));
  ShowPage(1);
  AddServer(server.ServerName());
  disk::Write(ServerPath(server.ServerName()), "old.group\n");
  Select("servers", server.ServerName());
  Click("getlist");
  ASSERT_TRUE(Button("stoplist")->IsEnabled());
  // Connected, the greeting held back: the engine is inside CONNECT.
  ASSERT_TRUE(server.WaitForConnections(1));
  Click("stoplist");
  EXPECT_TRUE(Button("getlist")->IsEnabled());
  EXPECT_FALSE(Button("stoplist")->IsEnabled());
  EXPECT_FALSE(Get<MStatusBar>("listprogress")->IsShown());
  // Only now can the engine go on and notice the stop; the button and the bar were checked while
  // it was still held.
  gate->Open();
  ASSERT_TRUE(PumpUntil([&] { return server.ClosedConnections() == 1 && Status() == "Idle"; })) << Status();
  Settle();
  Lines commands = server.Commands();
  // Other commands may have gone out before the stop was noticed, so only LIST is counted.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "LIST"), 0) << testing::PrintToString(commands);
  EXPECT_EQ(disk::Read(ServerPath(server.ServerName())), "old.group\n");
  EXPECT_TRUE(Button("getlist")->IsEnabled());
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(PrefsWindowTest, GetListWorksAgainAfterAServerThatWasDown) {
  ShowPage(1);
  // Port 1 on the loopback address, where normally nothing listens, so the connection fails at
  // once without any outside network.
  AddServer("127.0.0.1:1");
  Select("servers", "127.0.0.1:1");
  Click("getlist");
  ASSERT_TRUE(PumpUntil([&] { return Button("getlist")->IsEnabled(); }));
  Settle();
  // A failed connection gives exactly one alert, not one for each step that could not be taken.
  EXPECT_EQ(alerts_.Texts().size(), 1u);
  EXPECT_EQ(Status(), "Idle");
}

TEST_F(PrefsWindowTest, GetListWithoutAServerSendsNothing) {
  ShowPage(1);
  // No server is selected, so there is nothing to ask: no alert, and the button is not left
  // disabled.
  Click("getlist");
  EXPECT_TRUE(Button("getlist")->IsEnabled());
  EXPECT_EQ(Status(), "Idle");
  EXPECT_TRUE(alerts_.Texts().empty());
}

// A filter text and the rows of kStoredList that must remain, in their stored order.
struct FilterCase {
  const char* filter;
  Lines shown;
};

class FilterTest : public PrefsWindowTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, TheFilterTakesEffectOnEnter) {
  SelectStoredServer();
  const Lines everything{"alt.comp.misc", "comp.lang.c", "de.Comp.misc", "rec.arts.sf"};
  ASSERT_EQ(ui::Rows(List("groups")), everything);

  ui::Type(Field("filter"), GetParam().filter);
  Settle();
  // The list may change only on Enter, so the full list must still be there after typing.
  EXPECT_EQ(ui::Rows(List("groups")), everything) << "typing alone changes nothing";

  ui::PressEnter(Field("filter"));
  Settle();
  EXPECT_EQ(ui::Rows(List("groups")), GetParam().shown);
  EXPECT_TRUE(alerts_.Texts().empty());
}

// The filter finds its text anywhere in the name and minds upper and lower case: "comp" keeps
// alt.comp.misc and comp.lang.c but not de.Comp.misc, which only "Comp" finds. An empty filter
// shows all groups, and one that fits nothing shows none.
INSTANTIATE_TEST_SUITE_P(
    Filters, FilterTest,
    ::testing::Values(FilterCase{"", {"alt.comp.misc", "comp.lang.c", "de.Comp.misc", "rec.arts.sf"}},
                      FilterCase{"comp", {"alt.comp.misc", "comp.lang.c"}},
                      FilterCase{"Comp", {"de.Comp.misc"}}, FilterCase{"sci.", {}}));

// The two ways to invoke a row. Both have to lead to the same files and the same notice.
enum class Invoke { kDoubleClick, kEnter };

class SubscribeTest : public PrefsWindowTest, public ::testing::WithParamInterface<Invoke> {};

TEST_P(SubscribeTest, InvokingAGroupSubscribesAndTellsEveryWindow) {
  auto* reader = new CountingWindow();
  reader->Show();
  SelectStoredServer();
  int32 row = ui::RowOf(List("groups"), "comp.lang.c");
  if (GetParam() == Invoke::kDoubleClick) {
    ui::DoubleClickRow(List("groups"), row);
  } else {
    ui::ClickRow(List("groups"), row);
    ui::PressEnter(List("groups"));
  }
  Settle();

  EXPECT_EQ(ui::Rows(List("subscriptions")), Lines{"comp.lang.c"});
  EXPECT_EQ(disk::Xattr(GroupPath("comp.lang.c"), "PARCH:Server"), std::string(kServer) + '\0');
  // A new subscription has no last article yet, stored as -1. The attribute holds the raw bytes of
  // an int32 in the machine's own order, not digits, hence the cast below.
  const int32 none = -1;
  EXPECT_EQ(disk::Xattr(GroupPath("comp.lang.c"), "PARCH:LastArticle"),
            std::string(reinterpret_cast<const char*>(&none), sizeof none));
  // One subscription, one notice. The window counts only READ_SUBSCRIBED, so other messages do not
  // disturb the number.
  EXPECT_EQ(reader->received, 1);
  EXPECT_TRUE(alerts_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Invoking, SubscribeTest, ::testing::Values(Invoke::kDoubleClick, Invoke::kEnter));

TEST_F(PrefsWindowTest, SubscribingTwiceShowsTheAlertAndChangesNothing) {
  SelectStoredServer();
  SubscribeTo("comp.lang.c");
  SubscribeTo("comp.lang.c");
  // The group's folder exists from the first time, so the second attempt fails there and leaves
  // the list with one entry.
  EXPECT_EQ(alerts_.Texts(), Lines{"Could not create directory for newsgroup"});
  EXPECT_EQ(ui::Rows(List("subscriptions")), Lines{"comp.lang.c"});
}

TEST_F(PrefsWindowTest, UnsubscribeTakesTheSelectedGroup) {
  auto* reader = new CountingWindow();
  reader->Show();
  SelectStoredServer();
  SubscribeTo("comp.lang.c");
  SubscribeTo("alt.comp.misc");
  ASSERT_EQ(ui::Rows(List("subscriptions")).size(), 2u);

  Select("subscriptions", "comp.lang.c");
  Click("unsubscribe");
  EXPECT_EQ(ui::Rows(List("subscriptions")), Lines{"alt.comp.misc"});
  EXPECT_FALSE(fs::exists(GroupPath("comp.lang.c")));
  // Two subscriptions and one removal: three notices.
  EXPECT_EQ(reader->received, 3);

  // Nothing selected: the list is read again and the windows are told.
  Click("unsubscribe");
  EXPECT_EQ(ui::Rows(List("subscriptions")), Lines{"alt.comp.misc"});
  // The fourth notice comes although nothing was removed.
  EXPECT_EQ(reader->received, 4);
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(PrefsWindowTest, UnsubscribingAGroupWithArticlesAsksFirstAndCounts) {
  SelectStoredServer();
  SubscribeTo("comp.lang.c");
  // Two article files, which the question must count. A group without any, as in the test before,
  // goes without a question.
  disk::Write(GroupPath("comp.lang.c") + "/1@example", "Subject: one\n");
  disk::Write(GroupPath("comp.lang.c") + "/2@example", "Subject: two\n");
  Select("subscriptions", "comp.lang.c");
  // Answer 0 keeps the group and 1 removes it. The group stays selected after the refusal, so the
  // second click needs no new selection.
  for (int32 answer : {0, 1}) {
    alerts_.Clear();
    alerts_.SetAnswer(answer);
    Click("unsubscribe");
    EXPECT_EQ(alerts_.Texts(), Lines{"Unsubscribing from comp.lang.c deletes its 2 stored articles. Unsubscribe?"});
    EXPECT_EQ(fs::exists(GroupPath("comp.lang.c") + "/1@example"), answer == 0);
  }
  EXPECT_TRUE(ui::Rows(List("subscriptions")).empty());
}

// An article file of the group with its state, `age` days old.
void AgedArticle(const std::string& path, const char* state, int age, size_t size) {
  disk::Write(path, std::string(size, 'x'));
  disk::SetXattr(path, "NEWS:state", std::string(state) + '\0');
  // Counted back from the program's own clock, which the calling test has set, so the ages do not
  // depend on the day of the run.
  time_t when = real_time_clock() - time_t(age) * 24 * 60 * 60;
  struct timespec times[2] = {{when, 0}, {when, 0}};
  // Has to come after the write, which would set the modification time to the present again.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(PrefsWindowTest, ExpireAsksAndThenSaysWhatItRemoved) {
  TestClock clock(1798027200);  // Wed, 23 Dec 2026 12:00:00 UTC
  SelectStoredServer();
  SubscribeTo("comp.lang.c");
  const std::string group = GroupPath("comp.lang.c");
  // Of the four, only the first two are read and older than 30 days: 2048 + 1024 = 3072 bytes, the
  // 3 KiB of the question. The third is too young and the fourth is unread.
  AgedArticle(group + "/old-read", "read", 40, 2048);
  AgedArticle(group + "/older-read", "read", 400, 1024);
  AgedArticle(group + "/new-read", "read", 2, 10);
  AgedArticle(group + "/old-unread", "unread", 400, 10);
  auto* days = Get<QSpinBox>("expiredays");
  EXPECT_EQ(days->value(), 90);
  EXPECT_EQ(days->text(), "read, older than 90 days");
  EXPECT_EQ(Button("expire")->Label(), "Expire\u2026");
  days->setValue(30);
  Select("subscriptions", "comp.lang.c");
  // Both turns must ask the same question, since declining the first leaves every file in place.
  for (int32 answer : {0, 1}) {
    alerts_.Clear();
    alerts_.SetAnswer(answer);
    Click("expire");
    EXPECT_EQ(alerts_.Texts(),
              Lines{"Remove 2 read articles (3 KiB) older than 30 days from comp.lang.c? Unread articles stay."});
    EXPECT_EQ(fs::exists(group + "/old-read"), answer == 0);
    EXPECT_EQ(fs::exists(group + "/older-read"), answer == 0);
  }
  EXPECT_EQ(Status(), "Removed 2 articles (3 KiB) from comp.lang.c");
  EXPECT_TRUE(fs::exists(group + "/new-read"));
  EXPECT_TRUE(fs::exists(group + "/old-unread"));

  alerts_.Clear();
  Click("expire");
  EXPECT_TRUE(alerts_.Texts().empty()) << "nothing to remove, nothing to ask";
  EXPECT_EQ(Status(), "Nothing to expire in comp.lang.c: no read article is older than 30 days");
  // With 0 days the article of two days ago is old enough as well: one article of 10 bytes. The
  // unread one still stays, whatever its age.
  days->setValue(0);
  alerts_.SetAnswer(1);
  Click("expire");
  EXPECT_EQ(alerts_.Texts(),
            Lines{"Remove 1 read article (10 bytes) older than 0 days from comp.lang.c? Unread articles stay."});
  EXPECT_FALSE(fs::exists(group + "/new-read"));
  EXPECT_TRUE(fs::exists(group + "/old-unread"));
}

TEST_F(PrefsWindowTest, ExpireWithoutASelectedGroupSaysSo) {
  ShowPage(1);
  Click("expire");
  // No group is selected, so the window says what is missing instead of asking about a removal.
  EXPECT_EQ(alerts_.Texts(), Lines{"Choose a subscribed group to expire"});
}

TEST_F(PrefsWindowTest, SavingAnAddressThatIsNoAddressSaysSo) {
  ui::Type(Field("username"), "Jo Reader");
  // One address is empty and the other lacks the @. The text quotes what was typed, so the two
  // alerts differ.
  for (const char* email : {"", "jo.example.net"}) {
    alerts_.Clear();
    ui::Type(Field("email"), email);
    Click("save");
    EXPECT_EQ(alerts_.Texts(), Lines{std::string("The e-mail address \"") + email +
                                     "\" does not look like an address (name@example.net)"});
    // The name was valid, but one bad field keeps the whole page from being stored.
    EXPECT_EQ(disk::Xattr(UserPath(), "Username"), std::nullopt) << "nothing was saved";
  }
}

TEST_F(PrefsWindowTest, TheBacklogChosenBeforeSubscribingGoesWithTheGroup) {
  SelectStoredServer();
  auto* backlog = Get<QSpinBox>("backlog");
  EXPECT_EQ(backlog->text(), "newest 25");
  SubscribeTo("alt.comp.misc");
  // The lowest value stands for the whole backlog: shown as "all" and stored as kWholeBacklog.
  backlog->setValue(0);
  EXPECT_EQ(backlog->text(), "all");
  SubscribeTo("comp.lang.c");
  backlog->setValue(300);
  SubscribeTo("rec.arts.sf");
  // Read from the group folders after all three subscriptions, so a later change of the box must
  // not have reached a group subscribed before it.
  EXPECT_EQ(GroupFolder(alldirs->News(), "alt.comp.misc").Backlog(), GroupFolder::kDefaultBacklog);
  EXPECT_EQ(GroupFolder(alldirs->News(), "comp.lang.c").Backlog(), GroupFolder::kWholeBacklog);
  EXPECT_EQ(GroupFolder(alldirs->News(), "rec.arts.sf").Backlog(), 300);
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(PrefsWindowTest, SaveKeepsTheUserPageAndCancelDropsEdits) {
  ui::Type(Field("username"), "Jo Reader");
  ui::Type(Field("organization"), "Parchlet Users");
  ui::Type(Field("email"), "jo@example.net");
  Click("save");
  // Each length is one more than the visible text, for the stored NUL: "Jo Reader" has 9
  // characters, so 10.
  EXPECT_EQ(disk::Xattr(UserPath(), "Username"), std::string("Jo Reader", 10));
  EXPECT_EQ(disk::Xattr(UserPath(), "Organization"), std::string("Parchlet Users", 15));
  EXPECT_EQ(disk::Xattr(UserPath(), "Email"), std::string("jo@example.net", 15));
  EXPECT_FALSE(window_->IsHidden()) << "saving does not close the window";

  // Typed but not saved. Cancel closes the window, and the file must still hold the earlier name.
  ui::Type(Field("username"), "Someone Else");
  Click("cancel");
  EXPECT_TRUE(WindowsOf<PrefsWindow>().empty());
  EXPECT_EQ(disk::Xattr(UserPath(), "Username"), std::string("Jo Reader", 10));

  Open();
  EXPECT_EQ(Field("username")->Text(), "Jo Reader");
  EXPECT_EQ(Field("organization")->Text(), "Parchlet Users");
  EXPECT_EQ(Field("email")->Text(), "jo@example.net");
  EXPECT_TRUE(alerts_.Texts().empty());
}

}  // namespace

// A login saved while a keyring ran, shown and saved again where none runs.
TEST_F(PrefsWindowTest, AGoneKeyringIsShownAndATypedPasswordGoesToTheFileOnlyWhenAgreed) {
  ShowPage(1);
  AddServer(kServer);
  // The explicit length keeps the NUL, at which a string built from the literal alone would end.
  disk::SetXattr(ServerPath(kServer), "PARCH:Login", std::string("bob\0", 4));
  // Marks the password as kept in a keyring while none runs here, so the window can name the
  // reason but show no password.
  disk::SetXattr(ServerPath(kServer), "PARCH:PasswordIn", std::string("keyring\0", 8));
  Select("servers", kServer);
  EXPECT_EQ(Field("login")->Text(), "bob");
  EXPECT_EQ(Field("password")->Text(), "");
  EXPECT_EQ(Status(), std::string("The keyring is not available; the password of ") + kServer + " cannot be read");

  ui::Type(Field("password"), "s3cret-word");
  alerts_.SetAnswer(0);
  Click("savelogin");
  ASSERT_EQ(alerts_.Texts(), Lines{std::string("The keyring that holds the password of ") + kServer +
                                   " is not available. Store the password in the server file instead?"});
  // Declined, so the typed password is written nowhere in the file.
  EXPECT_FALSE(disk::Xattr(ServerPath(kServer), "PARCH:Password"));

  alerts_.SetAnswer(1);
  // The password typed before is still in the field, so this click asks about the same one and now
  // stores it.
  Click("savelogin");
  EXPECT_EQ(disk::Xattr(ServerPath(kServer), "PARCH:Password"), std::string("s3cret-word\0", 12));
  // With the password in the file the mark for the keyring has to go, or the next reading would
  // look in the wrong place.
  EXPECT_FALSE(disk::Xattr(ServerPath(kServer), "PARCH:PasswordIn"));
}

// The login form with the keyring of a private session.
class PrefsKeyringTest : public PrefsWindowTest {
 protected:
  void SetUp() override {
    // Checked before anything is opened. GTEST_SKIP() leaves SetUp() here and the test body does
    // not run, so a machine without the private keyring reports a skip, not a failure.
    if (std::string why = PrivateKeyringMissing(); !why.empty()) GTEST_SKIP() << why;
    PrefsWindowTest::SetUp();
  }
  static SecretResult InKeyring(std::string* secret) {
    // Asks the keyring directly, past the window. The name carries no port, so the entry is looked
    // up under 119, the standard port of NNTP.
    return SecretStore(ServerFile::kKeyringSchema).Lookup({{"server", kServer}, {"port", "119"}}, secret);
  }
};

TEST_F(PrefsKeyringTest, SaveLoginPutsThePasswordInTheKeyringAndRemoveTakesItAway) {
  ShowPage(1);
  AddServer(kServer);
  Select("servers", kServer);
  ui::Type(Field("login"), "bob");
  ui::Type(Field("password"), "s3cret-word");
  Click("savelogin");
  EXPECT_EQ(disk::Xattr(ServerPath(kServer), "PARCH:Login"), std::string("bob\0", 4));
  // With a keyring answering, the password must not be in the server file as well.
  EXPECT_FALSE(disk::Xattr(ServerPath(kServer), "PARCH:Password"));
  std::string secret;
  ASSERT_EQ(InKeyring(&secret), SecretResult::kOk);
  EXPECT_EQ(secret, "s3cret-word");

  // Adding a server clears the selection and the fields, so the password seen after selecting
  // again was read back from the keyring.
  AddServer("other.example.net");
  Select("servers", kServer);
  EXPECT_EQ(Field("password")->Text(), "s3cret-word");
  EXPECT_EQ(Status(), "Idle");

  Click("remove");
  // Removing the server takes its keyring entry along, so no password is left for a server that is
  // no longer listed.
  EXPECT_EQ(InKeyring(&secret), SecretResult::kNotFound);
  EXPECT_TRUE(alerts_.Texts().empty());
}
