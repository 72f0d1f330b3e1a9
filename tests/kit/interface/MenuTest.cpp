// SPDX-License-Identifier: GPL-3.0-or-later
// Menu items: shortcuts on the command key, and where their messages go.
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>

#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "kit/interface/SeparatorItem.h"
#include "tests/kit/interface/RecordingWindow.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {
// Builds a window with one menu of two items and a separator, then triggers the items directly or
// by shortcut and looks where their messages arrive. An item without a target of its own sends to
// the window whose menu bar holds it, while one aimed at be_app reaches the application. The
// translation of shortcuts into Qt key sequences is checked separately and needs no window.
constexpr uint32 kGetHeaders = FourCC("geth");
constexpr uint32 kNewWindow = FourCC("neww");

class MenuTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    window_ = new RecordingWindow("News");
    auto* bar = new BMenuBar;
    auto* menu = new BMenu("News");
    headers_ = new BMenuItem("Get new headers", new BMessage(kGetHeaders), 'h');
    newWindow_ = new BMenuItem("New Window", new BMessage(kNewWindow), 'n', B_SHIFT_KEY);
    // The target is set before the menu joins the window, and it must survive that: SetMenuBar may
    // not redirect an item that already has one.
    newWindow_->SetTarget(be_app);
    menu->AddItem(headers_);
    menu->AddItem(new BSeparatorItem);
    menu->AddItem(newWindow_);
    bar->AddItem(menu);
    window_->SetMenuBar(bar);
  }

  RecordingWindow* window_ = nullptr;
  BMenuItem* headers_ = nullptr;
  BMenuItem* newWindow_ = nullptr;
};
}  // namespace

// Ctrl is part of each non-empty result, whether or not B_COMMAND_KEY is given: 'n' with shift
// alone gives Ctrl+Shift+N, and 'm' with shift and command gives Ctrl+Shift+M. B_OPTION_KEY turns
// into Alt. A shortcut of 0 gives an empty sequence, not a bare Ctrl.
TEST(MenuItemShortcut, CommandKeyBecomesControl) {
  struct Case {
    char shortcut;
    uint32 modifiers;
    const char* keys;
  } cases[] = {
      {'q', 0, "Ctrl+Q"},
      {'n', B_SHIFT_KEY, "Ctrl+Shift+N"},
      {'m', B_SHIFT_KEY | B_COMMAND_KEY, "Ctrl+Shift+M"},
      {'a', B_OPTION_KEY, "Ctrl+Alt+A"},
      {0, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BMenuItem::KeySequenceFor(c.shortcut, c.modifiers).toString(QKeySequence::PortableText), c.keys)
        << "shortcut '" << c.shortcut << "'";
}

TEST_F(MenuTest, ItemsSendToTheirWindowUnlessTargeted) {
  // trigger() acts as if the user had chosen the item, so the window need not be shown.
  headers_->trigger();
  newWindow_->trigger();
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kGetHeaders) == 1 && TestApp()->CountReceived(kNewWindow) == 1; }));
  EXPECT_EQ(window_->Count(kNewWindow), 0);
}

TEST_F(MenuTest, ShortcutKeyTriggersTheItem) {
  window_->Show();
  window_->Activate();
  // A window's shortcuts work only while it is active, so the key press has to wait for that.
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == window_->Widget(); }));
  PressKey(window_->Widget(), Qt::Key_H, Qt::ControlModifier);
  EXPECT_TRUE(PumpUntil([&] { return window_->Count(kGetHeaders) == 1; }));
}

TEST_F(MenuTest, MenusKeepTheirItemsInOrder) {
  BMenu* menu = window_->KeyMenuBar()->SubmenuAt(0);
  ASSERT_NE(menu, nullptr);
  // The separator counts as an item: it takes index 1 and moves "New Window" to index 2.
  ASSERT_EQ(menu->CountItems(), 3);
  EXPECT_EQ(menu->ItemAt(0)->Label(), "Get new headers");
  EXPECT_TRUE(menu->ItemAt(1)->isSeparator());
  EXPECT_EQ(menu->FindItem(kNewWindow), newWindow_);
}
