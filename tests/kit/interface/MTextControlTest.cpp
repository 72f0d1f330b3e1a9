// SPDX-License-Identifier: GPL-3.0-or-later
// The text control commits on Enter, and on leaving the field only after
// the user changed it.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QWidget>

#include "kit/interface/Layout.h"
#include "kit/interface/MTextControl.h"
#include "tests/kit/interface/RecordingWindow.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {
// Puts two text controls into one active window: field_ carries the commit message, and other_ has
// none and serves to take the focus away. Tests type into the Qt line edit inside field_, or set
// its text from the program, and count the commits that reach the window or an explicit target.
// Whether leaving the field commits depends on who changed the text, so the two ways of changing
// it are kept apart.
constexpr uint32 kCommit = FourCC("cmit");

class MTextControlTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    window_ = new RecordingWindow("Text");
    field_ = new MTextControl("Add", nullptr, new BMessage(kCommit));
    other_ = new MTextControl("Filter");
    window_->SetContent(VGroup({field_, other_}));
    window_->Show();
    window_->Activate();
    // Qt gives the keyboard focus only within the active window, so without this wait the
    // hasFocus() checks in FocusInAndOut could fail.
    PumpUntil([&] { return QApplication::activeWindow() == window_->Widget(); });
  }

  // Moves the keyboard focus into the field and then out of it again.
  void FocusInAndOut(void (*whileFocused)(MTextControl*)) {
    field_->LineEdit()->setFocus(Qt::TabFocusReason);
    // A failed ASSERT returns from this helper only; the calling test goes on to its own check.
    ASSERT_TRUE(PumpUntil([&] { return field_->LineEdit()->hasFocus(); }));
    whileFocused(field_);
    other_->LineEdit()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(PumpUntil([&] { return other_->LineEdit()->hasFocus(); }));
    // Lets a commit sent on leaving the field arrive before the caller counts.
    PumpEvents();
  }

  RecordingWindow* window_ = nullptr;
  MTextControl* field_ = nullptr;
  MTextControl* other_ = nullptr;
};
}  // namespace

TEST_F(MTextControlTest, EnterCommitsToTheWindow) {
  TypeText(field_->LineEdit(), "news.example.net");
  PressKey(field_->LineEdit(), Qt::Key_Return);
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kCommit) == 1; }));
  EXPECT_EQ(field_->Text(), "news.example.net");

  // Enter commits again, changed or not.
  PressKey(field_->LineEdit(), Qt::Key_Return);
  EXPECT_TRUE(PumpUntil([&] { return window_->Count(kCommit) == 2; }));
}

TEST_F(MTextControlTest, LeavingTheFieldCommitsOnlyAfterAChange) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture and get the field as
    // their argument.
    void (*whileFocused)(MTextControl*);
    int32 commits;
  };
  const Case cases[] = {
      {"typed", [](MTextControl* f) { TypeText(f->LineEdit(), "alt.test"); }, 1},
      {"nothing typed", [](MTextControl*) {}, 0},
      {"set by the program", [](MTextControl* f) { f->SetText("comp.lang.c"); }, 0},
      {"typed, then Enter", [](MTextControl* f) {
         // Enter commits the typed text and so settles the change; leaving the field afterwards
         // adds nothing, which makes 1 commit and not 2.
         TypeText(f->LineEdit(), "x");
         PressKey(f->LineEdit(), Qt::Key_Return);
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one window and one field, so earlier commits are dropped here, while the
    // field's text carries over from case to case.
    window_->received.clear();
    FocusInAndOut(c.whileFocused);
    EXPECT_EQ(window_->Count(kCommit), c.commits);
  }
}

TEST_F(MTextControlTest, HiddenTypingMasksTheTextButKeepsIt) {
  field_->HideTyping(true);
  TypeText(field_->LineEdit(), "s3cret");
  EXPECT_TRUE(field_->IsTypingHidden());
  EXPECT_EQ(field_->LineEdit()->echoMode(), QLineEdit::Password);
  // displayText() is what the field draws, and Text() what the program reads; only the former is
  // masked.
  EXPECT_NE(field_->LineEdit()->displayText(), "s3cret");
  EXPECT_EQ(field_->Text(), "s3cret");
}

TEST_F(MTextControlTest, AnExplicitTargetGetsTheMessage) {
  // This looper is never run, so no thread takes messages from its port and TryTake can fetch the
  // commit directly.
  BLooper target("target");
  field_->SetTarget(&target);
  // Setting the text from the program commits nothing by itself; the one message comes from the
  // Return key.
  field_->SetText("abc");
  PressKey(field_->LineEdit(), Qt::Key_Return);
  PumpEvents();
  std::optional<BMessage> sent = target.Port()->TryTake();
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->what, kCommit);
  EXPECT_EQ(window_->Count(kCommit), 0);
}
