// SPDX-License-Identifier: GPL-3.0-or-later
// An engine in a temporary home, with an owner that keeps every report and
// a way to wait until a posted batch has been worked off.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "kit/net/ServerAddress.h"
#include "kit/storage/File.h"
#include "nntp/NNTPLooper.h"
#include "store/NewsDirs.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/TempHome.h"

// An engine that also answers a private end-of-batch code, so a test knows
// when everything posted before it has been handled.
class TestEngine : public NNTPLooper {
 public:
  static constexpr uint32 kBatchEnd = FourCC("tEND");
  // A server on loopback is a short round trip away however loaded the
  // machine is: what the engine asks first does not hang on it.
  TestEngine() { SetShortTrip(10 * 1000 * 1000); }
  ~TestEngine() override { StopThread(); }
  void Stop() { StopThread(); }

  void MessageReceived(BMessage* message) override {
    if (message->what == kBatchEnd) {
      std::lock_guard lock(mutex_);
      if (done_) done_->set_value();
      done_.reset();
      return;
    }
    NNTPLooper::MessageReceived(message);
  }

  std::future<void> ExpectEnd() {
    std::lock_guard lock(mutex_);
    done_ = std::make_unique<std::promise<void>>();
    return done_->get_future();
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<std::promise<void>> done_;
};

// The owner is never run: its queue is read by the test.
class ReportOwner : public BLooper {
 public:
  std::vector<BMessage> Take() {
    std::vector<BMessage> reports;
    while (std::optional<BMessage> report = Port()->TryTake()) reports.push_back(*report);
    return reports;
  }
};

class EngineTest : public TempHomeTest {
 protected:
  void SetUp() override {
    dirs_ = std::make_unique<NewsDirs>();
    alldirs = dirs_.get();
    logPath_ = Home() + "/Parchlet.log";
    logfile.SetTo(logPath_.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
    engine_.SetOwner(&owner_);
    engine_.Run();
  }

  void TearDown() override {
    engine_.Stop();
    logfile.Unset();
    alldirs = nullptr;
  }

  // Posts the messages and a batch end; true when the engine got through
  // them in time (a watchdog instead of a hanging test).
  bool RunBatch(const std::vector<BMessage>& batch, std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::future<void> end = engine_.ExpectEnd();
    for (const BMessage& message : batch) engine_.PostMessage(message);
    engine_.PostMessage(TestEngine::kBatchEnd);
    if (end.wait_for(limit) != std::future_status::ready) return false;
    for (BMessage& report : owner_.Take()) reports_.push_back(report);
    return true;
  }

  static BMessage Connect(const std::string& server) {
    BMessage connect(CONNECT);
    connect.AddString(field::kServer, server);
    return connect;
  }

  std::vector<std::string> Statuses() const {
    std::vector<std::string> texts;
    for (const BMessage& report : reports_)
      if (report.what == SET_STATUS) texts.push_back(report.GetString(field::kStatus));
    return texts;
  }

  std::vector<uint32> Completions() const {
    std::vector<uint32> codes;
    for (const BMessage& report : reports_)
      if (report.what != SET_STATUS) codes.push_back(report.what);
    return codes;
  }

  std::string Log() const {
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A reader command on the session a batch left open, the engine's thread
  // stopped: the status line, or nothing when none came.
  std::optional<std::string> Ask(const std::string& command) {
    engine_.Stop();
    ServerLine reply;
    if (Gone(engine_.CurrentSession().Command(command + "\r\n", &reply))) return std::nullopt;
    return reply.line;
  }

  // A server file with a stored login, as the preferences window saves it.
  void StoreLogin(const std::string& server, const std::string& login, const std::string& password) {
    BDirectory servers = alldirs->Servers();
    BFile file(&servers, server.c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    file.WriteAttr("PARCH:Login", B_STRING_TYPE, 0, login.c_str(), login.size() + 1);
    file.WriteAttr("PARCH:Password", B_STRING_TYPE, 0, password.c_str(), password.size() + 1);
  }

  std::unique_ptr<NewsDirs> dirs_;
  std::string logPath_;
  AlertRecorder alerts_;
  ReportOwner owner_;
  TestEngine engine_;
  std::vector<BMessage> reports_;
};
