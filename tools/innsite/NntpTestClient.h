// SPDX-License-Identifier: GPL-3.0-or-later
// A plain NNTP client over POSIX sockets for the private INN and the tests.
// It shares no code with kit/net, so a fault there can't hide one here.
// Every read waits at most the time-out.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class NntpTestClient {
 public:
  explicit NntpTestClient(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  ~NntpTestClient();
  NntpTestClient(const NntpTestClient&) = delete;
  NntpTestClient& operator=(const NntpTestClient&) = delete;

  // Connects to the IPv4 or IPv6 literal `address` and reads the greeting.
  bool Connect(const std::string& address, uint16 port);
  const std::string& Greeting() const { return greeting_; }
  void Close();

  // One line without its CR LF; nothing on close or time-out.
  std::optional<std::string> ReadLine();
  bool Send(std::string_view bytes);
  // Sends `line` and "\r\n", returns the reply line ("" when none came).
  std::string Command(std::string_view line);
  // The lines of a multi-line reply up to the "." line, dots unstuffed;
  // nothing when the connection ends before the end marker.
  std::optional<std::vector<std::string>> ReadBlock();

  // Logs in with AUTHINFO USER / PASS; the reply to the password.
  std::string Login(std::string_view user, std::string_view password);

  // The leading number of a reply line, 0 when there is none.
  static int Code(std::string_view reply);

 private:
  bool Fill();

  int socket_ = -1;
  std::chrono::milliseconds timeout_;
  std::string pending_;
  std::string greeting_;
};
