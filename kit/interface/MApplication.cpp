// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MApplication.h"

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>

#include "kit/interface/Font.h"
#include "kit/interface/GuiLooperPump.h"
#include "kit/interface/MWindow.h"
#include "kit/interface/QtAlertPresenter.h"

MApplication* be_app = nullptr;

namespace {
// QApplication keeps references to these for its whole life.
int qtArgc = 1;
char qtProgramName[] = "parchlet";
char* qtArgv[] = {qtProgramName, nullptr};
// How long the end of the program waits for engine threads that are still
// ending: one finishing a command, or closing its connection.
constexpr std::chrono::seconds kEnginesGrace(3);
}  // namespace

MApplication::MApplication(const char* signature)
    : BLooper(signature), signature_(signature ? signature : "") {
  if (!QApplication::instance()) ownQtApp_ = std::make_unique<QApplication>(qtArgc, qtArgv);
  // Windows come and go (the preferences window); only Quit ends the loop.
  QApplication::setQuitOnLastWindowClosed(false);
  pump_ = std::make_unique<GuiLooperPump>([this] { DispatchQueued(); });
  pump_->Attach(this);
  presenter_ = std::make_unique<QtAlertPresenter>();
  previousPresenter_ = CurrentAlertPresenter();
  SetAlertPresenter(presenter_.get());
  plainFont_ = std::make_unique<BFont>(QApplication::font());
  be_plain_font = plainFont_.get();
  be_app = this;
}

void MApplication::SetDesktopEntry(const char* name) { QGuiApplication::setDesktopFileName(name); }

MApplication::~MApplication() {
  presenter_->StopAnsweringOtherThreads();
  // Each window's destructor takes it off the list.
  while (!windows_.empty()) delete windows_.back();
  // The engines handed over to their threads end before the program's
  // globals do; an alert one of them is waiting for is answered here.
  BLooper::EndHandedOver(kEnginesGrace, [] {
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
  });
  // Windows that quit but whose deletion is still pending go now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetAlertPresenter(previousPresenter_);
  be_app = nullptr;
  be_plain_font = nullptr;
  pump_.reset();
}

void MApplication::Run() {
  if (!readyToRunCalled_) {
    readyToRunCalled_ = true;
    ReadyToRun();
  }
  QCoreApplication::exec();
}

void MApplication::Quit() {
  if (!IsGuiThread()) {
    QMetaObject::invokeMethod(pump_.get(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    return;
  }
  // exit, not quit: quit would first ask every window to close.
  QCoreApplication::exit(0);
}

void MApplication::MessageReceived(BMessage* message) {
  if (message->what == B_ABOUT_REQUESTED) AboutRequested();
}

MWindow* MApplication::WindowAt(int32 index) const {
  if (index < 0 || size_t(index) >= windows_.size()) return nullptr;
  return windows_[size_t(index)];
}

void MApplication::AddWindow(MWindow* window) {
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end())
    windows_.push_back(window);
}

void MApplication::RemoveWindow(MWindow* window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}
