// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PLException.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/Globals.h"
#include "kit/storage/StorageDefs.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/TempHome.h"

namespace {
// Checks how a PLException reports itself: Alert shows its text in an alert and adds it to the
// global log file, after "ALERT: ". The fixture opens that log in a fresh home for each test, and
// its AlertRecorder collects the alerts so that they can be compared.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PLExceptionTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    logPath_ = Home() + "/Parchlet.log";
    ASSERT_EQ(logfile.SetTo(logPath_.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE), B_OK);
  }
  void TearDown() override {
    // The log file is global, so it has to let go of this path before the home goes away.
    logfile.Unset();
    TempHomeTest::TearDown();
  }
  std::string Log() const { return ReadAll(logPath_); }

  AlertRecorder alerts_;
  std::string logPath_;
};
}  // namespace

TEST_F(PLExceptionTest, EveryKindIsCaughtAsTheRootAndShownAlike) {
  auto raise = [](int which) {
    switch (which) {
      // The error code is joined as a number: B_ENTRY_NOT_FOUND comes out as -2 in the text
      // checked below.
      case 0: throw PLDirectoryError("Outbox directory not found: " + std::to_string(B_ENTRY_NOT_FOUND));
      case 1: throw PLConnectionError("Can not connect to server");
      default: throw PLAttributeError("Cant write attribute PARCH:Server");
    }
  };
  for (int which = 0; which < 3; ++which) {
    try {
      raise(which);
    } catch (const PLException& error) {
      // Caught by reference, so the object is still the derived one that was thrown.
      error.Alert(B_WARNING_ALERT);
    }
  }
  std::vector<AlertRequest> shown = alerts_.Alerts();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "Outbox directory not found: -2");
  EXPECT_EQ(shown[0].title, "");
  EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"Resume"});
  EXPECT_EQ(shown[0].type, B_WARNING_ALERT);
  EXPECT_EQ(Log(),
            "ALERT: Outbox directory not found: -2\n"
            "ALERT: Can not connect to server\n"
            "ALERT: Cant write attribute PARCH:Server\n");
}

TEST_F(PLExceptionTest, AnEmptyTextIsSilent) {
  // An empty text gives neither an alert nor a log line.
  PLException("").Alert(B_WARNING_ALERT);
  PLFileError(std::string()).Alert(B_WARNING_ALERT);
  EXPECT_TRUE(alerts_.Alerts().empty());
  EXPECT_EQ(Log(), "");
}

TEST_F(PLExceptionTest, CopiesKeepTheirText) {
  PLFileError original("Can not find article file");
  // Copies only the base part of the derived object, so the text must be kept in the base class.
  PLException copy = original;
  EXPECT_EQ(copy.Message(), "Can not find article file");
}

TEST_F(PLExceptionTest, AlertIsShownEvenWithoutALog) {
  // Closes the log that SetUp opened; a log that can't be written must not keep the alert from the
  // user.
  logfile.Unset();
  PLError("Entry for subscribed group not found").Alert(B_WARNING_ALERT);
  EXPECT_EQ(alerts_.Texts(), std::vector<std::string>{"Entry for subscribed group not found"});
}
