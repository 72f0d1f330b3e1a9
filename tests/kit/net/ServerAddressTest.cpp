// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/net/ServerAddress.h"

#include <gtest/gtest.h>

namespace {

// Checks how a written server name becomes a host and a port, and what the resulting address says
// about itself. The table drives ServerAddress::Parse through accepted and refused spellings; the
// two later tests parse a name first and then ask the address whether it is loopback and which
// port TLS should use.
struct NameCase {
  const char* name;
  status_t status;
  const char* host;
  uint16 port;
};

class ServerAddressNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ServerAddressNames, SplitsHostAndPort) {
  const NameCase& c = GetParam();
  // Starts with values that no accepted row produces. A refused name must leave both fields alone,
  // so its row expects "unchanged" and 1 again.
  ServerAddress address{"unchanged", 1};
  EXPECT_EQ(c.status, ServerAddress::Parse(c.name, address)) << c.name;
  EXPECT_EQ(c.host, address.host) << c.name;
  EXPECT_EQ(c.port, address.port) << c.name;
}

// A name without a port gets 119. Brackets separate an IPv6 address from its port, while a bare
// "::1" is taken as all host. Port 65535 is the highest accepted; 0 and 65536 are refused.
INSTANTIATE_TEST_SUITE_P(Table, ServerAddressNames, ::testing::Values(
    NameCase{"news.example.net", B_OK, "news.example.net", 119},
    NameCase{"news.example.net:563", B_OK, "news.example.net", 563},
    NameCase{"127.0.0.1:1119", B_OK, "127.0.0.1", 1119},
    NameCase{"[::1]:1119", B_OK, "::1", 1119},
    NameCase{"[2001:db8::7]", B_OK, "2001:db8::7", 119},
    NameCase{"::1", B_OK, "::1", 119},
    NameCase{"fe80::1%lo", B_OK, "fe80::1%lo", 119},
    NameCase{"host:65535", B_OK, "host", 65535},
    NameCase{"", B_BAD_VALUE, "unchanged", 1},
    NameCase{"host:", B_BAD_VALUE, "unchanged", 1},
    NameCase{"host:0", B_BAD_VALUE, "unchanged", 1},
    NameCase{"host:65536", B_BAD_VALUE, "unchanged", 1},
    NameCase{"host:12x", B_BAD_VALUE, "unchanged", 1},
    NameCase{"host:-5", B_BAD_VALUE, "unchanged", 1},
    NameCase{":119", B_BAD_VALUE, "unchanged", 1},
    NameCase{"[::1", B_BAD_VALUE, "unchanged", 1},
    NameCase{"[::1]x", B_BAD_VALUE, "unchanged", 1},
    NameCase{"[::1]:", B_BAD_VALUE, "unchanged", 1},
    NameCase{"[]:119", B_BAD_VALUE, "unchanged", 1}));

TEST(ServerAddress, OnlyLocalhostAndLoopbackLiteralsStayOnTheMachine) {
  struct Case {
    const char* name;
    bool loopback;
  };
  for (const Case& c : {Case{"localhost", true}, Case{"LocalHost:1119", true}, Case{"127.0.0.1", true},
                        Case{"127.1.2.3:119", true}, Case{"[::1]:119", true}, Case{"::1", true},
                        Case{"128.0.0.1", false}, Case{"news.example.net", false}, Case{"localhost.example", false},
                        Case{"[2001:db8::1]", false}, Case{"::ffff:8.8.8.8", false}}) {
    ServerAddress address;
    ASSERT_EQ(B_OK, ServerAddress::Parse(c.name, address)) << c.name;
    EXPECT_EQ(c.loopback, address.IsLoopback()) << c.name;
  }
}

TEST(ServerAddress, TlsUsesPort563UnlessTheNameGivesOne) {
  struct Case {
    const char* name;
    uint16 tlsPort;
  };
  // A written :119 is kept for TLS, though 119 is also the default port. The address must
  // therefore tell a port that was given from one that was filled in.
  for (const Case& c : {Case{"news.example.net", 563}, Case{"news.example.net:119", 119},
                        Case{"[::1]", 563}, Case{"[::1]:8563", 8563}, Case{"::1", 563}}) {
    ServerAddress address;
    ASSERT_EQ(B_OK, ServerAddress::Parse(c.name, address)) << c.name;
    EXPECT_EQ(c.tlsPort, address.TlsPort()) << c.name;
  }
}

}  // namespace
