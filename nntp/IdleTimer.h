// SPDX-License-Identifier: GPL-3.0-or-later
// Posts one message to a looper once a time has passed, unless it is armed
// anew or disarmed first: how the engine learns that a kept connection has
// waited long enough. Its thread starts on the first Arm and ends with it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "kit/messaging/Looper.h"

class IdleTimer {
 public:
  // The message, with an int32 "token" added, goes to `target`, which must
  // outlive this object.
  IdleTimer(BLooper* target, uint32 what);
  ~IdleTimer();
  IdleTimer(const IdleTimer&) = delete;
  IdleTimer& operator=(const IdleTimer&) = delete;

  // Replaces whatever was armed before.
  void Arm(bigtime_t after, int32 token);
  void Disarm();

  static constexpr const char* kToken = "token";

 private:
  void Wait();

  BLooper* target_;
  uint32 what_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // On system_time()'s clock.
  std::optional<bigtime_t> due_;
  int32 token_ = 0;
  bool ending_ = false;
  std::thread thread_;
};
