// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/qt/TestApplication.h"

#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <memory>
#include <string>

#include "kit/interface/MWindow.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/NotificationRecorder.h"

namespace {
QtMessageHandler qtDefaultHandler = nullptr;

// The offscreen platform says, at every window, what it cannot do (raise
// a window, size hints); that is expected here and only buries real output.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith("This plugin does not support")) return;
  if (qtDefaultHandler) qtDefaultHandler(type, context, text);
}

// No test reaches the desktop's notifications; a test that looks at them
// installs a recorder of its own over this one.
std::unique_ptr<NotificationRecorder>& Notifications() {
  static std::unique_ptr<NotificationRecorder> recorder;
  return recorder;
}

std::unique_ptr<TestApplication>& Instance() {
  static std::unique_ptr<TestApplication> app;
  return app;
}
}  // namespace

TestApplication::TestApplication() : MApplication("application/x-vnd.Parchlet-Test") {}

void TestApplication::MessageReceived(BMessage* message) {
  received_.push_back(*message);
  MApplication::MessageReceived(message);
}

bool TestApplication::QuitRequested() {
  ++quitRequests_;
  return allowQuit_;
}

int32 TestApplication::CountReceived(uint32 what) const {
  int32 count = 0;
  for (const BMessage& message : received_) count += message.what == what ? 1 : 0;
  return count;
}

TestApplication* TestApp() {
  if (!Instance()) {
    // Keep a display the developer chose; default to none. The offscreen
    // platform's own screen is 800 by 800, smaller than the windows'
    // first size: a screen of a common desktop's size lets them open at it.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string(platform) == "offscreen")
      setenv("QT_QPA_PLATFORM", "offscreen:configfile=" PARCHLET_OFFSCREEN_SCREENS, 1);
    qtDefaultHandler = qInstallMessageHandler(QuietHandler);
    Instance() = std::make_unique<TestApplication>();
    if (!Notifications()) Notifications() = std::make_unique<NotificationRecorder>();
  }
  return Instance().get();
}

void QtTestEnvironment::SetUp() { TestApp(); }

void QtTestEnvironment::TearDown() { Instance().reset(); }

void QtTest::SetUp() { TestApp()->ClearReceived(); }

void QtTest::TearDown() {
  TestApplication* app = TestApp();
  while (app->CountWindows() > 0) app->WindowAt(0)->Quit();
  PumpEvents();
  app->ClearReceived();
  app->AllowQuit(false);
}
