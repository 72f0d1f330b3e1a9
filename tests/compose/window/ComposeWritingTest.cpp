// SPDX-License-Identifier: GPL-3.0-or-later
// Writing in the compose window as Usenet writers expect, offscreen: the
// draft kept as one types and offered by the next start, the writer's own
// editor, spelling as one types, the identity chosen for the groups with
// its signature, and the line that says where the article goes.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "compose/DraftKeeper.h"
#include "compose/OutboxWindow.h"
#include "compose/PostWindow.h"
#include "core/MessageCodes.h"
#include "kit/interface/MMenuField.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "kit/storage/PrivateFolder.h"
#include "prefs/Identities.h"
#include "prefs/Subscriptions.h"
#include "store/DraftFolder.h"
#include "store/GroupFlags.h"
#include "store/ServerFile.h"
#include "tests/prefs/NewsHome.h"
#include "tests/support/TestDictionary.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"
#include "tests/support/qt/WidgetDriver.h"
#include "tests/support/qt/WidgetGrab.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Opens real PostWindow objects inside the test process, types into them and picks menu items,
// then checks both what the widgets show and what lands in the drafts and outbox folders. The
// fixture gives each test a subscribed group, a default identity without spelling, and very short
// draft delays. Work that finishes later, such as writing a draft, ending an editor or closing a
// window, is awaited by pumping events until a condition holds. Windows, the environment and the
// draft delays are shared by the whole process, so TearDown puts them back before the next test.
constexpr const char* kGroup = "comp.lang.c";
constexpr const char* kServer = "news.example.net";
// Counted in microseconds, as bigtime_t is: 20 ms. It keeps the wait for a draft short while
// leaving a gap in which a test can see that nothing is written yet.
constexpr bigtime_t kQuietSpan = 20'000;

// Tests reach the windows through the widgets and through files under the home that NewsHomeTest
// provides. The windows are created with new and held by raw pointer; they go when they close, or
// at the latest when TearDown quits them.
class ComposeWritingTest : public NewsHomeTest {
 protected:
  // The base class sets up first because the subscription and the identity are stored after it.
  // Windows opened for kGroup then report kServer as their destination.
  void SetUp() override {
    NewsHomeTest::SetUp();
    TestApp()->ClearReceived();
    prefs::Subscribe(kServer, kGroup);
    // The two spans are 20 ms and 200 ms. They are static state of DraftKeeper, which is why
    // TearDown sets them again.
    DraftKeeper::SetSpans(kQuietSpan, 10 * kQuietSpan);
    SaveIdentity("Ann Example", "ann@example.net", "none");
  }
  // Quits the windows while the test's environment and home still exist, and calls the base last.
  // The loop asks for window 0 each time because the list shrinks as windows quit; it relies on
  // Quit lowering the count.
  void TearDown() override {
    TestApplication* app = TestApp();
    while (app->CountWindows() > 0) app->WindowAt(0)->Quit();
    PumpEvents();
    app->ClearReceived();
    DraftKeeper::SetSpans(0, 0);
    // An empty optional means the variable was not set before the test, so it is removed again
    // rather than set to an empty string.
    for (const auto& [name, value] : environment_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    NewsHomeTest::TearDown();
  }

  // Sets or, with nullopt, removes a variable, remembering what it was. Only the first call for a
  // name records the old value: with VISUAL at "vi", setting "a" and then "b" still restores "vi".
  // The old text is copied into a string before setenv can invalidate the pointer from getenv.
  void SetEnvironment(const char* name, const std::optional<std::string>& value) {
    if (!environment_.count(name)) {
      const char* old = std::getenv(name);
      environment_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  // The default identity, with its spelling language ("none": unchecked).
  static void SaveIdentity(const std::string& name, const std::string& email, const std::string& language,
                           const std::string& signature = "") {
    // The identity carries no label, which makes it the default one. A test that calls this again
    // replaces what SetUp saved instead of adding a second entry. The last two settings are the
    // signature's text and the spelling language.
    prefs::SaveIdentity({name, "", email}, {std::nullopt, std::nullopt, signature, language});
  }
  // Without a file name the window starts a new article; with the name of a stored article it
  // starts an answer that quotes it.
  static PostWindow* Open(const char* fileName = nullptr, const char* group = kGroup) {
    auto* window = new PostWindow(group, fileName);
    window->Show();
    return window;
  }
  // Looks only in the first menu of the bar and needs the exact label. It returns straight after
  // the trigger, so the menu is not touched again once an item such as "Send later" may have
  // closed the window. A missing label records a failure but lets the test run on.
  static void Choose(PostWindow* window, const char* label) {
    BMenu* menu = window->KeyMenuBar()->SubmenuAt(0);
    for (int32 i = 0; i < menu->CountItems(); ++i)
      if (menu->ItemAt(i)->Label() == label) return menu->ItemAt(i)->trigger();
    ADD_FAILURE() << "no menu item " << label;
  }
  // True only when the application has no window at all, so it can stand for "this window closed"
  // only where no other is open.
  static bool Closed() { return TestApp()->CountWindows() == 0; }
  std::string DraftsPath(const std::string& leaf = "") const {
    return DataHome() + "/Parchlet/drafts" + (leaf.empty() ? "" : "/" + leaf);
  }
  // A folder that does not exist counts as empty, so a test can ask before anything was written.
  // The names are sorted because a directory iterator promises no order.
  std::vector<std::string> Files(const std::string& folder) const {
    std::vector<std::string> names;
    if (!fs::is_directory(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Writes a shell script into the test's home and marks it executable for the owner, so that it
  // can be started as a program.
  std::string Script(const std::string& name, const std::string& body) {
    std::string path = Home() + "/" + name;
    disk::Write(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0700);
    return path;
  }
  // Waits until the window's draft holds `body`.
  static bool DraftHolds(PostWindow* window, const std::string& body) {
    // Polls for up to 5 seconds, reading the draft file anew each time; a draft not there yet just
    // counts as not ready. The matching body alone would say nothing about the other fields, so
    // the window must also report its draft as current.
    return PumpUntil(
        [&] {
          std::optional<DraftRecord> draft = draft_folder::Read(window->DraftName());
          return draft && draft->body == body && window->DraftIsCurrent();
        },
        5s);
  }
  // Finds a match counted from zero: nth 0 is the first, 1 the second. In "a wrld, wrld" they are
  // at 2 and 8. The result is a byte offset. If there are too few matches, the failure is recorded
  // and the value returned is not a usable position.
  static int32 OffsetOf(MTextView* view, const std::string& text, size_t nth = 0) {
    std::string all = view->Text();
    size_t at = all.find(text);
    while (nth-- > 0 && at != std::string::npos) at = all.find(text, at + 1);
    EXPECT_NE(at, std::string::npos) << text;
    return int32(at);
  }

  // What each changed variable held before the test first touched it; nullopt where it was not
  // set.
  std::map<std::string, std::optional<std::string>> environment_;
};

// --- drafts ---------------------------------------------------------------

TEST_F(ComposeWritingTest, WhatIsTypedIsKeptAsADraftShortlyAfter) {
  PostWindow* window = Open();
  EXPECT_TRUE(Files(DraftsPath()).empty()) << "an untouched window keeps no draft";
  TypeText(window->SubjectField()->LineEdit(), "Kept");
  TypeText(window->BodyView(), "Every word.");
  // No events are pumped between the typing and this check; the wait for the file comes only
  // afterwards, in DraftHolds.
  EXPECT_TRUE(Files(DraftsPath()).empty()) << "not at every keystroke";
  ASSERT_TRUE(DraftHolds(window, "Every word."));
  std::optional<DraftRecord> draft = draft_folder::Read(window->DraftName());
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->newsgroups, kGroup);
  EXPECT_EQ(draft->subject, "Kept");
  EXPECT_EQ(draft->body, "Every word.");
  EXPECT_EQ(draft->title, "Post new article");
  // The comparison is exact: 0600 for the file here and 0700 for the folder below, so any bit for
  // group or others fails the test.
  EXPECT_EQ(fs::status(DraftsPath(window->DraftName())).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(DraftsPath()).permissions(), fs::perms::owner_all);
}

TEST_F(ComposeWritingTest, SendLaterTurnsTheDraftIntoAPendingArticleAndDiscardRemovesIt) {
  struct Row {
    const char* what;
    int32 closeAnswer;  // -1: "Send later" from the menu
    size_t pending;
  };
  // The close alert's answers count from 0: 0 sends later, 1 discards.
  const Row rows[] = {{"send later", -1, 1}, {"discard when closing", 1, 0}, {"send later when closing", 0, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PostWindow* window = Open();
    TypeText(window->SubjectField()->LineEdit(), "Draft");
    TypeText(window->BodyView(), "Text.");
    // The draft has to exist before the window closes, or finding the folder empty afterwards
    // would prove nothing.
    ASSERT_TRUE(DraftHolds(window, "Text."));
    ASSERT_EQ(Files(DraftsPath()).size(), 1u);
    if (row.closeAnswer < 0) {
      Choose(window, "Send later");
    } else {
      // The answer is set first because close() brings up the alert that takes it.
      alerts_.SetAnswer(row.closeAnswer);
      window->Widget()->close();
    }
    ASSERT_TRUE(PumpUntil(Closed));
    EXPECT_TRUE(Files(DraftsPath()).empty());
    EXPECT_EQ(Files(OutboxPath()).size(), row.pending);
    if (row.pending) {
      // Length 8 takes in the terminating zero byte after the seven letters, which the stored
      // attribute holds too.
      EXPECT_EQ(disk::Xattr(OutboxPath(Files(OutboxPath())[0]), "NEWS:state"), std::string("pending", 8));
    }
    // Empties the outbox so that the next row's count starts from zero.
    for (const std::string& name : Files(OutboxPath())) fs::remove(OutboxPath(name));
  }
}

// What an ended run left is offered; "Open" goes on with it (and the old
// file goes once the window has kept its own), "Discard" removes it,
// "Later" keeps it for the next start.
TEST_F(ComposeWritingTest, TheNextStartOffersEachDraftLeftBehind) {
  // Yields the number of a process that has surely ended, for use in the draft names below. The
  // child leaves by _exit so that it runs none of the test program's exit handlers, and waitpid
  // reaps it, since an unreaped child would still hold its number.
  pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  DraftRecord record;
  record.newsgroups = kGroup;
  record.subject = "Half written";
  record.body = "Where was I.\n";
  record.title = "Post new article";
  record.withSignature = false;
  record.saved = 100;
  std::string left = "draft-" + std::to_string(ended) + "-1-1";
  ASSERT_EQ(draft_folder::Write(left, record), B_OK);
  // The record is reused, so the second draft differs from the first only in subject and time.
  record.subject = "Second";
  record.saved = 200;
  std::string second = "draft-" + std::to_string(ended) + "-1-2";
  ASSERT_EQ(draft_folder::Write(second, record), B_OK);

  // Answers are button indexes, here "Later" for both alerts: no window opens and both files stay.
  alerts_.SetAnswer(2);
  PostWindow::OfferLeftDrafts();
  ASSERT_EQ(alerts_.Alerts().size(), 2u);
  EXPECT_EQ(alerts_.Alerts()[0].buttons, (std::vector<std::string>{"Open", "Discard", "Later"}));
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(alerts_.Texts()[0].rfind("\"Half written\" to comp.lang.c was not sent when Parchlet last ended", 0), 0u)
      << alerts_.Texts()[0];
  EXPECT_TRUE(Closed());
  EXPECT_EQ(Files(DraftsPath()), (std::vector<std::string>{left, second}));

  alerts_.Clear();
  // Answer 0 is "Open", given to both alerts, hence two windows. The first belongs to "Half
  // written", which was also offered first.
  alerts_.SetAnswer(0);
  PostWindow::OfferLeftDrafts();
  ASSERT_EQ(TestApp()->CountWindows(), 2);
  auto* window = dynamic_cast<PostWindow*>(TestApp()->WindowAt(0));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Title(), "Post new article");
  EXPECT_EQ(window->SubjectField()->Text(), "Half written");
  EXPECT_EQ(window->BodyView()->Text(), "Where was I.\n");
  EXPECT_TRUE(window->HoldsText()) << "a draft counts as unsent";
  TypeText(window->BodyView(), " Here.");
  ASSERT_TRUE(DraftHolds(window, "Where was I.\n Here."));
  std::vector<std::string> kept = Files(DraftsPath());
  EXPECT_EQ(std::count(kept.begin(), kept.end(), left), 0) << "taken over";
  // One file is the edited window's own draft, the other belongs to the second draft, whose window
  // was not typed into.
  EXPECT_EQ(kept.size(), 2u);

  alerts_.Clear();
  // This answers the alert of the closing window, not an offer; index 1 discards here as well.
  alerts_.SetAnswer(1);
  TestApp()->WindowAt(1)->Widget()->close();
  PumpEvents();
  kept = Files(DraftsPath());
  EXPECT_EQ(std::count(kept.begin(), kept.end(), second), 0) << "discarded";
}

// --- the external editor --------------------------------------------------

TEST_F(ComposeWritingTest, TheWritersEditorEditsTheBodyWhileTheWindowStaysOpen) {
  std::string go = Home() + "/go";
  // The script waits until the file "go" exists, which lets the test decide when the editor ends.
  // It then notes the mode of the file it was given and swaps "draft" for "final". Because mv puts
  // a new file in place of the old one, the result is found only by reading the path again.
  SetEnvironment("VISUAL", Script("slow-editor", "while [ ! -e \"" + go + "\" ]; do sleep 0.01; done\n"
                                                 "stat -c %a \"$1\" > \"$HOME/mode\"\n"
                                                 "sed 's/draft/final/' \"$1\" > \"$1.new\" && mv \"$1.new\" \"$1\"\n"));
  PostWindow* window = Open();
  window->BodyView()->SetText("A draft text.\n");
  Choose(window, PostWindow::kEditLabel);
  PumpEvents();
  EXPECT_TRUE(window->EditorIsOpen());
  EXPECT_EQ(window->NoteLine()->Text(),
            "The body is open in " + Home() + "/slow-editor; its text comes back here when the editor ends");
  // The window is not waiting: it takes typing meanwhile.
  EXPECT_TRUE(window->BodyView()->IsEditable());
  TypeText(window->SubjectField()->LineEdit(), "Typed meanwhile");
  EXPECT_EQ(window->SubjectField()->Text(), "Typed meanwhile");
  // Choosing the item a second time while the editor runs must change only the note, not the
  // state.
  Choose(window, PostWindow::kEditLabel);
  PumpEvents();
  EXPECT_EQ(window->NoteLine()->Text(), "The body is open in an editor already; it comes back here when that editor ends");

  // Creating the file releases the waiting script.
  disk::Write(go, "");
  ASSERT_TRUE(PumpUntil([&] { return !window->EditorIsOpen(); }, 10s));
  EXPECT_EQ(window->BodyView()->Text(), "A final text.\n");
  EXPECT_EQ(disk::Read(Home() + "/mode"), "600\n");
  EXPECT_EQ(window->NoteLine()->Text(),
            "The text from " + Home() + "/slow-editor is in the body (Undo brings back what was there)");
  // A single undo must bring back the whole earlier body, so the editor's text has to go in as one
  // step.
  window->BodyView()->undo();
  EXPECT_EQ(window->BodyView()->Text(), "A draft text.\n");
  EXPECT_TRUE(alerts_.Texts().empty());
  EXPECT_TRUE(Files(private_folder::Path("editor")).empty()) << "the editor's copy is gone";
}

TEST_F(ComposeWritingTest, AnEditorThatCanNotStartSaysWhy) {
  SetEnvironment("VISUAL", Home() + "/missing-editor");
  PostWindow* window = Open();
  window->BodyView()->SetText("Kept.\n");
  Choose(window, PostWindow::kEditLabel);
  PumpEvents();
  // The reason is taken from strerror because its wording belongs to the C library, not to the
  // program.
  EXPECT_EQ(alerts_.Texts(), std::vector<std::string>{"The editor " + Home() +
                                                      "/missing-editor could not be started: " + std::strerror(ENOENT)});
  EXPECT_FALSE(window->EditorIsOpen());
  EXPECT_EQ(window->BodyView()->Text(), "Kept.\n");
}

// --- spelling --------------------------------------------------------------

TEST_F(ComposeWritingTest, MisspeltWordsAreUnderlinedButNotInQuotesOrTheSignature) {
  // The signature is itself a word the dictionary rejects, so leaving it unmarked shows that the
  // signature is skipped and not merely spelt right.
  SaveIdentity("Ann Example", "ann@example.net", test_dictionary::kLanguage, "wrld");
  PostWindow* window = Open();
  MTextView* body = window->BodyView();
  if (!body->ChecksSpelling()) GTEST_SKIP() << "no spell checking here: " << window->NoteLine()->Text();
  // Inserting at the very start puts the text above the signature, whose leading newline then ends
  // the last inserted line.
  body->Select(0, 0);
  body->Insert("hello wrld, NNTP news\n> wrld quoted\nhttp://wrld.example wrld_x");
  PumpEvents();
  EXPECT_EQ(body->Text(), "hello wrld, NNTP news\n> wrld quoted\nhttp://wrld.example wrld_x\n-- \nwrld\n");
  EXPECT_FALSE(body->IsMisspeltAt(OffsetOf(body, "hello")));
  EXPECT_TRUE(body->IsMisspeltAt(OffsetOf(body, "wrld")));
  EXPECT_FALSE(body->IsMisspeltAt(OffsetOf(body, "NNTP"))) << "capitals alone are names";
  // The five matches of "wrld" lie at offsets 6, 24, 43, 56 and 67: plain text, quote, address,
  // code name and signature. Only the first may be marked.
  EXPECT_FALSE(body->IsMisspeltAt(OffsetOf(body, "wrld", 1))) << "quoted";
  EXPECT_FALSE(body->IsMisspeltAt(OffsetOf(body, "wrld", 2))) << "an address";
  EXPECT_FALSE(body->IsMisspeltAt(OffsetOf(body, "wrld", 3))) << "a name from code";
  EXPECT_FALSE(body->IsMisspeltAt(OffsetOf(body, "wrld", 4))) << "the signature";
  EXPECT_FALSE(SaveWidgetPng(window->Widget(), "compose-spelling").empty());

  // The caller owns the menu. Adding 1 puts the position inside the word and not on its edge.
  std::unique_ptr<QMenu> menu(body->ContextMenuAt(OffsetOf(body, "wrld") + 1));
  QList<QAction*> actions = menu->actions();
  ASSERT_GE(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), "world");
  auto add = std::find_if(actions.begin(), actions.end(),
                          [](QAction* action) { return action->text() == MTextView::kAddToDictionary; });
  ASSERT_NE(add, actions.end());
  // Triggering a suggestion replaces the word in the text; "hello world," is the 12 characters
  // compared next.
  actions[0]->trigger();
  EXPECT_EQ(body->Text().substr(0, 12), "hello world,");

  body->Select(0, 0);
  TypeText(body, "Parchlet ");
  EXPECT_TRUE(body->IsMisspeltAt(0));
  // Offset 2 lies within "Parchlet". Adding the word must clear its mark without any further
  // typing.
  menu.reset(body->ContextMenuAt(2));
  for (QAction* action : menu->actions())
    if (action->text() == MTextView::kAddToDictionary) action->trigger();
  EXPECT_FALSE(body->IsMisspeltAt(0));
  // A right word has no spelling items.
  menu.reset(body->ContextMenuAt(OffsetOf(body, "news")));
  for (QAction* action : menu->actions()) EXPECT_NE(action->text(), MTextView::kAddToDictionary);
}

TEST_F(ComposeWritingTest, WithoutADictionaryTheWindowWritesOnAndSaysSoOnce) {
  SaveIdentity("Ann Example", "ann@example.net", "zz_NONE");
  PostWindow* first = Open();
  EXPECT_FALSE(first->BodyView()->ChecksSpelling());
  std::string note = first->NoteLine()->Text();
  // Only the start of the note is fixed here; the rest gives the reason.
  EXPECT_EQ(note.rfind("Spelling is not checked: ", 0), 0u) << note;
  TypeText(first->BodyView(), "Writes on.");
  EXPECT_EQ(first->BodyView()->Text(), "Writes on.");
  // The first window is still open, so the second one shows that the note is not repeated for each
  // window.
  PostWindow* second = Open();
  EXPECT_EQ(second->NoteLine()->Text(), "") << "said once a run";
  EXPECT_TRUE(alerts_.Texts().empty());
}

// --- identities and signatures -----------------------------------------------

TEST_F(ComposeWritingTest, TheIdentityOfTheGroupsIsChosenAndCanBeChanged) {
  SaveIdentity("Ann Example", "ann@example.net", "none", "Ann at home");
  prefs::Identity work{"Ann at work", "", "ann@work.example"};
  work.label = "work";
  disk::Write(Home() + "/sig-work", "Ann\nExample Ltd\n");
  // This identity takes its signature from a file, named in the second setting, where the default
  // one has its text in the third. The "~" stands for the test's home, where the file was just
  // written.
  prefs::SaveIdentity(work, {std::nullopt, "~/sig-work", std::nullopt, "none"});
  // The pattern covers comp.lang.c, so the window opens with this identity, index 1, already
  // selected.
  prefs::AddGroupPattern("work", "comp.lang.*");

  PostWindow* window = Open();
  MMenuField* identity = window->IdentityField();
  ASSERT_EQ(identity->CountItems(), 2);
  EXPECT_EQ(identity->ItemAt(0), "Ann Example <ann@example.net>");
  EXPECT_EQ(identity->ItemAt(1), "Ann at work <ann@work.example> (work)");
  EXPECT_EQ(identity->Selected(), 1);
  EXPECT_EQ(window->BodyView()->Text(), "\n-- \nAnn\nExample Ltd\n");
  TypeText(window->BodyView(), "Hello.");
  EXPECT_EQ(window->BodyView()->Text(), "Hello.\n-- \nAnn\nExample Ltd\n") << "typed above the signature";

  // The writer picks the default one: its signature takes the other's place.
  identity->ComboBox()->setCurrentIndex(0);
  // Qt sends activated only when a user picks an entry, not when setCurrentIndex is called, so the
  // test sends it to stand for the pick.
  emit identity->ComboBox()->activated(0);
  PumpEvents();
  EXPECT_EQ(window->BodyView()->Text(), "Hello.\n-- \nAnn at home\n");
  // Once chosen, typing other groups does not change it.
  window->NewsgroupsField()->LineEdit()->clear();
  // This group matches the pattern of "work" and would select index 1 if the writer had not picked
  // an identity.
  TypeText(window->NewsgroupsField()->LineEdit(), "comp.lang.c");
  PumpEvents();
  EXPECT_EQ(identity->Selected(), 0);
  window->SubjectField()->SetText("Hi");
  Choose(window, "Send later");
  ASSERT_TRUE(PumpUntil(Closed));
  std::string sent = disk::Read(OutboxPath(Files(OutboxPath()).at(0)));
  EXPECT_EQ(sent.rfind("From: Ann Example <ann@example.net>\n", 0), 0u) << sent;
  // The first empty line ends the headers, so the text two characters after its start is the body.
  EXPECT_EQ(sent.substr(sent.find("\n\n") + 2), "Hello.\n-- \nAnn at home\n") << "one signature";
}

TEST_F(ComposeWritingTest, TheIdentityFollowsTheGroupsTypedUntilOneIsPicked) {
  prefs::Identity work{"Ann at work", "", "ann@work.example"};
  work.label = "work";
  prefs::SaveIdentity(work, {std::nullopt, std::nullopt, "Ann, Example Ltd", "none"});
  prefs::AddGroupPattern("work", "comp.lang.*");
  prefs::Subscribe(kServer, "alt.test");
  // alt.test matches no pattern, so the window starts with the default identity, which has no
  // signature, and an empty body.
  PostWindow* window = Open(nullptr, "alt.test");
  EXPECT_EQ(window->IdentityField()->Selected(), 0);
  EXPECT_EQ(window->BodyView()->Text(), "");
  window->NewsgroupsField()->LineEdit()->clear();
  TypeText(window->NewsgroupsField()->LineEdit(), "comp.lang.c");
  PumpEvents();
  EXPECT_EQ(window->IdentityField()->Selected(), 1);
  // With no text in the body the signature starts on the first line, with no empty line above it.
  EXPECT_EQ(window->BodyView()->Text(), "-- \nAnn, Example Ltd\n");
}

TEST_F(ComposeWritingTest, TheSignatureStandsOnceBelowTheTextAndTheQuote) {
  SaveIdentity("Ann Example", "ann@example.net", "none", "Ann");
  // Stores an article in the group's folder for the answer to quote; its file name is what Open is
  // given.
  disk::Write(NewsPath(std::string(kGroup) + "/1@example"), "Subject: Hello\nFrom: Bea <b@example>\n\nabc\n");
  PostWindow* answer = Open("1@example");
  // The empty line below the quote stays, and one to write in.
  EXPECT_EQ(answer->BodyView()->Text(), "Bea wrote:\n> abc\n\n\n-- \nAnn\n");
  // Typing fills the second of the two empty lines, so the one directly below the quote remains.
  TypeText(answer->BodyView(), "Reply.");
  EXPECT_EQ(answer->BodyView()->Text(), "Bea wrote:\n> abc\n\nReply.\n-- \nAnn\n");
  Choose(answer, "Send later");
  ASSERT_TRUE(PumpUntil(Closed));
  std::string name = Files(OutboxPath()).at(0);
  std::string saved = disk::Read(OutboxPath(name));
  EXPECT_EQ(saved.substr(saved.find("\n\n") + 2), "Bea wrote:\n> abc\n\nReply.\n-- \nAnn\n");

  // Edited again from the outbox: the text as it was, no second signature.
  auto* again = new PostWindow(OutboxWindow::DraftOf(name), "Edit");
  // Names the outbox file that the edited article takes the place of; the count of one file after
  // sending checks this.
  again->ReplaceOnSave(name);
  again->Show();
  EXPECT_EQ(again->BodyView()->Text(), "Bea wrote:\n> abc\n\nReply.\n-- \nAnn\n");
  again->SubjectField()->SetText("Re: Hello, again");
  Choose(again, "Send later");
  ASSERT_TRUE(PumpUntil(Closed));
  ASSERT_EQ(Files(OutboxPath()).size(), 1u);
  saved = disk::Read(OutboxPath(Files(OutboxPath())[0]));
  EXPECT_EQ(saved.substr(saved.find("\n\n") + 2), "Bea wrote:\n> abc\n\nReply.\n-- \nAnn\n");
}

// --- where the article goes --------------------------------------------------

TEST_F(ComposeWritingTest, TheWindowSaysWhereTheArticleGoesAndWhatTheListsSay) {
  // Sets up a second server that is known only by its stored group list, with no subscription; the
  // flag "m" marks one of its groups as moderated.
  ASSERT_EQ(ServerFile(alldirs->Servers(), "lists.example.net").WriteGroupList({"comp.moderated", "misc.test"}), B_OK);
  ASSERT_EQ(group_flags::Write("lists.example.net", {{"comp.moderated", "m"}}), B_OK);
  PostWindow* window = Open();
  EXPECT_EQ(window->PostingLine()->Text(), "Goes to news.example.net");
  struct Row {
    const char* typed;
    const char* line;
  };
  // The rows cover a group known only from a list, a moderated one, a subscribed group beside a
  // listed one, where the subscribed group's server is taken, and a group found nowhere.
  const Row rows[] = {
      {"misc.test", "Goes to lists.example.net, whose group list names misc.test (not subscribed)"},
      {"comp.moderated", "Goes to lists.example.net, whose group list names comp.moderated (not subscribed). "
                         "comp.moderated is moderated: the article goes to the moderator first and appears once approved"},
      {"comp.lang.c,misc.test", "Goes to news.example.net"},
      {"no.such.group",
       "The group no.such.group is in no stored group list: check its name, or fetch the group list of its server first"},
  };
  for (const Row& row : rows) {
    // Each row starts from an empty field; otherwise its text would be added to the previous row's
    // groups.
    window->NewsgroupsField()->LineEdit()->clear();
    TypeText(window->NewsgroupsField()->LineEdit(), row.typed);
    PumpEvents();
    EXPECT_EQ(window->PostingLine()->Text(), row.line) << row.typed;
  }
  // The last row left an unknown group in the field, so a listed one is typed before sending.
  window->NewsgroupsField()->LineEdit()->clear();
  TypeText(window->NewsgroupsField()->LineEdit(), "misc.test");
  window->SubjectField()->SetText("Hi");
  window->BodyView()->SetText("To a group not subscribed.\n");
  Choose(window, "Send later");
  ASSERT_TRUE(PumpUntil(Closed));
  // The server name has 17 characters; the 18th byte compared is the zero that ends the stored
  // value.
  EXPECT_EQ(disk::Xattr(OutboxPath(Files(OutboxPath()).at(0)), "PARCH:PostServer"), std::string("lists.example.net\0", 18));
}

// Checks only that a picture was saved, not what it shows. The second identity gives the identity
// field a choice to display; without a group pattern it is not selected by itself.
TEST_F(ComposeWritingTest, PictureOfTheComposeWindow) {
  prefs::Identity work{"Ann at work", "", "ann@work.example"};
  work.label = "work";
  prefs::SaveIdentity(work, {std::nullopt, std::nullopt, "Ann, Example Ltd", "none"});
  PostWindow* window = Open();
  window->SubjectField()->SetText("Picture");
  TypeText(window->BodyView(), "The window with its identity and where the article goes.");
  PumpEvents();
  EXPECT_FALSE(SaveWidgetPng(window->Widget(), "compose-window-identity").empty());
}

}  // namespace
