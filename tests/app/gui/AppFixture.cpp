// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/app/gui/AppFixture.h"

#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/MessageCodes.h"
#include "kit/interface/MListView.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/StringItem.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/WidgetDriver.h"

Watchdog::Watchdog(std::chrono::seconds limit)
    : thread_([this, limit] {
        std::unique_lock lock(mutex_);
        if (done_.wait_for(lock, limit, [this] { return finished_; })) return;
        std::fprintf(stderr, "watchdog: the test still runs after %lld s; stopping it\n",
                     static_cast<long long>(limit.count()));
        std::abort();
      }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  done_.notify_all();
  thread_.join();
}

void AppTest::SetUp() {
  oldWorkingFolder_ = std::filesystem::current_path().string();
  // The log goes to the working folder: keep it inside the test's home.
  ASSERT_EQ(chdir(home_.Root().c_str()), 0);
  Start();
}

void AppTest::TearDown() {
  app_.reset();
  Settle();
  // Each start replaces the folders of the one before; the last are ours.
  delete alldirs;
  alldirs = nullptr;
  if (chdir(oldWorkingFolder_.c_str()) != 0) ADD_FAILURE() << "could not go back to " << oldWorkingFolder_;
}

void AppTest::Start(bool firstWindow) {
  // One application object at a time, as in the program.
  app_.reset();
  app_ = std::make_unique<BApp>();
  // The application installs the Qt presenter; the tests answer alerts
  // themselves. The application puts the recorder back when it goes.
  SetAlertPresenter(&alerts_);
  if (firstWindow) app_->PostMessage(NEW_WINDOW);
  app_->StartUp();
}

void AppTest::RunUntilQuit() {
  app_->PostMessage(B_QUIT_REQUESTED);
  app_->Run();
}

void AppTest::Settle() {
  // Each round takes one hop more: a click's message, the notice its
  // handler posts to the application, the copies for every window.
  for (int round = 0; round < 5; ++round) PumpEvents();
}

namespace ui {

void Click(QWidget* widget) { ClickAt(widget, widget->rect().center()); }

void Type(MTextControl* field, const std::string& text) {
  // What was there goes first, as when the user selects it all.
  PressKey(field->LineEdit(), Qt::Key_A, Qt::ControlModifier);
  PressKey(field->LineEdit(), Qt::Key_Backspace);
  TypeText(field->LineEdit(), text.c_str());
}

void PressEnter(MTextControl* field) { PressKey(field->LineEdit(), Qt::Key_Return); }

namespace {
QPoint RowCenter(MListView* list, int32 row) {
  QModelIndex index = list->model()->index(row, 0);
  list->scrollTo(index);
  return list->visualRect(index).center();
}
}  // namespace

void ClickRow(MListView* list, int32 row) { ClickAt(list->viewport(), RowCenter(list, row)); }

void DoubleClickRow(MListView* list, int32 row) { DoubleClickAt(list->viewport(), RowCenter(list, row)); }

void PressEnter(MListView* list) { PressKey(list, Qt::Key_Return); }

std::vector<std::string> Rows(const MListView* list) {
  std::vector<std::string> rows;
  for (int32 i = 0; i < list->CountItems(); ++i)
    if (auto* item = dynamic_cast<const BStringItem*>(list->ItemAt(i))) rows.emplace_back(item->Text());
  return rows;
}

int32 RowOf(const MListView* list, const std::string& text) {
  std::vector<std::string> rows = Rows(list);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == text) return int32(i);
  return -1;
}

}  // namespace ui
