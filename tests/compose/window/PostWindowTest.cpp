// SPDX-License-Identifier: GPL-3.0-or-later
// The compose window, offscreen: what it shows for a new article and for a
// follow-up, and what "Send now", "Send later" and closing leave behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <algorithm>
#include <filesystem>

#include "compose/PostWindow.h"
#include "core/MessageCodes.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "prefs/Identity.h"
#include "prefs/Subscriptions.h"
#include "tests/prefs/NewsHome.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"
#include "tests/support/qt/WidgetDriver.h"
#include "tests/support/qt/WidgetGrab.h"
#include "translations/Catalogue.h"

namespace fs = std::filesystem;

namespace {

// Drives compose windows offscreen through their fields, menu and close button, then checks what
// they leave behind: the window itself, alerts, outbox files with their attributes, and messages
// that reached the application. The fixture subscribes the group and clears old messages, but
// saves no identity, so tests that expect an article in the outbox call SaveIdentity first. A
// chosen menu command is handled from a queue, which is why the tests pump events before they look
// at its result. The application object outlives a single test, so windows and received messages
// have to be cleared between tests.
constexpr const char* kGroup = "comp.lang.c";
constexpr const char* kServer = "news.example.net";

// The member alerts_ comes from the base fixture and records the alerts a test raises, so no test
// has to click one away.
class PostWindowTest : public NewsHomeTest {
 protected:
  // The base fixture goes first, so that the subscription is stored in the home it sets up. That
  // subscription is where a sent article gets its server: SendNowSavesForwardsTheNameAndCloses
  // expects kServer in the file's attribute.
  void SetUp() override {
    NewsHomeTest::SetUp();
    TestApp()->ClearReceived();
    prefs::Subscribe(kServer, kGroup);
  }
  void TearDown() override {
    // The loop takes the first window until none is left, so it relies on Quit() lowering the
    // count each time. Tests that stop early at a failed ASSERT leave their windows to it.
    TestApplication* app = TestApp();
    while (app->CountWindows() > 0) app->WindowAt(0)->Quit();
    // Events still pending run here, while the base fixture's home is still in place.
    PumpEvents();
    app->ClearReceived();
    NewsHomeTest::TearDown();
  }

  // Without this a send is refused with the alert about the missing settings file, as the
  // no-identity rows show.
  void SaveIdentity() { prefs::SavePreferences({"Ann Example", "", "ann@example.net"}); }

  // An article file in the group's folder, as the engine leaves it.
  void WriteArticle(const std::string& file, const std::string& content) {
    disk::Write(NewsPath(std::string(kGroup) + "/" + file), content);
  }

  // A null fileName opens a new article; otherwise it names a file in kGroup's folder that the
  // window answers. Tests don't delete the returned window: it goes through Quit() or by closing,
  // and the pointer must not be used after that.
  PostWindow* Open(const char* fileName) {
    auto* window = new PostWindow(kGroup, fileName);
    window->Show();
    return window;
  }

  // The index counts within the first menu of the bar: 0 is "Send now", 1 "Send later", 2 the
  // external editor. A change in the menu's order changes what the other tests choose.
  static BMenuItem* Item(PostWindow* window, int32 index) {
    return window->KeyMenuBar()->SubmenuAt(0)->ItemAt(index);
  }
  // Returns before the window has handled the command, so callers pump events or wait for Closed.
  static void Choose(PostWindow* window, int32 index) { Item(window, index)->trigger(); }

  // Looks at the whole application, so it turns true only when the last window is gone. Being
  // static and without parameters, it can be handed to PumpUntil as it is.
  static bool Closed() { return TestApp()->CountWindows() == 0; }

  // Reads the folder anew on each call. A directory iterator gives no fixed order, hence the sort.
  std::vector<std::string> Outbox() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(OutboxPath())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // at() throws when the outbox holds too few files, so a missing article fails the test instead
  // of reading past the end.
  std::string OutboxFile(size_t index = 0) const { return disk::Read(OutboxPath(Outbox().at(index))); }
};

TEST_F(PostWindowTest, ANewArticleStartsEmptyUnderItsTitle) {
  PostWindow* window = Open(nullptr);
  EXPECT_EQ(window->Title(), "Post new article");
  EXPECT_EQ(window->NewsgroupsField()->Label(), "Newsgroups");
  EXPECT_EQ(window->NewsgroupsField()->Text(), kGroup);
  EXPECT_EQ(window->SubjectField()->Label(), "Subject");
  EXPECT_EQ(window->SubjectField()->Text(), "");
  EXPECT_EQ(window->BodyView()->Text(), "");
  EXPECT_TRUE(window->BodyView()->IsEditable());
  // The body takes its background from the application's palette, so it follows the user's
  // colours.
  EXPECT_EQ(window->BodyView()->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
  BRect frame = window->Frame();
  EXPECT_EQ(frame.left, 100);
  EXPECT_EQ(frame.top, 100);
  EXPECT_EQ(frame.right, 600);
  EXPECT_EQ(frame.bottom, 600);
}

TEST_F(PostWindowTest, FieldsStandAboveTheBodyWhichTakesTheRoom) {
  PostWindow* window = Open(nullptr);
  // The layout has to run before positions and heights mean anything.
  PumpEvents();
  QWidget* content = window->Widget()->centralWidget();
  // Maps each widget's top into the coordinates of the central widget, so the tops compare even if
  // the widgets sit in different parents.
  auto top = [content](QWidget* widget) { return widget->mapTo(content, QPoint(0, 0)).y(); };
  EXPECT_LT(top(window->NewsgroupsField()), top(window->SubjectField()));
  EXPECT_LT(top(window->SubjectField()), top(window->BodyView()));
  int before = window->BodyView()->height();
  // The window opens 500 high (100 to 600), so 700 adds 200. The body must gain exactly that,
  // which means that the fields above it keep their height.
  window->ResizeTo(500, 700);
  PumpEvents();
  EXPECT_EQ(window->BodyView()->height() - before, 200);
}

TEST_F(PostWindowTest, TheArticleMenuSendsNowOrLaterOrEditsElsewhere) {
  PostWindow* window = Open(nullptr);
  BMenuBar* bar = window->KeyMenuBar();
  ASSERT_EQ(bar->CountItems(), 1);
  BMenu* menu = bar->SubmenuAt(0);
  EXPECT_EQ(menu->Name(), "Article");
  // An ASSERT, because the loop below asks for three items by index.
  ASSERT_EQ(menu->CountItems(), 3);
  struct Row {
    const char* label;
    uint32 what;
    const char* keys;
  };
  const Row rows[] = {{"Send now", POST_ARTICLE, "Ctrl+Shift+M"},
                      {"Send later", SEND_PENDING, "Ctrl+M"},
                      {"Edit in external editor", EDIT_EXTERNALLY, "Ctrl+E"}};
  for (int32 i = 0; i < 3; ++i) {
    BMenuItem* item = menu->ItemAt(i);
    EXPECT_EQ(item->Label(), rows[i].label);
    EXPECT_EQ(item->Command(), rows[i].what);
    EXPECT_EQ(item->shortcut(), QKeySequence(rows[i].keys)) << rows[i].label;
    // A command sent to another target would never reach the window, however right its label and
    // code are.
    EXPECT_TRUE(item->Messenger() == window->Messenger()) << rows[i].label << " goes to the window";
  }
}

TEST_F(PostWindowTest, AFollowUpTakesTheSubjectOnce) {
  struct Row {
    const char* subjectLine;
    const char* title;
    const char* subject;
  };
  // The title quotes the subject as it came, while the field has its leading "Re:" marks replaced
  // by a single "Re: ", whatever their case, spacing or number: "RE: Re: Hello" becomes "Re:
  // Hello". An article with no subject line gives an empty title and subject, and no alert.
  const Row rows[] = {
      {"Subject: Hello\n", "Post follow up to Hello", "Re: Hello"},
      {"Subject: Re: Hello\n", "Post follow up to Re: Hello", "Re: Hello"},
      {"Subject: Re:Hello\n", "Post follow up to Re:Hello", "Re: Hello"},
      {"Subject: RE: Re: Hello\n", "Post follow up to RE: Re: Hello", "Re: Hello"},
      {"", "", ""},
  };
  for (const Row& row : rows) {
    // Each row overwrites the same file, and the window reads it when it is built, so the file
    // must be written first.
    WriteArticle("1@example", std::string("From: b@example\n") + row.subjectLine + "\nbody\n");
    PostWindow* window = Open("1@example");
    EXPECT_EQ(window->Title(), row.title);
    EXPECT_EQ(window->SubjectField()->Text(), row.subject);
    EXPECT_EQ(window->NewsgroupsField()->Text(), kGroup);
    window->Quit();
  }
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(PostWindowTest, AFollowUpQuotesTheFetchedBody) {
  struct Row {
    const char* article;
    const char* body;
  };
  // The display name in From gives the line "Bea wrote:". A plain line gets "> ", a line already
  // quoted gets a bare ">", so ">quoted" becomes ">>quoted", and empty lines stay empty. One empty
  // line closes the quote.
  const Row rows[] = {
      {"Subject: x\nFrom: Bea <b@example>\n\nabc\n>quoted\n\nlast\n",
       "Bea wrote:\n> abc\n>>quoted\n\n> last\n\n"},
      // Only the header was fetched: there is nothing to quote.
      {"Subject: x\nFrom: b@example\n", "\n"},
  };
  for (const Row& row : rows) {
    WriteArticle("2@example", row.article);
    PostWindow* window = Open("2@example");
    EXPECT_EQ(window->BodyView()->Text(), row.body);
    // The caret is not moved first, so this also checks that the window opens with it at the end
    // of the text.
    TypeText(window->BodyView(), "Answer");
    EXPECT_EQ(window->BodyView()->Text(), std::string(row.body) + "Answer") << "typed below the quote";
    window->Quit();
  }
}

TEST_F(PostWindowTest, AnUnreadableArticleAlertsAndLeavesTheWindowEmpty) {
  struct Row {
    const char* group;
    const char* file;
    const char* alert;
  };
  // This file is in kGroup's folder, so the first row fails on its group alone.
  WriteArticle("3@example", "Subject: x\n\nbody\n");
  // The last name climbs out of the group's folder and gets the same alert as a file that isn't
  // there.
  const Row rows[] = {{"no.such.group", "3@example", "Can not find directory for newsgroup"},
                      {kGroup, "missing@example", "Can not find article file"},
                      {kGroup, "../../escape", "Can not find article file"}};
  for (const Row& row : rows) {
    alerts_.Clear();
    auto* window = new PostWindow(row.group, row.file);
    // Nothing is pumped before this check: the alert has to come from the constructor itself.
    EXPECT_EQ(alerts_.Texts(), std::vector<std::string>{row.alert});
    EXPECT_EQ(window->Title(), "");
    EXPECT_EQ(window->SubjectField()->Text(), "");
    EXPECT_EQ(window->BodyView()->Text(), "");
    // The group is the one thing kept, even when no folder exists for it.
    EXPECT_EQ(window->NewsgroupsField()->Text(), row.group);
    window->Quit();
  }
}

TEST_F(PostWindowTest, SendNowSavesForwardsTheNameAndCloses) {
  SaveIdentity();
  PostWindow* window = Open(nullptr);
  // Typed as key strokes, while the body is set directly, so both ways of filling the window end
  // up in the saved file.
  TypeText(window->SubjectField()->LineEdit(), "Hello");
  window->BodyView()->SetText("First line\nsecond line\n");
  Choose(window, 0);
  ASSERT_TRUE(PumpUntil(Closed));

  ASSERT_EQ(Outbox().size(), 1u);
  std::string name = Outbox()[0];
  // An ASSERT, since back() on an empty list would be undefined.
  ASSERT_EQ(TestApp()->CountReceived(POST_ARTICLE), 1);
  const BMessage& forwarded = TestApp()->Received().back();
  EXPECT_EQ(forwarded.what, uint32(POST_ARTICLE));
  // The application is told only which file to send: the message carries the outbox file's name as
  // its id.
  EXPECT_EQ(forwarded.GetString(field::kMessageId), name);
  // String attributes are stored with their closing zero byte: "pending" has 7 letters and takes 8
  // bytes, "Hello" below takes 6.
  EXPECT_EQ(disk::Xattr(OutboxPath(name), "NEWS:state"), std::string("pending", 8));
  EXPECT_EQ(disk::Xattr(OutboxPath(name), "PARCH:PostServer"), std::string(kServer) + '\0');
  EXPECT_EQ(disk::Xattr(OutboxPath(name), "NEWS:subject"), std::string("Hello", 6));
  std::string text = OutboxFile();
  // The newline in front makes sure that the header starts a line and is not part of another one.
  EXPECT_NE(text.find("\nSubject: Hello\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nNewsgroups: comp.lang.c\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("References:"), std::string::npos) << text;
  // The first empty line ends the header, and adding 2 steps over its two newlines to the body.
  EXPECT_EQ(text.substr(text.find("\n\n") + 2), "First line\nsecond line\n");
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(PostWindowTest, AWindowFromADraftKeepsItsHeaderLines) {
  SaveIdentity();
  ArticleDraft draft;
  draft.newsgroups = kGroup;
  draft.subject = "Fixed";
  draft.body = "Better text.\n";
  // Lines the window has no field for. They must travel through it unseen and come out in the
  // saved header.
  draft.extraHeaders = {"Supersedes: <old@example>"};
  auto* window = new PostWindow(draft, "Supersede Fixed");
  window->Show();
  EXPECT_EQ(window->Title(), "Supersede Fixed");
  EXPECT_EQ(window->NewsgroupsField()->Text(), kGroup);
  EXPECT_EQ(window->SubjectField()->Text(), "Fixed");
  EXPECT_EQ(window->BodyView()->Text(), "Better text.\n");
  Choose(window, 1);
  ASSERT_TRUE(PumpUntil(Closed));
  std::string text = OutboxFile();
  EXPECT_NE(text.find("\nSupersedes: <old@example>\n"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.find("\n\n") + 2), "Better text.\n");
}

TEST_F(PostWindowTest, SendLaterOnlySavesAndCloses) {
  SaveIdentity();
  PostWindow* window = Open(nullptr);
  window->SubjectField()->SetText("Later");
  window->BodyView()->SetText("text");
  Choose(window, 1);
  ASSERT_TRUE(PumpUntil(Closed));
  ASSERT_EQ(Outbox().size(), 1u);
  // The saved file has the same state as after "Send now"; the difference lies in the message to
  // the application, which is missing here.
  EXPECT_EQ(disk::Xattr(OutboxPath(Outbox()[0]), "NEWS:state"), std::string("pending", 8));
  EXPECT_TRUE(TestApp()->Received().empty()) << "nothing is sent";
}

TEST_F(PostWindowTest, AFollowUpKeepsTheReferencesAndNamesTheAnswer) {
  SaveIdentity();
  struct Row {
    const char* headers;
    const char* references;
  };
  // The answered article has no Message-ID line, so its id <4@example> comes from the file name.
  // It goes last in References; when the article already had references, it follows on a folded
  // line that starts with a space.
  const Row rows[] = {
      {"Subject: Hello\n", "References: <4@example>\n"},
      {"Subject: Hello\nReferences: <1@example> <2@example>\n",
       "References: <1@example> <2@example>\n <4@example>\n"},
  };
  for (const Row& row : rows) {
    // OutboxFile() reads the first file in the folder, so the article of the previous row has to
    // go.
    for (const std::string& name : Outbox()) fs::remove(OutboxPath(name));
    WriteArticle("4@example", std::string(row.headers) + "\nabc\n");
    PostWindow* window = Open("4@example");
    Choose(window, 1);
    ASSERT_TRUE(PumpUntil(Closed));
    std::string text = OutboxFile();
    // Adding 1 keeps the first of the two newlines, so the last header line is still complete.
    std::string header = text.substr(0, text.find("\n\n") + 1);
    EXPECT_NE(header.find("\nSubject: Re: Hello\n"), std::string::npos) << header;
    // Compares up to the end of the header, so References must also be its last line.
    EXPECT_EQ(header.substr(header.find("References:")), row.references);
    // With no From line there is nobody to name, so the quote starts without a "wrote:" line.
    EXPECT_EQ(text.substr(text.find("\n\n") + 2), "> abc\n\n");
  }
}

// The window stays open with what was typed, says what to mend, and sends
// once mended.
TEST_F(PostWindowTest, AFailedSaveKeepsTheWindowAndItsText) {
  struct Row {
    const char* name;
    bool identity;
    const char* newsgroups;
    int32 command;
    const char* alert;
  };
  // The two rows also split the menu commands between them, so a refusal is seen under both "Send
  // now" and "Send later".
  const Row rows[] = {
      {"no-identity", false, kGroup, 0,
       "Can not find settings file: enter your name and e-mail address under Preferences, then send again"},
      {"unknown-group", true, "no.such.group", 1,
       "The group no.such.group is in no stored group list: check its name, or fetch the group list of its "
       "server first; the article stays in this window"},
  };
  for (const Row& row : rows) {
    alerts_.Clear();
    // Rows without an identity come first: the mended send saves one.
    if (row.identity) SaveIdentity();
    PostWindow* window = Open(nullptr);
    window->NewsgroupsField()->SetText(row.newsgroups);
    window->SubjectField()->SetText("Kept");
    window->BodyView()->SetText("Every word of it.\n");
    Choose(window, row.command);
    // The window should stay, so there is no closing to wait for; one round of events handles the
    // command.
    PumpEvents();
    EXPECT_EQ(alerts_.Texts(), std::vector<std::string>{row.alert}) << row.name;
    // Stops here if the window has gone, because the checks below use its pointer.
    ASSERT_EQ(TestApp()->CountWindows(), 1) << row.name;
    EXPECT_FALSE(window->IsHidden()) << row.name;
    EXPECT_EQ(window->SubjectField()->Text(), "Kept") << row.name;
    EXPECT_EQ(window->BodyView()->Text(), "Every word of it.\n") << row.name;
    EXPECT_TRUE(Outbox().empty()) << row.name;
    EXPECT_TRUE(TestApp()->Received().empty()) << row.name;
    // Keeps a picture of the refused window, named after the row.
    EXPECT_FALSE(SaveWidgetPng(window->Widget(), std::string("compose-after-failed-save-") + row.name).empty());

    // Mends both causes at once; a row that already had its identity saves the same values again.
    SaveIdentity();
    window->NewsgroupsField()->SetText(kGroup);
    Choose(window, row.command);
    ASSERT_TRUE(PumpUntil(Closed)) << row.name;
    EXPECT_EQ(Outbox().size(), 1u) << row.name;
    // The next row expects an empty outbox and no messages before its own send is mended.
    for (const std::string& name : Outbox()) fs::remove(OutboxPath(name));
    TestApp()->ClearReceived();
  }
}

// In German the refusal comes translated from where it is made, so the
// window finds its fix by the refusal's code, not by its English words.
TEST_F(PostWindowTest, InGermanAFailedSaveStillGetsItsFix) {
  struct Row {
    const char* name;
    bool identity;
    const char* subject;
    const char* newsgroups;
    const char* alert;
  };
  // The row without an identity has to stay first, as the later ones save one. The second row's
  // subject holds a line break, which would put a header line of its own into the article.
  const Row rows[] = {
      {"no-identity", false, "Kept", kGroup,
       "Die Einstellungsdatei fehlt: tragen Sie unter Einstellungen Ihren Namen und Ihre E-Mail-Adresse ein und "
       "senden Sie dann erneut"},
      {"two-line-subject", true, "Kept\nX-Evil: 1", kGroup,
       "Der Betreff darf nur eine Zeile lang sein: entfernen Sie die Zeilenumbrüche und senden Sie dann erneut"},
      {"unknown-group", true, "Kept", "no.such.group",
       "Die Gruppe no.such.group steht in keiner gespeicherten Gruppenliste: prüfen Sie ihren Namen oder rufen Sie "
       "zuerst die Gruppenliste ihres Servers ab; der Artikel bleibt in diesem Fenster"},
  };
  ASSERT_TRUE(catalogue::Install({"de"}));
  for (const Row& row : rows) {
    alerts_.Clear();
    if (row.identity) SaveIdentity();
    PostWindow* window = Open(nullptr);
    window->NewsgroupsField()->SetText(row.newsgroups);
    window->SubjectField()->SetText(row.subject);
    window->BodyView()->SetText("Jedes Wort davon.\n");
    Choose(window, 1);
    PumpEvents();
    EXPECT_EQ(alerts_.Texts(), std::vector<std::string>{row.alert}) << row.name;
    EXPECT_FALSE(window->IsHidden()) << row.name;
    EXPECT_TRUE(Outbox().empty()) << row.name;
    // Quit() and not close(), which is the way that asks about unsent text.
    window->Quit();
    PumpEvents();
  }
  // The catalogue serves the whole process, so later tests would get German texts. The rows use
  // EXPECT only, so a mismatch in one of them still reaches this line.
  catalogue::Remove();
}

TEST_F(PostWindowTest, AnArticleIsSavedOnceHoweverOftenItIsSent) {
  SaveIdentity();
  PostWindow* window = Open(nullptr);
  window->SubjectField()->SetText("Once");
  // Both commands wait in the queue before the first one is handled.
  Choose(window, 0);
  Choose(window, 0);
  Choose(window, 1);
  ASSERT_TRUE(PumpUntil(Closed));
  // Three commands, one file and one message: once the first has saved the article, the other two
  // must do nothing.
  EXPECT_EQ(Outbox().size(), 1u);
  EXPECT_EQ(TestApp()->CountReceived(POST_ARTICLE), 1);
}

TEST_F(PostWindowTest, ClosingAWindowThatHoldsTextAsks) {
  SaveIdentity();
  struct Row {
    const char* name;
    int32 answer;  // send later, discard, cancel
    bool closed;
    size_t saved;
  };
  // The answer is the index of the pressed button, in the order checked below: 0 saves and closes,
  // 1 closes without saving, 2 leaves the window open.
  const Row rows[] = {{"send later", 0, true, 1}, {"discard", 1, true, 0}, {"cancel", 2, false, 0}};
  for (const Row& row : rows) {
    alerts_.Clear();
    // The answer must be set before the window is closed, since the question comes up during the
    // closing.
    alerts_.SetAnswer(row.answer);
    PostWindow* window = Open(nullptr);
    window->SubjectField()->SetText("Half written");
    window->Widget()->close();
    PumpEvents();
    EXPECT_EQ(alerts_.Texts(), std::vector<std::string>{PostWindow::kCloseQuestion}) << row.name;
    ASSERT_EQ(alerts_.Alerts().size(), 1u);
    EXPECT_EQ(alerts_.Alerts()[0].buttons, (std::vector<std::string>{"Send later", "Discard", "Cancel"}));
    EXPECT_EQ(Closed(), row.closed) << row.name;
    EXPECT_EQ(Outbox().size(), row.saved) << row.name;
    if (!row.closed) {
      EXPECT_EQ(window->SubjectField()->Text(), "Half written");
    }
    EXPECT_TRUE(TestApp()->Received().empty()) << row.name << ": nothing is sent";
    for (const std::string& name : Outbox()) fs::remove(OutboxPath(name));
    // After "Cancel" the window is still there and has to be ended by hand.
    if (!row.closed) window->Quit();
    PumpEvents();
  }
}

TEST_F(PostWindowTest, ClosingAnUntouchedWindowDoesNotAsk) {
  WriteArticle("6@example", "Subject: Hello\n\nabc\n");
  // The cast gives both elements the type const char*; a bare nullptr beside a string literal
  // would leave the list without one common type. The follow-up opens with a subject and a quote
  // already in it, and these don't count as text the user would lose.
  for (const char* file : {static_cast<const char*>(nullptr), "6@example"}) {
    Open(file)->Widget()->close();
    ASSERT_TRUE(PumpUntil(Closed));
  }
  EXPECT_TRUE(Outbox().empty());
  EXPECT_TRUE(alerts_.Texts().empty());
}

// Makes a picture for people to look at; the test itself only checks that it could be saved.
TEST_F(PostWindowTest, PictureOfAFollowUp) {
  WriteArticle("5@example",
               "Subject: Sourdough starter keeps dying\n\n"
               "Third starter this month.\n\nIt smells of nail polish.\n");
  PostWindow* window = Open("5@example");
  TypeText(window->BodyView(), "Feed it twice a day.");
  PumpEvents();
  EXPECT_FALSE(SaveWidgetPng(window->Widget(), "compose-window").empty());
}

}  // namespace
