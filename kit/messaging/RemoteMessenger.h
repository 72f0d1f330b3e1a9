// SPDX-License-Identifier: GPL-3.0-or-later
// Messages to another program of the same user, found by its signature.
// Each message is one datagram on a local socket, so it arrives whole or not
// at all, and a program that is not running costs one failed system call,
// never a wait. The socket lives in a folder only the user can enter, and a
// listener takes datagrams from processes of its own user only, so no other
// user can read or forge what is sent.
#pragma once

#include <string>

#include "kit/messaging/Message.h"

// The user's folder for such sockets: $XDG_RUNTIME_DIR when it is a folder
// of the user's that nobody else may enter, else /tmp/parchlet-<uid>,
// made with mode 0700 when missing. A folder that is a link, belongs to
// someone else or is open to others is refused (B_NOT_ALLOWED).
status_t LocalSocketFolder(std::string* folder);
// The socket's path for a signature, in that folder.
status_t LocalSocketPath(const std::string& signature, std::string* path);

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
  std::string path_;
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
  // Waits up to `timeoutMs` (-1: for ever) for one message from a process
  // of this user; datagrams of other users are dropped unread.
  status_t Receive(BMessage* message, int timeoutMs = -1);
  const std::string& Path() const { return path_; }

 private:
  bool Bind();
  // One datagram; B_NOT_ALLOWED when another user sent it.
  status_t ReceiveOne(BMessage* message);

  std::string path_;
  int socket_ = -1;
  bool bound_ = false;
  status_t status_ = B_NO_INIT;
};
