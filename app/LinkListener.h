// SPDX-License-Identifier: GPL-3.0-or-later
// Links handed over by later starts of the program ("parchlet news:..."
// while it runs): each arrives as one datagram on a local socket of the
// user's, from processes of the same user only (the kernel vouches for the
// sender), and goes to the target as OPEN_LINK. A socket a crashed program
// left behind is taken over. The link itself is still untrusted text.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "kit/messaging/Messenger.h"
#include "kit/messaging/RemoteMessenger.h"

class LinkListener {
 public:
  LinkListener(const std::string& signature, const BMessenger& target);
  ~LinkListener();
  LinkListener(const LinkListener&) = delete;
  LinkListener& operator=(const LinkListener&) = delete;

  // B_OK while listening; otherwise why not (another program listens, or
  // there is no private folder for the socket).
  status_t InitCheck() const { return listener_.InitCheck(); }

  // The later start's side: B_OK when a running program took the link,
  // B_NAME_NOT_FOUND when none listens (a socket left behind counts as
  // none), another status when it could not be sent.
  static status_t SendToRunning(const std::string& signature, const std::string& link);
  // The link a datagram carries: OPEN_LINK with one string field "link";
  // nothing for anything else.
  static std::optional<std::string> LinkOf(const BMessage& message);

 private:
  void Listen();

  BRemoteListener listener_;
  std::string signature_;
  BMessenger target_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
