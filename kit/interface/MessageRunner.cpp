// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MessageRunner.h"

#include <QTimer>
#include <algorithm>

// Drives a repeating QTimer, turning microseconds into whole milliseconds within int range: 2500
// becomes 2 and 300 becomes 1, while Interval() keeps the value given.
BMessageRunner::BMessageRunner(const BMessenger& target, uint32 what, bigtime_t interval)
    : timer_(std::make_unique<QTimer>()), interval_(interval) {
  QObject::connect(timer_.get(), &QTimer::timeout, [target, what] { target.SendMessage(what); });
  timer_->start(int(std::clamp<bigtime_t>(interval / 1000, 1, 1 << 30)));
}

BMessageRunner::~BMessageRunner() = default;
