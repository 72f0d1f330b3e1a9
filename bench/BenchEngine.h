// SPDX-License-Identifier: GPL-3.0-or-later
// An engine in a temporary home for the benchmarks: its own folders and log,
// an owner that is never run (its queue is only counted), and a way to wait
// until a posted batch has been worked off.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "nntp/NNTPLooper.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/TempHome.h"

class BenchEngine : public NNTPLooper {
 public:
  static constexpr uint32 kBatchEnd = FourCC("bEND");
  ~BenchEngine() override { StopThread(); }

  void MessageReceived(BMessage* message) override {
    if (message->what != kBatchEnd) return NNTPLooper::MessageReceived(message);
    std::lock_guard lock(mutex_);
    if (done_) done_->set_value();
    done_.reset();
  }

  // Posts the batch and waits for it; false after `limit`.
  bool RunBatch(const std::vector<BMessage>& batch, std::chrono::seconds limit = std::chrono::seconds(600)) {
    std::future<void> end;
    {
      std::lock_guard lock(mutex_);
      done_ = std::make_unique<std::promise<void>>();
      end = done_->get_future();
    }
    for (const BMessage& message : batch) PostMessage(message);
    PostMessage(kBatchEnd);
    return end.wait_for(limit) == std::future_status::ready;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<std::promise<void>> done_;
};

// Everything one measured run needs, made fresh and removed afterwards.
class BenchSetting {
 public:
  // `headWindow` 0 leaves the window to grow with the round trip;
  // `overview` false fetches by HEAD even where OVER is offered.
  explicit BenchSetting(uint32 headWindow = NNTPLooper::kDefaultHeadWindow, bool overview = true) {
    dirs_ = std::make_unique<NewsDirs>();
    alldirs = dirs_.get();
    std::string log = home_.Home() + "/Parchlet.log";
    logfile.SetTo(log.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
    engine_.SetOwner(&owner_);
    if (headWindow > 0) engine_.SetHeadWindow(headWindow);
    engine_.SetUseOverview(overview);
    engine_.Run();
  }
  ~BenchSetting() {
    logfile.Unset();
    alldirs = nullptr;
  }

  BenchEngine& Engine() { return engine_; }
  const AlertRecorder& Alerts() const { return alerts_; }
  const TempHome& Home() const { return home_; }

  bool Subscribe(const std::string& group, const std::string& server, int32 last) {
    GroupFolder folder(alldirs->News(), group);
    return folder.Create() == B_OK && folder.WriteServer(server) == B_OK && folder.WriteLastArticle(last) == B_OK;
  }

  static BMessage With(uint32 what, const char* name, const std::string& value) {
    BMessage message(what);
    message.AddString(name, value);
    return message;
  }

 private:
  TempHome home_;
  AlertRecorder alerts_;
  std::unique_ptr<NewsDirs> dirs_;
  BLooper owner_;
  BenchEngine engine_;
};

// Runs `work` and reports its wall time as the iteration's time: set-up
// and clean-up around it (a home full of article files to remove) stay out.
template <typename Work>
bool TimeIteration(benchmark::State& state, Work work) {
  auto start = std::chrono::steady_clock::now();
  bool done = work();
  state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return done;
}

// The peak resident size of the process so far, in MiB.
inline double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}
