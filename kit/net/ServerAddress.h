// SPDX-License-Identifier: GPL-3.0-or-later
// A server name as the user typed it, split into the host to resolve and the
// port: "host", "host:port", "[v6addr]:port", "[v6addr]" or a bare IPv6
// literal such as "::1" (a bare literal can't carry a port; use brackets).
#pragma once

#include <string>
#include <string_view>

#include "kit/messaging/SupportDefs.h"

struct ServerAddress {
  static constexpr uint16 kDefaultPort = 119;
  // NNTP over TLS from the first byte (RFC 8143).
  static constexpr uint16 kTlsPort = 563;

  std::string host;
  uint16 port = kDefaultPort;
  // The name carried a port; otherwise `port` is the default.
  bool portGiven = false;

  // "localhost" or a loopback address literal: nothing sent there leaves
  // the machine. Other names are not resolved, so they count as remote.
  bool IsLoopback() const;

  // The port to connect to with TLS from the first byte.
  uint16 TlsPort() const { return portGiven ? port : kTlsPort; }

  // B_OK and `address` filled in, or B_BAD_VALUE (and `address` untouched)
  // for an empty host, an unclosed bracket, text after "]" that isn't
  // ":port", or a port that isn't a decimal number from 1 to 65535.
  static status_t Parse(std::string_view name, ServerAddress& address);
};
