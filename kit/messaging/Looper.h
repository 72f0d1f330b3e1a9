// SPDX-License-Identifier: GPL-3.0-or-later
// A looper handles its messages one at a time, in the order posted.
// Engine loopers run on a thread of their own (Run); window and application
// loopers are driven by the GUI's event loop through DispatchQueued.
#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "kit/messaging/Message.h"
#include "kit/messaging/MessagePort.h"
#include "kit/messaging/Messenger.h"

// Codes the platform itself sends.
enum : uint32 {
  B_QUIT_REQUESTED = FourCC("_QRQ"),
  B_ABOUT_REQUESTED = FourCC("_ABR"),
  // To every window when the desktop's colours have changed.
  B_COLORS_UPDATED = FourCC("_CLU"),
};

class BLooper {
 public:
  explicit BLooper(const char* name = nullptr);
  virtual ~BLooper();
  BLooper(const BLooper&) = delete;
  BLooper& operator=(const BLooper&) = delete;

  // Copies the message into the queue; never blocks, never drops.
  status_t PostMessage(const BMessage& message);
  status_t PostMessage(uint32 what);

  // The message being handled; valid during MessageReceived only.
  BMessage* CurrentMessage() const { return current_; }

  // Starts the looper's own thread. Everything the thread reads (an owner,
  // for example) must be set before.
  virtual void Run();
  // Ends the thread after the message being handled. The object stays.
  virtual void Quit();
  virtual bool QuitRequested() { return true; }
  virtual void MessageReceived(BMessage* message);

  // Hands a looper with its own thread over to that thread: the messages
  // queued before are handled, then Quit() runs there and the thread deletes
  // the object. The owner never joins it, so an owner on the GUI thread
  // can't deadlock with a thread waiting for an alert. Any thread may call
  // it, once; the looper is not touched by the caller afterwards. A looper
  // whose thread is not running is deleted at once.
  void QuitAndDelete();

  // At exit: every looper handed over ends after the message it is
  // handling; waits up to `bound` until all have deleted themselves,
  // calling `meanwhile` while waiting (to answer what they ask the GUI
  // thread for). True when none is left.
  static bool EndHandedOver(std::chrono::milliseconds bound, const std::function<void()>& meanwhile);
  // How many loopers handed over have not deleted themselves yet.
  static int32 CountHandedOver();

  // Alerts raised on this looper's own thread belong to `window`: they
  // are shown over it and titled as it is. Set before Run(), like an owner.
  void SetAlertWindow(const BMessenger& window) { alertWindow_ = window; }
  // The window the alerts of the calling thread belong to: the one set on
  // the looper whose thread it is; empty on any other thread.
  static BMessenger AlertWindowOfThisThread();

  bool IsRunning() const { return thread_.joinable(); }
  const std::string& Name() const { return name_; }
  BMessenger Messenger() const;
  std::shared_ptr<MessagePort> Port() const { return port_; }

 protected:
  // Handles every queued message, one at a time. A call made while a
  // handler of this looper is still running (a nested event loop under an
  // alert) returns at once: the outer call picks the messages up when the
  // handler is done, so no looper ever runs two handlers at once.
  void DispatchQueued();

  // Ends the thread and waits for it, without Quit()'s side effects.
  // Derived destructors call this first, so that the thread never runs a
  // handler of a half-destroyed object. Called on the looper's own thread
  // it only ends the loop after the current handler; whoever destroys the
  // object later joins the thread.
  void StopThread();

  // A std::exception that escaped a handler: an alert with its text, and
  // the looper goes on with the next message.
  virtual void HandlerFailed(const std::exception& error);

 private:
  void Loop();
  void EndOfThread();
  void RequestStop();
  bool OnOwnThread() const;
  // False when the handler destroyed the looper.
  bool Dispatch(BMessage& message, const bool* alive);
  void Handle(BMessage& message);

  std::string name_;
  std::shared_ptr<MessagePort> port_;
  std::thread thread_;
  BMessenger alertWindow_;
  std::atomic<bool> quitting_{false};
  BMessage* current_ = nullptr;
  bool dispatching_ = false;
  // Set by the thread's loop: cleared when a handler destroys the looper.
  bool* alive_ = nullptr;
  // Orders QuitAndDelete against the end of the thread.
  std::mutex endMutex_;
  bool ended_ = false;
  bool handedOver_ = false;
};
