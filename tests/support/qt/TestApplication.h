// SPDX-License-Identifier: GPL-3.0-or-later
// The one application object of a test binary, on Qt's offscreen platform.
// Including this header is enough: a gtest environment creates the
// application before the first test and deletes it after the last.
//
// It keeps a copy of every message it receives, so tests can see what a
// window posted to be_app, and it refuses to quit unless told to (a quit
// would end the event loop the test is waiting in).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "kit/interface/MApplication.h"

class TestApplication : public MApplication {
 public:
  TestApplication();

  void MessageReceived(BMessage* message) override;
  bool QuitRequested() override;
  void ReadyToRun() override { ++readyToRunCalls_; }
  void AboutRequested() override { ++aboutRequests_; }

  const std::vector<BMessage>& Received() const { return received_; }
  int32 CountReceived(uint32 what) const;
  void ClearReceived() { received_.clear(); }
  void AllowQuit(bool allow) { allowQuit_ = allow; }
  int32 QuitRequests() const { return quitRequests_; }
  int32 ReadyToRunCalls() const { return readyToRunCalls_; }
  int32 AboutRequests() const { return aboutRequests_; }

 private:
  std::vector<BMessage> received_;
  bool allowQuit_ = false;
  int32 quitRequests_ = 0;
  int32 readyToRunCalls_ = 0;
  int32 aboutRequests_ = 0;
};

// The test binary's application (created on first use if the environment
// has not run).
TestApplication* TestApp();

class QtTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

inline ::testing::Environment* const kQtTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

// A fixture that leaves no window behind: every window still open after
// the test is quit and deleted, and the recorded messages are cleared.
class QtTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
