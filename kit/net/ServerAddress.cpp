// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/net/ServerAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>

namespace {

// Splits a typed server name at its brackets or its single colon and checks the port. Parse
// chooses the form by the first character, lets a helper fill local variables and copies them out
// only once everything holds. IsLoopback works on the stored host text and asks no resolver.
bool ParsePort(std::string_view text, uint16& port) {
  // Five digits at most keep the sum far from overflow: "00119" gives 119, while "000119" is
  // refused.
  if (text.empty() || text.size() > 5)
    return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  unsigned value = 0;
  for (char c : text)
    value = value * 10 + unsigned(c - '0');
  if (value == 0 || value > 65535)
    return false;
  port = uint16(value);
  return true;
}

// "[v6addr]" or "[v6addr]:port".
bool ParseBracketed(std::string_view name, std::string_view& host, uint16& port) {
  size_t close = name.find(']');
  if (close == std::string_view::npos)
    return false;
  host = name.substr(1, close - 1);
  std::string_view rest = name.substr(close + 1);
  if (rest.empty())
    return true;
  return rest.front() == ':' && ParsePort(rest.substr(1), port);
}

// "host", "host:port", or a bare IPv6 literal (two colons or more).
bool ParsePlain(std::string_view name, std::string_view& host, uint16& port) {
  size_t colon = name.find(':');
  if (colon == std::string_view::npos || name.find(':', colon + 1) != std::string_view::npos) {
    host = name;
    return true;
  }
  host = name.substr(0, colon);
  return ParsePort(name.substr(colon + 1), port);
}

}  // namespace

status_t ServerAddress::Parse(std::string_view name, ServerAddress& address) {
  std::string_view host;
  uint16 port = 0;  // none given
  bool parsed = !name.empty() && name.front() == '['
      ? ParseBracketed(name, host, port)
      : ParsePlain(name, host, port);
  if (!parsed || host.empty())
    return B_BAD_VALUE;
  address.host.assign(host);
  // 0 can stand for "none given" because ParsePort refuses it: "news:0" fails, "news" gets 119.
  address.portGiven = port != 0;
  address.port = address.portGiven ? port : kDefaultPort;
  return B_OK;
}

bool ServerAddress::IsLoopback() const {
  std::string lower = host;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "localhost" || lower == "localhost.") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}
