// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/QtAlertPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <string>
#include <vector>

#include "kit/interface/GuiLooperPump.h"
#include "kit/interface/MApplication.h"
#include "kit/interface/MWindow.h"
#include "kit/interface/QtConvert.h"

namespace {
QMessageBox::Icon IconFor(alert_type type) {
  switch (type) {
    case B_EMPTY_ALERT: return QMessageBox::NoIcon;
    case B_INFO_ALERT:
    case B_IDEA_ALERT: return QMessageBox::Information;
    case B_WARNING_ALERT: return QMessageBox::Warning;
    case B_STOP_ALERT: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}
// The open window behind a messenger, or null.
MWindow* WindowBehind(const BMessenger& messenger) {
  if (!be_app || !messenger.IsValid()) return nullptr;
  for (int32 index = 0; index < be_app->CountWindows(); ++index)
    if (MWindow* window = be_app->WindowAt(index); window->Messenger() == messenger) return window;
  return nullptr;
}

// An alert says whose it is: its window's title, else the program's name.
QString TitleFor(const AlertRequest& request, const MWindow* owner) {
  if (owner && !owner->Title().empty()) return ToQString(owner->Title());
  if (!request.title.empty()) return ToQString(request.title);
  if (be_app && !be_app->DisplayName().empty()) return ToQString(be_app->DisplayName());
  return QGuiApplication::applicationDisplayName();
}
}  // namespace

const char* QtAlertPresenter::ButtonName(int32 index) {
  static const char* const names[] = {"alert-button-0", "alert-button-1", "alert-button-2"};
  return index >= 0 && index < 3 ? names[index] : "";
}

int32 QtAlertPresenter::Present(const AlertRequest& request) {
  if (IsGuiThread()) return ShowModal(request, MWindow::Dispatching());
  QCoreApplication* app = QCoreApplication::instance();
  // Without a GUI there is nobody to ask; answer as the stderr presenter would.
  if (!app || closing_) return 0;
  int32 answer = 0;
  // An engine's alert belongs to the window it works for, when it has one.
  BMessenger owner = BLooper::AlertWindowOfThisThread();
  // Blocks this thread until the GUI thread has run the box. Should the
  // application go away first, Qt releases the wait and the first button
  // stands as the answer.
  QMetaObject::invokeMethod(
      app, [&] { answer = closing_ ? 0 : ShowModal(request, WindowBehind(owner)); }, Qt::BlockingQueuedConnection);
  return answer;
}

int32 QtAlertPresenter::ShowModal(const AlertRequest& request, MWindow* owner) {
  // Only the window that raised the alert waits for it; the others go on.
  // An alert of no (shown) window holds up the whole application.
  QWidget* parent = owner && owner->Widget()->isVisible() ? owner->Widget() : nullptr;
  QMessageBox box(IconFor(request.type), TitleFor(request, owner), ToQString(request.text), QMessageBox::NoButton,
                  parent);
  // Server replies and file names go into alerts: never read them as markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  std::vector<QAbstractButton*> buttons;
  for (size_t i = 0; i < request.buttons.size() && i < 3; ++i) {
    // One role for all keeps them in the order given, left to right.
    QPushButton* button = box.addButton(ToQString(request.buttons[i]), QMessageBox::ActionRole);
    button->setObjectName(ButtonName(int32(i)));
    buttons.push_back(button);
  }
  if (buttons.empty()) buttons.push_back(box.addButton(QMessageBox::Ok));
  // The last button is the one Enter presses.
  box.setDefaultButton(static_cast<QPushButton*>(buttons.back()));
  box.exec();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return int32(i);
  return 0;
}
