// Messages to another program of the same user, found by its signature.
// Each message is one datagram on a local socket in the abstract namespace,
// so it arrives whole or not at all, and a program that is not running
// costs one failed system call, never a wait.
#pragma once

#include <string>

#include "kit/messaging/Message.h"

// The socket name for a signature: per user, so that two users' programs
// never hear each other.
std::string LocalSocketName(const std::string& signature);

class BRemoteMessenger {
 public:
  explicit BRemoteMessenger(const std::string& signature);
  ~BRemoteMessenger();
  BRemoteMessenger(const BRemoteMessenger&) = delete;
  BRemoteMessenger& operator=(const BRemoteMessenger&) = delete;

  // True while a program with the signature is listening.
  bool IsValid() const;
  status_t SendMessage(const BMessage& message) const;

 private:
  std::string address_;
  int socket_ = -1;
};

// The receiving side, for the program that owns the signature.
class BRemoteListener {
 public:
  explicit BRemoteListener(const std::string& signature);
  ~BRemoteListener();
  BRemoteListener(const BRemoteListener&) = delete;
  BRemoteListener& operator=(const BRemoteListener&) = delete;

  status_t InitCheck() const { return status_; }
  // Waits up to `timeoutMs` (-1: for ever) for one message.
  status_t Receive(BMessage* message, int timeoutMs = -1);

 private:
  int socket_ = -1;
  status_t status_ = B_NO_INIT;
};
