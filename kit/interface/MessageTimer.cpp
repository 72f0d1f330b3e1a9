// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MessageTimer.h"

#include <QTimer>
#include <algorithm>

// Wraps a single-shot QTimer that sends the message on timeout; Start cuts microseconds to whole
// milliseconds, at least 1, and restarts a running timer, so only the latest span counts.
MessageTimer::MessageTimer(const BMessenger& target, uint32 what) : timer_(std::make_unique<QTimer>()) {
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, [target, what] { target.SendMessage(what); });
}

MessageTimer::~MessageTimer() = default;

void MessageTimer::Start(bigtime_t span) { timer_->start(int(std::clamp<bigtime_t>(span / 1000, 1, 1 << 30))); }

void MessageTimer::Stop() { timer_->stop(); }

bool MessageTimer::IsActive() const { return timer_->isActive(); }
