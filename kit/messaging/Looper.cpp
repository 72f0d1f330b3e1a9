// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/messaging/Looper.h"

#include <condition_variable>
#include <set>

#include "kit/interface/Alert.h"
#include "kit/messaging/Messenger.h"
#include "kit/support/Clock.h"

namespace {
// Wakes a looper's thread so that it sees the quit flag.
constexpr uint32 kWakeForQuit = FourCC("_QWK");
// Queued by QuitAndDelete behind the owner's last batch.
constexpr uint32 kQuitAndDelete = FourCC("_QDL");

// The loopers handed over to their own threads. Never destroyed: a thread
// still ending after main() has returned reports here.
struct HandedOver {
  std::mutex mutex;
  std::condition_variable gone;
  // Those that may still be told to hurry (not yet deleting themselves).
  std::set<BLooper*> loopers;
  // Those whose objects are not deleted yet.
  int pending = 0;
};

HandedOver& Registry() {
  static HandedOver* registry = new HandedOver;
  return *registry;
}

BMessenger& AlertWindowOfThread() {
  thread_local BMessenger window;
  return window;
}
}  // namespace

BLooper::BLooper(const char* name) : name_(name ? name : ""), port_(std::make_shared<MessagePort>()) {}

BLooper::~BLooper() {
  if (thread_.joinable() && OnOwnThread()) {
    // Destroyed by one of its own handlers: the loop must not touch the
    // object again, and nobody is left to join the thread.
    if (alive_) *alive_ = false;
    thread_.detach();
  } else {
    StopThread();
  }
  port_->Close();
}

status_t BLooper::PostMessage(const BMessage& message) {
  return port_->Push(message) ? B_OK : B_NO_INIT;
}

status_t BLooper::PostMessage(uint32 what) { return PostMessage(BMessage(what)); }

BMessenger BLooper::Messenger() const { return BMessenger(this); }

void BLooper::Run() {
  if (thread_.joinable()) return;
  quitting_ = false;
  {
    std::lock_guard lock(endMutex_);
    ended_ = false;
  }
  thread_ = std::thread([this, window = alertWindow_] {
    AlertWindowOfThread() = window;
    Loop();
  });
}

BMessenger BLooper::AlertWindowOfThisThread() { return AlertWindowOfThread(); }

void BLooper::Quit() { RequestStop(); }

bool BLooper::OnOwnThread() const { return thread_.get_id() == std::this_thread::get_id(); }

void BLooper::RequestStop() {
  quitting_ = true;
  if (thread_.joinable() && !OnOwnThread()) port_->Push(BMessage(kWakeForQuit));
}

void BLooper::StopThread() {
  if (!thread_.joinable()) return;
  if (OnOwnThread()) {
    quitting_ = true;
    return;
  }
  RequestStop();
  thread_.join();
}

void BLooper::QuitAndDelete() {
  {
    std::lock_guard lock(endMutex_);
    if (thread_.joinable() && !ended_) {
      handedOver_ = true;
      {
        HandedOver& registry = Registry();
        std::lock_guard registered(registry.mutex);
        registry.loopers.insert(this);
        ++registry.pending;
      }
      if (OnOwnThread())
        quitting_ = true;
      else
        port_->Push(BMessage(kQuitAndDelete));
      return;
    }
  }
  delete this;
}

bool BLooper::EndHandedOver(std::chrono::milliseconds bound, const std::function<void()>& meanwhile) {
  HandedOver& registry = Registry();
  const bigtime_t deadline = system_time() + bigtime_t(bound.count()) * 1000;
  std::unique_lock lock(registry.mutex);
  // Taken off the set under the lock before deleting itself, so each one
  // here is still whole.
  for (BLooper* looper : registry.loopers) {
    looper->quitting_ = true;
    looper->port_->Push(BMessage(kWakeForQuit));
  }
  while (registry.pending > 0 && system_time() < deadline) {
    lock.unlock();
    if (meanwhile) meanwhile();
    lock.lock();
    registry.gone.wait_for(lock, std::chrono::milliseconds(10), [&] { return registry.pending == 0; });
  }
  return registry.pending == 0;
}

int32 BLooper::CountHandedOver() {
  HandedOver& registry = Registry();
  std::lock_guard lock(registry.mutex);
  return int32(registry.pending);
}

void BLooper::Loop() {
  bool alive = true;
  alive_ = &alive;
  // The handlers may destroy the looper, and the port with it.
  std::shared_ptr<MessagePort> port = port_;
  while (!quitting_) {
    std::optional<BMessage> message = port->WaitTake();
    if (!message) break;
    if (message->what == kWakeForQuit) continue;
    if (message->what == kQuitAndDelete) {
      Quit();
      break;
    }
    if (!Dispatch(*message, &alive)) return;
  }
  alive_ = nullptr;
  EndOfThread();
}

void BLooper::EndOfThread() {
  {
    std::lock_guard lock(endMutex_);
    ended_ = true;
    if (!handedOver_) return;
  }
  HandedOver& registry = Registry();
  {
    std::lock_guard lock(registry.mutex);
    registry.loopers.erase(this);
  }
  thread_.detach();
  delete this;
  std::lock_guard lock(registry.mutex);
  --registry.pending;
  registry.gone.notify_all();
}

void BLooper::DispatchQueued() {
  if (dispatching_) return;
  dispatching_ = true;
  while (std::optional<BMessage> message = port_->TryTake()) {
    if (message->what == kWakeForQuit || message->what == kQuitAndDelete) continue;
    Dispatch(*message, nullptr);
  }
  dispatching_ = false;
}

bool BLooper::Dispatch(BMessage& message, const bool* alive) {
  BMessage* outer = current_;
  current_ = &message;
  try {
    Handle(message);
  } catch (const std::exception& error) {
    if (alive && !*alive) return false;
    HandlerFailed(error);
  }
  if (alive && !*alive) return false;
  current_ = outer;
  return true;
}

void BLooper::Handle(BMessage& message) {
  if (message.what == B_QUIT_REQUESTED) {
    if (QuitRequested()) Quit();
  } else {
    MessageReceived(&message);
  }
}

void BLooper::HandlerFailed(const std::exception& error) {
  std::string text = std::string("The operation stopped on an unexpected error: ") + error.what();
  BAlert alert(nullptr, text.c_str(), "Resume", nullptr, nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
  alert.Go();
}

void BLooper::MessageReceived(BMessage*) {}
