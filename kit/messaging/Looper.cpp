#include "kit/messaging/Looper.h"

#include "kit/messaging/Messenger.h"

namespace {
// Wakes a looper's thread so that it sees the quit flag.
constexpr uint32 kWakeForQuit = FourCC("_QWK");
}  // namespace

BLooper::BLooper(const char* name) : name_(name ? name : ""), port_(std::make_shared<MessagePort>()) {}

BLooper::~BLooper() {
  StopThread();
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
  thread_ = std::thread([this] { Loop(); });
}

void BLooper::Quit() { RequestStop(); }

void BLooper::RequestStop() {
  quitting_ = true;
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
    port_->Push(BMessage(kWakeForQuit));
}

void BLooper::StopThread() {
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    quitting_ = true;
    thread_.detach();
    return;
  }
  RequestStop();
  thread_.join();
}

void BLooper::Loop() {
  while (!quitting_) {
    std::optional<BMessage> message = port_->WaitTake();
    if (!message) break;
    if (message->what == kWakeForQuit) continue;
    Dispatch(*message);
  }
}

void BLooper::DispatchQueued() {
  if (dispatching_) return;
  dispatching_ = true;
  while (std::optional<BMessage> message = port_->TryTake()) {
    if (message->what == kWakeForQuit) continue;
    Dispatch(*message);
  }
  dispatching_ = false;
}

void BLooper::Dispatch(BMessage& message) {
  BMessage* outer = current_;
  current_ = &message;
  if (message.what == B_QUIT_REQUESTED) {
    if (QuitRequested()) Quit();
  } else {
    MessageReceived(&message);
  }
  current_ = outer;
}

void BLooper::MessageReceived(BMessage*) {}
