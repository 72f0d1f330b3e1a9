// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/GuiLooperPump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include "kit/messaging/Looper.h"

namespace {
QEvent::Type DispatchEventType() {
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}
}  // namespace

bool IsGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

GuiLooperPump::GuiLooperPump(std::function<void()> dispatch)
    : dispatch_(std::move(dispatch)), link_(std::make_shared<Link>()) {
  link_->pump = this;
}

GuiLooperPump::~GuiLooperPump() {
  std::lock_guard lock(link_->mutex);
  link_->pump = nullptr;
}

void GuiLooperPump::Attach(BLooper* looper) {
  std::shared_ptr<Link> link = link_;
  looper->Port()->SetWakeUp([link] { WakeUp(link); });
  // Messages posted before the pump existed still need their dispatch.
  if (looper->Port()->CountQueued() > 0) WakeUp(link);
}

void GuiLooperPump::WakeUp(const std::shared_ptr<Link>& link) {
  std::lock_guard lock(link->mutex);
  // One waiting event is enough: its handler takes everything queued.
  if (link->pump && !link->pending.exchange(true))
    QCoreApplication::postEvent(link->pump, new QEvent(DispatchEventType()));
}

bool GuiLooperPump::event(QEvent* event) {
  if (event->type() != DispatchEventType()) return QObject::event(event);
  // Cleared before dispatching: a message queued from now on posts anew.
  link_->pending = false;
  ++depth_;
  dispatch_();
  --depth_;
  if (depth_ == 0 && idle_) idle_();
  return true;
}
