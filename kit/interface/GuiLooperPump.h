// SPDX-License-Identifier: GPL-3.0-or-later
// Drives a looper from the Qt event loop of the GUI thread. Every message
// posted to the looper (from any thread) makes sure one dispatch event is
// waiting for this object; its handler runs the looper's DispatchQueued
// there, so there is no second loop. A dispatch event that arrives while a
// handler of the looper is still running (an alert's nested loop) finds the
// looper busy and returns; the busy handler's dispatch picks the message up
// when it returns.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class BLooper;

class GuiLooperPump : public QObject {
 public:
  // `dispatch` handles what is queued; `idle`, when given, runs each time
  // the outermost dispatch has returned.
  explicit GuiLooperPump(std::function<void()> dispatch);
  ~GuiLooperPump() override;

  // Wires the looper's queue to this pump. The pump must live on the GUI
  // thread and outlast nothing: posts after its end are not scheduled.
  void Attach(BLooper* looper);
  void SetIdleHook(std::function<void()> idle) { idle_ = std::move(idle); }

  // True while a dispatch of this pump is on the stack.
  bool IsDispatching() const { return depth_ > 0; }

 protected:
  bool event(QEvent* event) override;

 private:
  // Shared with the wake-up function, which may run on another thread after
  // the pump is gone; the mutex orders it against the pump's destruction.
  struct Link {
    std::mutex mutex;
    GuiLooperPump* pump = nullptr;
    std::atomic<bool> pending{false};
  };
  static void WakeUp(const std::shared_ptr<Link>& link);

  std::function<void()> dispatch_;
  std::function<void()> idle_;
  std::shared_ptr<Link> link_;
  int depth_ = 0;
};

// True on the thread that runs the Qt application.
bool IsGuiThread();
