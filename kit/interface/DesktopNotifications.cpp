// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "kit/interface/QtConvert.h"

namespace {
// The service decides how long a notification stays.
constexpr int kServersTimeout = -1;

// Builds a call without arguments; Send appends its own before the call goes out.
QDBusMessage Call(const char* method) {
  return QDBusMessage::createMethodCall(DesktopNotifications::kService, DesktopNotifications::kPath,
                                        DesktopNotifications::kInterface, method);
}

// Runs `done` with the answer once it comes; nothing waits for it.
void OnAnswer(const QDBusConnection& bus, const QDBusMessage& call,
              std::function<void(const QDBusPendingCall&)> done) {
  // The watcher has no parent, so it must delete itself once the answer, or an error, has arrived.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
  // With no context object given, the handler runs even if the sender is gone by then. Deletion is
  // put off because the watcher is still emitting this signal.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, done] {
    done(*watcher);
    watcher->deleteLater();
  });
}
}  // namespace

DesktopNotifications::DesktopNotifications(const QString& appName, const QString& icon, const QString& desktopEntry,
                                           const QString& busAddress)
    : appName_(appName), icon_(icon), desktopEntry_(desktopEntry), state_(std::make_shared<State>()) {
  bus_ = std::make_unique<QDBusConnection>(busAddress.isEmpty()
                                               ? QDBusConnection::sessionBus()
                                               : QDBusConnection::connectToBus(busAddress, "parchlet-notifications"));
  if (!bus_->isConnected()) return;
  // Handlers hold the shared state and not `this`, so an answer may arrive after the destructor
  // has run.
  std::shared_ptr<State> state = state_;
  OnAnswer(*bus_, Call("GetCapabilities"), [state](const QDBusPendingCall& answer) {
    QDBusPendingReply<QStringList> reply = answer;
    // An error answer leaves `markup` true, so bodies go on being escaped, yet `known` is still
    // set.
    if (reply.isValid()) state->markup = reply.value().contains("body-markup");
    state->known = true;
  });
}

DesktopNotifications::~DesktopNotifications() = default;

void DesktopNotifications::Send(const NotificationRequest& request) {
  if (!bus_->isConnected()) return;
  QVariantMap hints;
  if (!desktopEntry_.isEmpty()) hints.insert("desktop-entry", desktopEntry_);
  // Subjects and group names come from the network: shown as they are.
  QString content = ToQString(request.content);
  // With markup on, "a < b" goes out as "a &lt; b". Only the body is escaped, not the title.
  if (state_->markup) content = content.toHtmlEscaped();
  QDBusMessage call = Call("Notify");
  // Order and types must match the Notify signature: `lastId` stays unsigned, the timeout a signed
  // int. The empty list means no actions.
  call << appName_ << state_->lastId << icon_ << ToQString(request.title) << content << QStringList() << hints
       << kServersTimeout;
  std::shared_ptr<State> state = state_;
  OnAnswer(*bus_, call, [state](const QDBusPendingCall& answer) {
    QDBusPendingReply<uint> reply = answer;
    // The first call carries 0; if the answer is 7, the next carries 7 and replaces that
    // notification. An error keeps the previous number.
    if (reply.isValid()) state->lastId = reply.value();
  });
}
