// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/messaging/Messenger.h"

#include "kit/messaging/Looper.h"

// Holds the port weakly and locks it for the length of each call, so a messenger never keeps a
// port alive.
BMessenger::BMessenger(const BLooper* looper) {
  if (looper) port_ = looper->Port();
}

bool BMessenger::IsValid() const {
  std::shared_ptr<MessagePort> port = port_.lock();
  return port && port->IsOpen();
}

status_t BMessenger::SendMessage(const BMessage& message) const {
  std::shared_ptr<MessagePort> port = port_.lock();
  if (!port) return B_NO_INIT;
  return port->Push(message) ? B_OK : B_NO_INIT;
}

bool BMessenger::operator==(const BMessenger& other) const {
  // Compares ownership, so messengers to one port stay equal after it is gone; two empty ones are
  // equal too.
  return !port_.owner_before(other.port_) && !other.port_.owner_before(port_);
}
